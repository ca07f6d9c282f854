/*
 * Drives audio sources and listeners in a World against the headless backend, whose clock advances
 * as the world steps. Tests set fields on a source, start it, step the world, then look at
 * isPlaying, time, the system's voices or the mix that reached the backend. Changes to a sounding
 * source are picked up by a step, so a check on the backend needs one in between. Steps of 1/64 s
 * are exact in binary, which lets positions be compared without tolerance. A second fixture reads
 * and writes source fields as JSON through the type registry.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/audio/HeadlessAudioBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"

using namespace engine;
using ::testing::HasSubstr;

namespace {

// 1000 frames a second keeps clip lengths round; the headless clock does not care about the rate.
AudioClipPtr silence(const std::string& name, double seconds, int frequency = 1000) {
    // The vector's floats start at zero, and the frame count follows from the length: 0.5 s at
    // 1000 frames a second is 500 samples.
    return std::make_shared<const AudioClip>(name, std::vector<float>(static_cast<size_t>(seconds * frequency)), 1,
                                             frequency);
}

// Runs a callable in its update, so a test can act at a given frame's time.
class Script : public Component {
public:
    std::function<void()> onUpdate;
    void update() override {
        // An empty std::function throws when called, and the component is added before a test
        // assigns the callback.
        if (onUpdate) onUpdate();
    }
};

// Each test gets a world with one enabled listener and one source holding a one-second clip. Both
// objects sit at their default positions until a test moves them.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        GameObject* ears = world.createGameObject("Main Camera");
        listener = ears->addComponent<AudioListener>();
        GameObject* radio = world.createGameObject("Radio");
        source = radio->addComponent<AudioSource>();
        // Set after the component was added outside a batch, so the source does not start by
        // itself and tests call play() when they want sound.
        source->clip = silence("one-second", 1.0);
    }
    // The body of a destructor runs before members are destroyed, so the statics are reset while
    // `world` still exists.
    ~AudioSourceTest() override { Statics::resetAll(); }

    AudioSystem& audio() { return world.system<AudioSystem>(); }
    // A cast to a reference throws std::bad_cast if another kind of backend is installed, so a
    // test cannot go on with the wrong one.
    HeadlessAudioBackend& headless() { return dynamic_cast<HeadlessAudioBackend&>(audio().backend()); }
    // Frames until the source falls silent, at most `limit`.
    int framesUntilSilent(float dt, int limit = 1000) {
        // Gives 0 for a source that is already silent, and `limit` for one that never stops, such
        // as a looping source.
        int frames = 0;
        while (source->isPlaying() && frames < limit) {
            world.step(dt);
            ++frames;
        }
        return frames;
    }

    World world;
    AudioListener* listener = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthDividedByPitchOnUnscaledTime) {
    struct Case {
        float fps;
        float pitch;
        float timeScale;
        int lastAudibleFrame; // isPlaying still true after this many frames, false after one more
    };
    // 64 frames a second makes every step exact in binary; the others check real frame rates.
    const Case cases[] = {
        {64, 1.0f, 1.0f, 63}, {64, 2.0f, 1.0f, 31},  {64, 0.5f, 1.0f, 127}, {64, 1.25f, 1.0f, 51},
        {60, 1.0f, 1.0f, 59}, {30, 1.0f, 1.0f, 29},  {60, 2.0f, 1.0f, 29},  {64, 1.0f, 0.0f, 63},
        {64, 1.0f, 0.25f, 63},
    };
    // The last audible frame is the one before clip length / pitch runs out. Pitch 1.25 at 64 fps
    // needs 0.8 s, or 51.2 frames: still playing after 51, silent after 52. Time scales of 0 and
    // 0.25 give the same 63 as 1, since sound runs on unscaled time.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, pitch " << c.pitch << ", time scale " << c.timeScale);
        world.time().timeScale = c.timeScale;
        source->pitch = c.pitch;
        source->play();
        EXPECT_TRUE(source->isPlaying());
        world.stepFrames(c.lastAudibleFrame, 1.0f / c.fps);
        EXPECT_TRUE(source->isPlaying());
        world.step(1.0f / c.fps);
        EXPECT_FALSE(source->isPlaying());
        // An ended voice is also removed from the system, so it no longer counts toward the voice
        // limit.
        EXPECT_EQ(audio().voiceCount(), 0);
    }
}

TEST_F(AudioSourceTest, PlayPositionFollowsPitchChangesFromTheFrameTheyAreMade) {
    source->play();
    world.stepFrames(16, 1.0f / 64);
    EXPECT_DOUBLE_EQ(source->time(), 0.25);
    // Doubling the pitch at exactly half-way plays the second half in a quarter second.
    auto* script = world.createGameObject("Script")->addComponent<Script>();
    // Runs inside the frame that reaches 0.5 s. Later frames set the same pitch again, which
    // changes nothing.
    script->onUpdate = [&] {
        if (world.time().unscaledTime >= 0.5) source->pitch = 2.0f;
    };
    world.stepFrames(16, 1.0f / 64);
    EXPECT_DOUBLE_EQ(source->time(), 0.5);
    // 8 frames are 0.125 s, worth 0.25 s of clip at pitch 2. The remaining 0.25 s takes another 8
    // frames.
    world.stepFrames(8, 1.0f / 64);
    EXPECT_DOUBLE_EQ(source->time(), 0.75);
    EXPECT_EQ(framesUntilSilent(1.0f / 64), 8);
}

TEST_F(AudioSourceTest, LoopingPlaysOnAndWrapsItsPosition) {
    source->loop = true;
    source->play();
    // 208 frames are 3.25 s, so the one-second clip has wrapped three times and stands at 0.25.
    world.stepFrames(64 * 3 + 16, 1.0f / 64);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 0.25);
    // Turning the loop off lets the current pass finish.
    source->loop = false;
    // 0.75 s of the current pass is left, which is 48 frames.
    EXPECT_EQ(framesUntilSilent(1.0f / 64), 48);
}

TEST_F(AudioSourceTest, OneShotPlaysAlongsideWithoutRestartingTheClip) {
    AudioClipPtr knock = silence("knock", 0.5);
    source->play();
    world.stepFrames(48, 1.0f / 64); // 0.75 s in
    source->playOneShot(knock, 0.5f);
    // The clip and the one-shot are separate voices of the same source, each with its own position
    // and end.
    EXPECT_EQ(audio().voicesOf(*source).size(), 2u);
    EXPECT_DOUBLE_EQ(source->time(), 0.75) << "the one-shot does not restart the clip";
    world.stepFrames(16, 1.0f / 64); // the clip ends at 1.0 s
    EXPECT_EQ(audio().voicesOf(*source).size(), 1u);
    EXPECT_TRUE(source->isPlaying()) << "the one-shot still sounds";
    // time() follows the clip started by play(), so it drops to 0 when that ends, even though a
    // one-shot keeps isPlaying() true.
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_EQ(framesUntilSilent(1.0f / 64), 16) << "ends 0.5 s after it started, at 1.25 s";
}

TEST_F(AudioSourceTest, PlayRestartsTheClipButKeepsOneShotsAndStopEndsEverything) {
    source->play();
    source->playOneShot(silence("knock", 0.5));
    world.stepFrames(16, 1.0f / 64);
    source->play();
    world.step(1.0f / 64);
    // 1/64 and not 17/64: the second play() began again from the start.
    EXPECT_DOUBLE_EQ(source->time(), 1.0 / 64);
    // The old clip voice was replaced and the knock, at 17/64 s of its 0.5 s, still sounds. Three
    // voices would mean that the first play() had been left running.
    EXPECT_EQ(audio().voicesOf(*source).size(), 2u);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio().voiceCount(), 0);
}

TEST_F(AudioSourceTest, OneShotVolumeScalesTheSourceVolume) {
    source->volume = 0.5f;
    // Set so that the last check means something: a one-shot must not inherit the loop, or it
    // would never end.
    source->loop = true;
    source->playOneShot(source->clip, 0.5f);
    world.step(1.0f / 60);
    const VoiceMix* mix = headless().mix(audio().voicesOf(*source).at(0));
    ASSERT_NE(mix, nullptr);
    // The source's 0.5 times the one-shot's own 0.5.
    EXPECT_FLOAT_EQ(mix->gain, 0.25f);
    EXPECT_FALSE(mix->loop);
}

TEST_F(AudioSourceTest, DisabledSourceIsSilentAndCannotStart) {
    struct Case {
        const char* name;
        std::function<void(bool on)> setOn;
    };
    GameObject* parent = world.createGameObject("Shelf");
    // Needed for the third case, where the source's own object stays active and only its parent is
    // switched off.
    source->transform().setParent(&parent->transform());
    const Case cases[] = {
        {"component disabled", [&](bool on) { source->setEnabled(on); }},
        {"object inactive", [&](bool on) { source->gameObject().setActive(on); }},
        {"parent inactive", [&](bool on) { parent->setActive(on); }},
    };
    // Otherwise turning the source back on would start the clip, and the check on re-enabling at
    // the end of the loop would fail.
    source->playOnAwake = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->play();
        source->playOneShot(source->clip);
        ASSERT_TRUE(source->isPlaying());
        c.setOn(false);
        EXPECT_FALSE(source->isPlaying()) << "disabling silences at once";
        // Created inside the loop and after the switch-off, so the warning found must come from
        // this case's refused calls.
        LogCapture log;
        source->play();
        source->playOneShot(source->clip);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_TRUE(log.contains(LogLevel::Warning, "disabled"));
        // Stepping shows that a refused play() is dropped, not held back for a later frame.
        world.stepFrames(3);
        EXPECT_FALSE(source->isPlaying());
        c.setOn(true);
        EXPECT_FALSE(source->isPlaying()) << "re-enabling does not resume";
    }
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWheneverTheSourceBecomesEnabled) {
    // As a scene loads: fields are set before the object wakes.
    world.beginBatch();
    // Within the batch the object does not wake yet, so the clip and loop set below are in place
    // when playOnAwake acts at commitBatch().
    GameObject* clock = world.createGameObject("Clock");
    auto* ticking = clock->addComponent<AudioSource>();
    ticking->clip = silence("tick", 1.0);
    ticking->loop = true;
    EXPECT_FALSE(ticking->isPlaying());
    world.commitBatch();
    EXPECT_TRUE(ticking->isPlaying());
    clock->setActive(false);
    EXPECT_FALSE(ticking->isPlaying());
    clock->setActive(true);
    EXPECT_TRUE(ticking->isPlaying());
    EXPECT_EQ(ticking->time(), 0.0f) << "starts over";
}

TEST_F(AudioSourceTest, DestroyingTheSourceEndsItsSounds) {
    source->play();
    world.destroy(&source->gameObject());
    // destroy() is followed by a step before the check, as removal is not expected to be
    // immediate, unlike destroyImmediate().
    world.step(1.0f / 60);
    EXPECT_EQ(audio().voiceCount(), 0);
}

TEST_F(AudioSourceTest, PlayWithoutAClipWarnsAndDoesNothing) {
    LogCapture log;
    source->clip = nullptr;
    source->play();
    source->playOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.contains(LogLevel::Warning, "without a clip"));
}

TEST_F(AudioSourceTest, ListenerPauseAndApplicationPauseHoldEverySound) {
    source->play();
    world.stepFrames(16, 1.0f / 64);
    // Like any change, a pause takes effect from the time of the next frame: that frame still plays.
    AudioListener::setPause(true);
    // Far more than the 48 frames the clip had left, so a sound that was not held would have ended
    // by now.
    world.stepFrames(200, 1.0f / 64);
    EXPECT_TRUE(source->isPlaying());
    // 16 frames before the pause plus the one in which it took effect.
    EXPECT_DOUBLE_EQ(source->time(), 17.0 / 64);
    AudioListener::setPause(false);
    // One pause takes over from the other with no step between them, so no frame plays in the gap
    // and the position stays at 17/64.
    world.setApplicationPaused(true);
    world.stepFrames(10, 1.0f / 64);
    EXPECT_DOUBLE_EQ(source->time(), 17.0 / 64);
    world.setApplicationPaused(false);
    // 64 - 17 leaves 47 frames of clip, and the silent frame of the resume makes 48.
    EXPECT_EQ(framesUntilSilent(1.0f / 64), 1 + 47) << "the frame that resumes is still silent";
}

TEST_F(AudioSourceTest, VoiceLimitDropsTheLeastImportant) {
    struct Case {
        const char* name;
        std::vector<int> playing; // priorities, oldest first
        int incoming;
        std::vector<bool> stillPlaying; // the ones above, then the incoming sound
    };
    // A lower number is more important. With {200, 50} playing and 50 coming in, 200 is dropped;
    // with {0, 128} playing and 200 coming in, the newcomer itself is refused. Among equals the
    // oldest voice gives way.
    const Case cases[] = {
        {"equal: the oldest goes", {128, 128}, 128, {false, true, true}},
        {"least important goes", {200, 50}, 50, {false, true, true}},
        {"less important than all: dropped", {0, 128}, 200, {true, true, false}},
        {"most important goes only for an equal", {0, 0}, 0, {false, true, true}},
        {"256 is the least important", {256, 255}, 255, {false, true, true}},
    };
    // Matches the two sounds already playing in each case, so the third start forces a choice.
    audio().setMaxVoices(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AudioSource*> sources;
        std::vector<int> priorities = c.playing;
        priorities.push_back(c.incoming);
        // All the sounds start without a step between them, so their age is decided by the order
        // of the play() calls, not by the clock.
        for (int priority : priorities) {
            auto* s = world.createGameObject("Voice")->addComponent<AudioSource>();
            s->priority = priority;
            s->clip = source->clip;
            s->play();
            sources.push_back(s);
        }
        for (size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(sources[i]->isPlaying(), c.stillPlaying[i]) << i;
        EXPECT_EQ(audio().voiceCount(), 2);
        // Removes this case's voices at once, since no step runs before the next case and
        // leftovers would count toward its limit.
        for (AudioSource* s : sources) world.destroyImmediate(&s->gameObject());
    }
}

TEST_F(AudioSourceTest, LoweringTheVoiceLimitDropsTheLeastImportantAtOnce) {
    std::vector<AudioSource*> sources;
    for (int priority : {10, 250, 128}) {
        auto* s = world.createGameObject("Voice")->addComponent<AudioSource>();
        s->priority = priority;
        s->clip = source->clip;
        s->play();
        sources.push_back(s);
    }
    // No step follows: lowering the limit drops the surplus voices inside the call. Priority 10 is
    // the most important and stays.
    audio().setMaxVoices(1);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_FALSE(sources[2]->isPlaying());
}

TEST_F(AudioSourceTest, MixWeighsVolumeMuteListenerAndDistance) {
    struct Case {
        const char* name;
        float spatialBlend;
        AudioRolloffMode rolloff;
        Vector3 position;
        float expectedGain;
        Vector3 expectedDirection;
    };
    const auto log = AudioRolloffMode::Logarithmic, linear = AudioRolloffMode::Linear;
    // Logarithmic gain is minDistance / distance, held between the two limits: 1/10 at 10 units,
    // 1/20 at 40 because distance stops counting at 20. Linear gain at 10.5 is (20 - 10.5) / (20 -
    // 1) = 0.5. Half blend mixes full volume with the 3D gain, 0.5 * 1 + 0.5 * 0.1 = 0.55, and
    // halves the direction's length as well.
    const Case cases[] = {
        {"2D ignores distance", 0.0f, log, {0, 0, 10}, 1.0f, {0, 0, 0}},
        {"3D logarithmic", 1.0f, log, {0, 0, 10}, 0.1f, {0, 0, 1}},
        {"half 3D blends gain and direction", 0.5f, log, {10, 0, 0}, 0.55f, {0.5f, 0, 0}},
        {"inside minDistance is full volume", 1.0f, log, {0, 0.5f, 0}, 1.0f, {0, 1, 0}},
        {"beyond maxDistance stops falling", 1.0f, log, {0, 0, -40}, 0.05f, {0, 0, -1}},
        {"3D linear half-way", 1.0f, linear, {-10.5f, 0, 0}, 0.5f, {-1, 0, 0}},
        {"3D linear beyond maxDistance is silent", 1.0f, linear, {0, 30, 0}, 0.0f, {0, 1, 0}},
    };
    source->minDistance = 1.0f;
    source->maxDistance = 20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->spatialBlend = c.spatialBlend;
        source->rolloffMode = c.rolloff;
        source->transform().setPosition(c.position);
        // Works the mix out from the current fields, so the source need not be playing and no step
        // is needed.
        VoiceMix mix = audio().mixFor(*source);
        EXPECT_NEAR(mix.gain, c.expectedGain, 1e-5f);
        EXPECT_NEAR(mix.direction.x, c.expectedDirection.x, 1e-5f);
        EXPECT_NEAR(mix.direction.y, c.expectedDirection.y, 1e-5f);
        EXPECT_NEAR(mix.direction.z, c.expectedDirection.z, 1e-5f);
    }
}

TEST_F(AudioSourceTest, DirectionIsSeenFromTheListener) {
    source->spatialBlend = 1.0f;
    source->transform().setPosition({5, 0, 0});
    listener->transform().setPosition({0, 0, 0});
    listener->transform().setRotation(Quaternion::euler(0, 90, 0)); // turned to face +X
    // Directions are in the listener's own space, where +Z is ahead. After the turn to +X, a
    // source on the +X axis therefore appears on +Z.
    VoiceMix mix = audio().mixFor(*source);
    EXPECT_NEAR(mix.direction.z, 1.0f, 1e-5f) << "straight ahead";
    listener->transform().setRotation(Quaternion::euler(0, -90, 0)); // facing -X
    mix = audio().mixFor(*source);
    EXPECT_NEAR(mix.direction.z, -1.0f, 1e-5f) << "behind";
}

TEST_F(AudioSourceTest, GainSilencesForMuteNoListenerAndOddVolumes) {
    source->volume = 0.5f;
    AudioListener::setVolume(0.5f);
    // Source volume 0.5 times listener volume 0.5.
    EXPECT_FLOAT_EQ(audio().mixFor(*source).gain, 0.25f);
    source->mute = true;
    EXPECT_EQ(audio().mixFor(*source).gain, 0.0f);
    source->mute = false;
    source->volume = std::numeric_limits<float>::quiet_NaN();
    // Ordinary clamping comparisons are false for NaN and can let it through to the mixer, so it
    // has to come out as silence.
    EXPECT_EQ(audio().mixFor(*source).gain, 0.0f);
    source->volume = 3.0f;
    // 3 is cut to 1 before the listener's 0.5 is applied.
    EXPECT_FLOAT_EQ(audio().mixFor(*source).gain, 0.5f) << "volume tops out at 1";
    source->pitch = -1.0f;
    EXPECT_GT(audio().mixFor(*source).pitch, 0.0f) << "backends need a positive rate";
    listener->setEnabled(false);
    EXPECT_EQ(audio().mixFor(*source).gain, 0.0f);
}

TEST_F(AudioSourceTest, MutedSoundsKeepTimeAndChangesReachTheBackendNextFrame) {
    source->mute = true;
    source->play();
    world.stepFrames(32, 1.0f / 64);
    EXPECT_DOUBLE_EQ(source->time(), 0.5);
    // The id is taken once and used again after the changes below, which shows that the running
    // voice is updated and not replaced.
    const VoiceId voice = audio().voicesOf(*source).at(0);
    EXPECT_EQ(headless().mix(voice)->gain, 0.0f);
    source->mute = false;
    source->volume = 0.8f;
    world.step(1.0f / 64);
    EXPECT_FLOAT_EQ(headless().mix(voice)->gain, 0.8f);
}

TEST_F(AudioSourceTest, WarnsOnceWithoutAListenerAndWithSeveral) {
    LogCapture log;
    auto* second = world.createGameObject("Second ears")->addComponent<AudioListener>();
    world.step(1.0f / 60);
    EXPECT_FALSE(log.contains(LogLevel::Warning, "AudioListeners")) << "a scene's first frame may hold two";
    world.step(1.0f / 60);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "2 AudioListeners"));
    // With two enabled listeners the one created first stays in use.
    EXPECT_EQ(audio().listener(), listener);
    listener->setEnabled(false);
    second->setEnabled(false);
    EXPECT_EQ(audio().listener(), nullptr);
    source->play();
    // The second call is there to show that the warning is not repeated; the count below must be
    // exactly 1.
    source->play();
    int warnings = 0;
    // Adds a bool for each line, so the sum is the number of matching lines.
    for (const LogLine& line : log.lines()) warnings += line.text.find("no AudioListener") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(source->isPlaying()) << "plays on, silently";
}

TEST_F(AudioSourceTest, SwappingTheBackendStopsWhatPlayed) {
    source->play();
    // Voices belong to the backend that started them, so the old sound ends with the swap and only
    // a new play() reaches the new backend.
    audio().setBackend(std::make_unique<HeadlessAudioBackend>());
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_TRUE(source->isPlaying());
}

// Registers the audio types before each test, so that components can be found by name and their
// fields read from JSON.
class AudioSceneDataTest : public ::testing::Test {
protected:
    AudioSceneDataTest() { registerAudioTypes(); }
    ~AudioSceneDataTest() override { Statics::resetAll(); }

    void read(AudioSource& target, const nlohmann::json& fields) {
        ReadContext ctx("Scenes/Attic.json");
        // Adds "fields" to the context's path for as long as it lives, which is why errors report
        // "/fields/clip" and not just "/clip".
        ReadContext::Step step(ctx, "fields");
        TypeRegistry::find<AudioSource>()->readFields(&target, fields, ctx);
    }

    World world;
};

TEST_F(AudioSceneDataTest, ComponentsAreRegisteredByName) {
    EXPECT_NE(TypeRegistry::find("AudioSource"), nullptr);
    EXPECT_NE(TypeRegistry::find("AudioListener"), nullptr);
    GameObject* go = world.createGameObject("Radio");
    EXPECT_NE(dynamic_cast<AudioSource*>(go->addComponent("AudioSource")), nullptr);
}

TEST_F(AudioSceneDataTest, ReadsFieldsAndNamesGeneratedClips) {
    // Puts the clip in the cache under its own name, so the "clip" string below resolves without a
    // sound file.
    AudioClipCache::add(silence("synth/heartbeat", 1.0));
    auto* s = world.createGameObject("Heart")->addComponent<AudioSource>();
    read(*s, {{"clip", "synth/heartbeat"},
              {"volume", 0.4},
              {"loop", true},
              {"priority", 10},
              {"spatialBlend", 1},
              {"rolloffMode", "Linear"}});
    ASSERT_NE(s->clip, nullptr);
    EXPECT_EQ(s->clip->name(), "synth/heartbeat");
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->priority, 10);
    EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Linear);
    WriteContext out;
    nlohmann::json written = TypeRegistry::find<AudioSource>()->writeFields(s, out);
    // A clip is written as its name and an enum as its text, the same forms that read() takes.
    EXPECT_EQ(written["clip"], "synth/heartbeat");
    EXPECT_EQ(written["rolloffMode"], "Linear");
    // An explicit null clears the clip and is not an error, unlike the bad values in the next
    // test.
    read(*s, {{"clip", nullptr}});
    EXPECT_EQ(s->clip, nullptr);
}

TEST_F(AudioSceneDataTest, BadClipFieldsNameTheSceneTheFieldAndTheClip) {
    struct Case {
        nlohmann::json value;
        const char* fragment;
    };
    const Case cases[] = {
        {"audio/no_such_sound.wav", "audio/no_such_sound.wav"},
        {42, "expected an audio clip"},
        {"", "empty clip path"},
    };
    auto* s = world.createGameObject("Radio")->addComponent<AudioSource>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        try {
            read(*s, {{"clip", c.value}});
            ADD_FAILURE() << "no error";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "Scenes/Attic.json");
            // The error points to the field inside the scene, whatever went wrong with the value:
            // a file that is not there or a number in place of a path.
            EXPECT_EQ(e.path(), "/fields/clip");
            EXPECT_THAT(e.what(), HasSubstr(c.fragment));
        }
    }
}

} // namespace
