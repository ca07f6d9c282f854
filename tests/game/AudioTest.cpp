/*
 * Runs the game's two sound managers against the engine's audio system and checks which sources
 * end up playing. The AudioTest fixture provides a listener and builds an AudioManager from the
 * table of named sounds; MusicTest extends it with a SoundsManager and three sources wired by
 * hand. A test calls a manager or raises a game state, moves time on with frames or seconds, then
 * reads the sources. Preferences and the static instance pointers are shared state, so a setting
 * that must hold at launch is written before the manager has had its first frame.
 */
#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/GameAudioTypes.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/audio/SoundsManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "GameTestSupport.hpp"

namespace {

// Goes through the same name mapping as the game's placeholders, so a test can use the plain sound
// name. The result tests false when the cache holds no such clip.
engine::AudioClipPtr clip(const std::string& soundName) {
    return engine::AudioClipCache::find(placeholderClipName(soundName));
}

class AudioTest : public GameTest {
protected:
    AudioTest() {
        registerGameAudioTypes();
        world.createGameObject("Listener")->addComponent<engine::AudioListener>();
    }

    // The manager as the first scene configures it: every named sound, with its placeholder clip.
    AudioManager* makeAudioManager(std::size_t soundCount = namedSounds().size(), bool runFirstFrame = true) {
        // The object stays inactive while the table and BGM are filled in, so the manager wakes
        // with its full configuration. Activating it earlier would let it wake with an empty
        // table.
        engine::GameObject* go = world.createGameObject("AudioManager");
        go->setActive(false);
        auto* am = go->addComponent<AudioManager>();
        // The count indexes namedSounds() directly, so it must not exceed that table's size. A
        // smaller count gives a manager with a truncated table.
        for (std::size_t i = 0; i < soundCount; ++i) {
            const std::string& name = namedSounds()[i];
            // The values are matched to Sound's members by position, so reordering those members
            // means reordering this list too.
            am->sounds.push_back(Sound{name, clip(name), 1.0f, 1.0f, false, 0.0f, 128, false, nullptr});
        }
        // The music source sits on an object of its own, apart from the manager's.
        am->BGM = world.createGameObject("Music")->addComponent<engine::AudioSource>();
        go->setActive(true);
        // Skipping the frame lets a caller take a reference to the new object before the manager's
        // first frame can destroy it.
        if (runFirstFrame) frames(1);
        return am;
    }

    // Counts the voices the audio system holds for this sound's source. A sound without a source
    // counts as zero instead of being dereferenced.
    static std::size_t voices(const Sound& s) {
        return s.source ? engine::World::get().system<engine::AudioSystem>().voicesOf(*s.source).size() : 0;
    }
    // Returns the table entry itself, so the reference is good only while the table does not grow.
    // An unknown name fails the test without ending it and falls back to the first entry, which
    // needs a table that is not empty.
    Sound& sound(AudioManager& am, const std::string& name) {
        for (Sound& s : am.sounds)
            if (s.name == name) return s;
        ADD_FAILURE() << "no sound " << name;
        return am.sounds.front();
    }
    // Lists the names in table order, not in the order they were started. The jump-scare test
    // depends on this when it reads the first and second entries.
    std::vector<std::string> playing(const AudioManager& am) const {
        std::vector<std::string> out;
        for (const Sound& s : am.sounds)
            if (am.isSoundPlaying(s.name)) out.push_back(s.name);
        return out;
    }
};

} // namespace

TEST_F(AudioTest, EveryNamedSoundHasAPlaceholderOfItsOwn) {
    const char* required[] = {"ButtonClick", "ButtonTapSound", "Drawer Open Close", "DoorSound", "CabinateSound",
                              "WalkingSound", "EnemySpawn", "Breathing", "Heartbeat", "SceneChange", "NeedleTap",
                              "ClockSound", "RotatePuz", "Detective mirror direction", "MirrorDialogue",
                              "Everything is flipped here", "Detective mirror world", "JumpScareSound4"};
    for (const char* name : required) {
        engine::AudioClipPtr c = clip(name);
        // Fatal, because the next checks dereference the clip.
        ASSERT_TRUE(c) << name;
        EXPECT_GT(c->length(), 0.0) << name;
        EXPECT_LT(c->length(), 5.0) << name << " is meant to be short";
    }
    // The jump-scare test reads entries 3, 4 and 5, which takes at least six sounds.
    ASSERT_GE(namedSounds().size(), 6u);
}

TEST_F(AudioTest, ASoundNeverOverlapsItself) {
    AudioManager* am = makeAudioManager();
    Sound& door = sound(*am, "DoorSound");
    am->Play("DoorSound", false);
    // The second request arrives while the first voice is still sounding and must not add another.
    am->Play("DoorSound", false);
    EXPECT_EQ(voices(door), 1u);
    // Waits out the clip's own length plus a tenth of a second, so the check does not fall on the
    // very moment it ends.
    seconds(static_cast<float>(door.clip->length()) + 0.1f);
    EXPECT_FALSE(am->isSoundPlaying("DoorSound"));
    am->Play("DoorSound", false);
    EXPECT_EQ(voices(door), 1u) << "once it has finished it plays again";
}

