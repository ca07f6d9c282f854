/*
 * Tests two delayed reactions: an event that fires some time after its object is activated, and a
 * knock that plays after something leaves a trigger volume. Both are checked by stepping time to
 * just before and just after the delay.
 */
#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/physics/Collider.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/player/EventOnEnable.hpp"
#include "game/player/InteractionTypes.hpp"
#include "game/player/PlaySoundOnTrigger.hpp"
#include "GameTestSupport.hpp"

namespace {

class TriggerTest : public GameTest {
protected:
    TriggerTest() { registerInteractionTypes(); }
};

TEST_F(TriggerTest, EventOnEnableFiresOncePerActivationAfterItsDelayUnlessSwitchedOffFirst) {
    engine::GameObject* go = world.createGameObject("Whisper");
    // Inactive while the delay and the listener are set, so the wait starts at the activation
    // below.
    go->setActive(false);
    auto* e = go->addComponent<EventOnEnable>();
    e->delay = 1.0f;
    int fired = 0;
    e->eventsOnEnable.addListener([&] { ++fired; });
    go->setActive(true);
    seconds(0.9f);
    EXPECT_EQ(fired, 0);
    seconds(0.2f);
    EXPECT_EQ(fired, 1);
    seconds(2.0f);
    EXPECT_EQ(fired, 1);

    go->setActive(false);
    go->setActive(true);
    seconds(0.5f);
    go->setActive(false);
    // Without the switch-off the event would fire 0.5 s into this wait and make the count 2.
    seconds(2.0f);
    EXPECT_EQ(fired, 1) << "switched off before the delay ended";
}

TEST_F(TriggerTest, TheKnockSoundsHalfASecondAfterALeavingAndIsNotRestartedWhilePlaying) {
    registerPlaceholderSounds();
    world.createGameObject("Listener")->addComponent<engine::AudioListener>();
    engine::GameObject* go = world.createGameObject("Doorway");
    auto* volume = go->addComponent<engine::BoxCollider>();
    volume->setIsTrigger(true);
    auto* knock = go->addComponent<PlaySoundOnTrigger>();
    knock->audioSource = go->addComponent<engine::AudioSource>();
    knock->audioSource->playOnAwake = false;
    knock->audioSource->clip = engine::AudioClipCache::find(placeholderClipName("MirrorDialogue"));
    ASSERT_TRUE(knock->audioSource->clip);
    frames(1);

    knock->onTriggerExit(*volume);
    seconds(0.45f);
    EXPECT_FALSE(knock->audioSource->isPlaying());
    // A second leaving while the first is still waiting; its own knock falls due at 0.95 s.
    knock->onTriggerExit(*volume);
    seconds(0.1f);
    ASSERT_TRUE(knock->audioSource->isPlaying());
    float position = knock->audioSource->time();
    seconds(0.45f); // the second call is due now, while the first knock still sounds
    // The first knock began at 0.5 s and it is now about 1.0 s. Playing on adds about 0.45 to the
    // position; a restart at 0.95 would leave it near 0.05.
    EXPECT_GT(knock->audioSource->time(), position + 0.3f) << "the knock kept playing instead of starting over";
}

} // namespace