TEST_F(AudioTest, StopRequestsAndUnknownNames) {
    AudioManager* am = makeAudioManager();
    engine::LogCapture log;
    // True as the second argument asks for a stop. For a sound that is not playing this must
    // neither start it nor log anything.
    am->Play("WalkingSound", true);
    am->Play("No Such Sound", false);
    am->Stop("No Such Sound");
    EXPECT_FALSE(am->isSoundPlaying("No Such Sound"));
    EXPECT_TRUE(playing(*am).empty());
    am->Play("WalkingSound", false);
    EXPECT_TRUE(am->isSoundPlaying("WalkingSound"));
    am->Play("WalkingSound", true);
    EXPECT_FALSE(am->isSoundPlaying("WalkingSound"));
    // The capture covers the whole sequence, so unknown names have to be ignored without even a
    // warning.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioTest, WithSoundOffAtLaunchEveryNamedSoundIsSilentUntilTurnedOn) {
    // Written before the manager exists, because the case under test is a launch with sound
    // already off.
    PreferenceHandler::IsSoundOn(false);
    AudioManager* am = makeAudioManager();
    engine::LogCapture log;
    am->Play("ButtonClick", false);
    EXPECT_FALSE(am->isSoundPlaying("ButtonClick"));
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "disabled")) << "a silent request is not a fault";
    // PlayAllSounds starts nothing by itself: it makes the sources usable again, and the Play that
    // follows is what sounds.
    am->PlayAllSounds();
    am->Play("ButtonClick", false);
    EXPECT_TRUE(am->isSoundPlaying("ButtonClick"));
    am->StopAllSounds();
    EXPECT_FALSE(am->isSoundPlaying("ButtonClick")) << "disabling a source silences it";
}

TEST_F(AudioTest, BackgroundMusicFollowsTheMusicSetting) {
    PreferenceHandler::IsMusicOn(false);
    AudioManager* am = makeAudioManager();
    EXPECT_FALSE(am->BGM->enabled());
    PreferenceHandler::IsMusicOn(true);
    // Storing the preference is one step and applying it to the BGM source is another; this call
    // does the second.
    am->BGMEnableDisable();
    EXPECT_TRUE(am->BGM->enabled());
}

TEST_F(AudioTest, OnlyTheFirstManagerStays) {
    AudioManager* first = makeAudioManager();
    // Built without its first frame, so the reference below can be taken while the object still
    // exists.
    AudioManager* second = makeAudioManager(namedSounds().size(), false);
    // The reference turns false once the object is destroyed. The raw pointer gives no such sign
    // and must not be used after the next frame.
    engine::Ref<engine::GameObject> secondObject(&second->gameObject());
    frames(1);
    EXPECT_EQ(AudioManager::instance, first);
    EXPECT_TRUE(first->gameObject().isPersistent());
    EXPECT_FALSE(secondObject) << "a later manager destroys its own object";
}

TEST_F(AudioTest, JumpscareStartsExactlyTwoSoundsUnlessOneIsStillPlaying) {
    AudioManager* am = makeAudioManager();
    std::set<std::string> picked;
    // Fixed seeds make the random choice repeatable, and twelve of them are enough for each of the
    // three candidates to turn up.
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        engine::Random::initState(seed);
        // Stopping silences the pair left by the previous seed but also disables the sources, so
        // they have to be enabled again before the next jump scare.
        am->StopAllSounds();
        am->PlayAllSounds();
        am->JumpscareSound();
        std::vector<std::string> now = playing(*am);
        ASSERT_EQ(now.size(), 2u) << "seed " << seed;
        // The fixed sound comes later in the table than the three candidates, so the random pick
        // is entry 0 and this one is entry 1.
        EXPECT_EQ(now[1], "JumpScareSound4");
        picked.insert(now[0]);
    }
    EXPECT_EQ(picked, (std::set<std::string>{am->sounds[3].name, am->sounds[4].name, am->sounds[5].name}));

    am->StopAllSounds();
    am->PlayAllSounds();
    // With one candidate already sounding, the request adds neither a second pick nor
    // JumpScareSound4.
    am->Play(am->sounds[4].name, false);
    am->JumpscareSound();
    EXPECT_EQ(playing(*am), std::vector<std::string>{am->sounds[4].name});
}

TEST_F(AudioTest, JumpscareWithAShortTableDoesNothing) {
    // Five sounds end at index 4, one short of the last candidate at index 5. The whole request is
    // dropped with a warning, even though indices 3 and 4 exist.
    AudioManager* am = makeAudioManager(5);
    engine::LogCapture log;
    am->JumpscareSound();
    EXPECT_TRUE(playing(*am).empty());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "jump-scare"));
}

namespace {

class MusicTest : public AudioTest {
protected:
    MusicTest() {
        engine::GameObject* go = world.createGameObject("SoundsManager");
        music = go->addComponent<engine::AudioSource>();
        // Nothing may start on its own, so whatever a test hears was started by the manager or by
        // the test.
        music->playOnAwake = false;
        music->loop = true;
        effects = go->addComponent<engine::AudioSource>();
        effects->playOnAwake = false;
        dialogue = go->addComponent<engine::AudioSource>();
        dialogue->playOnAwake = false;
        // The component is added to an active object and wired afterwards, so the tests run one
        // frame before they expect the music to have started.
        sm = go->addComponent<SoundsManager>();
        sm->bgMusicAudioSource = music;
        sm->soundEffectAudioSource = effects;
        sm->dialoguesAudioSource = dialogue;
        sm->menuAudioClip = engine::AudioClipCache::find("generated/music/menu");
        sm->gameplayAudioClip = engine::AudioClipCache::find("generated/music/gameplay");
        // Just two cues are configured, which leaves BLAST as the example of one that is not.
        sm->soundClipsData = {{SoundClipName::BUTTON_CLICK, engine::AudioClipCache::find("generated/ui/BUTTON_CLICK")},
                              {SoundClipName::COINS, engine::AudioClipCache::find("generated/ui/COINS")}};
        music->clip = sm->menuAudioClip;
    }
    // Raises the event directly, without a GameStateManager in the world. Listeners have reacted
    // by the time this returns, so no frame is needed before checking.
    void enter(GameState s) { GameStateManager::OnGameStateChangedEvent.invoke(s); }

    engine::AudioSource* music = nullptr;
    engine::AudioSource* effects = nullptr;
    engine::AudioSource* dialogue = nullptr;
    SoundsManager* sm = nullptr;
};

} // namespace

TEST_F(MusicTest, MusicSwitchesByState) {
    frames(1);
    ASSERT_EQ(SoundsManager::Instance, sm);
    EXPECT_TRUE(music->isPlaying()) << "the menu music starts with the game";
    struct Step {
        GameState state;
        const char* clip; // null: silent
    };
    // The steps share one world and build on each other. LOADING keeps whichever clip is set: menu
    // at first, but gameplay after LEVEL_FAILED, because that state silenced the source without
    // changing its clip.
    const Step steps[] = {
        {GameState::LOADING, "generated/music/menu"},
        {GameState::GAMEPLAY, "generated/music/gameplay"},
        {GameState::PAUSED, "generated/music/gameplay"},
        {GameState::LEVEL_FAILED, nullptr},
        {GameState::LOADING, "generated/music/gameplay"}, // starts again with the clip it had
        {GameState::MAINMENU, "generated/music/menu"},
        {GameState::LEVEL_COMPLETE, nullptr},
        {GameState::SETTINGS, "generated/music/menu"},
    };
    for (const Step& s : steps) {
        enter(s.state);
        SCOPED_TRACE(toString(s.state));
        EXPECT_EQ(music->isPlaying(), s.clip != nullptr);
        if (s.clip) {
            EXPECT_EQ(music->clip->name(), s.clip);
        }
    }
}

TEST_F(MusicTest, WithMusicOffStateChangesLeaveMusicAndDialogueAlone) {
    // Set after the fixture has wired the manager but before its first frame, which is when the
    // source gets muted.
    PreferenceHandler::IsMusicOn(false);
    frames(1);
    EXPECT_TRUE(music->mute);
    EXPECT_FALSE(music->isPlaying());
    dialogue->clip = clip("MirrorDialogue");
    dialogue->play();
    // With music on, this state would switch to the gameplay clip and stop the dialogue. With it
    // off, neither may happen.
    enter(GameState::GAMEPLAY);
    EXPECT_EQ(music->clip->name(), "generated/music/menu");
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(dialogue->isPlaying());
}

TEST_F(MusicTest, AStateChangeStopsTheDialogue) {
    frames(1);
    dialogue->clip = clip("MirrorDialogue");
    dialogue->play();
    enter(GameState::PAUSED);
    EXPECT_FALSE(dialogue->isPlaying());
}

TEST_F(MusicTest, InterfaceCuesPlayOnTheEffectSourceWhenSoundIsOn) {
    frames(1);
    sm->PlaySound(SoundClipName::COINS);
    EXPECT_TRUE(effects->isPlaying());
    // Silences the first cue so that the next check can only see a newly started one.
    effects->stop();
    sm->PlaySound(SoundClipName::BLAST); // not configured
    EXPECT_FALSE(effects->isPlaying());
    // No frame runs between this and the request, so the setting has to be read at the time of
    // each PlaySound.
    PreferenceHandler::IsSoundOn(false);
    sm->PlaySound(SoundClipName::BUTTON_CLICK);
    EXPECT_FALSE(effects->isPlaying());
}

TEST_F(MusicTest, ALaterManagerListensToNothing) {
    frames(1);
    auto* later = world.createGameObject("Later")->addComponent<SoundsManager>();
    frames(1);
    EXPECT_EQ(SoundsManager::Instance, sm);
    // One listener means that only the first manager subscribed. Unlike a second AudioManager, the
    // later object is not destroyed; it just stays inert and not persistent.
    EXPECT_EQ(GameStateManager::OnGameStateChangedEvent.count(), 1u);
    EXPECT_FALSE(later->gameObject().isPersistent());
}
