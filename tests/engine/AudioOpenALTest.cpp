// The OpenAL backend against OpenAL Soft's loopback device, which mixes only when asked: what it plays
// is read back sample by sample, with no sound card and no waiting on a real clock.
#if VITRAK_AUDIO_OPENAL

#include <gtest/gtest.h>

#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/openal/OpenALBackend.hpp"
#include "engine/core/Statics.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

// Clips and the loopback device share this rate, so one clip frame becomes one output frame at
// normal pitch: 0.1 s is 4410 frames in both.
constexpr int kRate = 44100;

struct Loopback {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;

    static const Loopback& get() {
        // The static is filled on the first call only. Without the extension the pointers stay
        // null, and SetUp takes that as the sign to skip.
        static const Loopback l = [] {
            Loopback f;
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return f;
            f.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            f.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
                alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
            f.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            return f;
        }();
        return l;
    }
};

// A clip holding one value throughout, so anything it plays is easy to recognise.
AudioClipPtr level(float value, double seconds, int channels = 1) {
    // A length of 0 gives a clip with no samples, which the empty-clip test relies on. Samples are
    // counted per channel, so a stereo clip holds twice as many values as frames.
    const auto frames = static_cast<size_t>(seconds * kRate);
    return std::make_shared<const AudioClip>("level", std::vector<float>(frames * static_cast<size_t>(channels), value),
                                             channels, kRate);
}

// Gives each test a backend on its own loopback device. Time passes for that device only when
// render() is called, so a test decides exactly how much has been played.
class AudioOpenALTest : public ::testing::Test {
protected:
    void SetUp() override {
        const Loopback& l = Loopback::get();
        if (!l.open || !l.render) GTEST_SKIP() << "this OpenAL has no loopback device";
        device = l.open(nullptr);
        ASSERT_NE(device, nullptr);
        // Key and value pairs ended by 0. A loopback device has no hardware format to fall back
        // on, so layout, sample type and rate are stated, and they must match the stereo float
        // buffer in render().
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, kRate, 0};
        ALCcontext* context = alcCreateContext(device, attributes);
        ASSERT_NE(context, nullptr);
        owned = std::make_unique<OpenALBackend>(device, context);
        // A plain pointer kept beside the owner, since one test moves `owned` into an AudioSystem.
        backend = owned.get();
    }
    void TearDown() override { Statics::resetAll(); }

    // Mixes `seconds` of output and returns the loudest sample of each channel.
    std::pair<float, float> render(double seconds) {
        // Rounding rather than truncating keeps 1/60 s at 735 frames even when the product falls a
        // hair short.
        const auto frames = static_cast<ALCsizei>(std::lround(seconds * kRate));
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        Loopback::get().render(device, out.data(), frames);
        float left = 0.0f, right = 0.0f;
        for (size_t i = 0; i < out.size(); i += 2) {
            left = std::max(left, std::fabs(out[i]));
            right = std::max(right, std::fabs(out[i + 1]));
        }
        return {left, right};
    }
    // Renders and updates in steps of `step` seconds for `seconds` in all.
    void play(double seconds, double step = 0.1) {
        // Ten additions of 0.1 give 0.9999999999999999, so without the slack play(1.0) would run
        // an eleventh step.
        for (double t = 0.0; t < seconds - 1e-9; t += step) {
            render(step);
            // The time passed is 0 throughout, yet positions are expected to advance: they follow
            // what the device has mixed, not this argument.
            backend->update(0.0);
        }
    }

    ALCdevice* device = nullptr;
    std::unique_ptr<OpenALBackend> owned;
    OpenALBackend* backend = nullptr;
};

TEST_F(AudioOpenALTest, ShortClipPlaysItsLengthAndEnds) {
    VoiceId voice = backend->start(level(0.5f, 0.3), VoiceMix{}, 0.0);
    ASSERT_NE(voice, 0u);
    auto [left, right] = render(0.1);
    EXPECT_GT(left + right, 0.1f) << "audible";
    backend->update(0.0);
    EXPECT_TRUE(backend->isPlaying(voice));
    EXPECT_NEAR(backend->position(voice), 0.1, 0.01);
    // With the 0.1 s already rendered this makes 0.4 s, safely past the clip's 0.3 s.
    play(0.3);
    EXPECT_FALSE(backend->isPlaying(voice));
    auto after = render(0.05);
    EXPECT_EQ(after.first + after.second, 0.0f) << "silent once it ended";
    backend->stop(voice);
}

TEST_F(AudioOpenALTest, GainAndDirectionReachTheMix) {
    VoiceMix mix;
    mix.gain = 0.0f;
    // The five renders below add up to 0.25 s, longer than the 0.2 s clip, so without looping the
    // voice would end before the last check.
    mix.loop = true;
    VoiceId voice = backend->start(level(0.5f, 0.2), mix, 0.0);
    auto silent = render(0.05);
    EXPECT_EQ(silent.first + silent.second, 0.0f);
    mix.gain = 1.0f;
    mix.direction = Vector3::right();
    backend->setMix(voice, mix);
    render(0.05); // let OpenAL's gain smoothing settle
    auto [left, right] = render(0.05);
    EXPECT_GT(right, left * 2.0f) << "panned right";
    mix.direction = Vector3::left();
    backend->setMix(voice, mix);
    render(0.05);
    auto swapped = render(0.05);
    EXPECT_GT(swapped.first, swapped.second * 2.0f) << "panned left";
    EXPECT_TRUE(backend->isPlaying(voice));
}

TEST_F(AudioOpenALTest, LongClipsStreamToTheirEnd) {
    // One second over the threshold, so the clip takes the streaming path instead of being loaded
    // whole.
    const double length = OpenALBackend::kStreamAboveSeconds + 1.0;
    VoiceId voice = backend->start(level(0.25f, length, 2), VoiceMix{}, 0.0);
    ASSERT_NE(voice, 0u);
    double last = 0.0;
    double played = 0.0;
    while (backend->isPlaying(voice) && played < length + 1.0) {
        auto [left, right] = render(0.1);
        played += 0.1;
        backend->update(0.0);
        // Leaves before the checks on the step in which the clip ends, as a finished voice need
        // not be audible or move on.
        if (!backend->isPlaying(voice)) break;
        EXPECT_GT(left + right, 0.1f) << "no gap at " << played;
        const double now = backend->position(voice);
        EXPECT_GT(now, last) << "moves on at " << played;
        last = now;
    }
    // The end is noticed only after a whole 0.1 s step, so up to one step of overshoot has to fit
    // the tolerance.
    EXPECT_NEAR(played, length, 0.15);
}

TEST_F(AudioOpenALTest, LoopingStreamsWrapAround) {
    const double length = OpenALBackend::kStreamAboveSeconds + 0.5;
    VoiceMix mix;
    mix.loop = true;
    VoiceId voice = backend->start(level(0.25f, length), mix, 0.0);
    play(length + 1.0);
    EXPECT_TRUE(backend->isPlaying(voice));
    // Playing one second more than the length leaves the voice 1.0 s into its second pass.
    EXPECT_NEAR(backend->position(voice), 1.0, 0.05);
}

TEST_F(AudioOpenALTest, PauseHoldsPositionAndSilences) {
    VoiceId voice = backend->start(level(0.5f, 1.0), VoiceMix{}, 0.0);
    play(0.2);
    backend->setPaused(true);
    const double held = backend->position(voice);
    auto quiet = render(0.3);
    backend->update(0.0);
    EXPECT_EQ(quiet.first + quiet.second, 0.0f);
    EXPECT_DOUBLE_EQ(backend->position(voice), held);
    // Started while paused: waits for the resume.
    VoiceId waiting = backend->start(level(0.5f, 0.1), VoiceMix{}, 0.0);
    // Three times the waiting clip's length; had it been running, it would have ended here.
    play(0.3);
    EXPECT_TRUE(backend->isPlaying(waiting));
    backend->setPaused(false);
    play(0.2);
    EXPECT_FALSE(backend->isPlaying(waiting));
    // 0.2 s rendered after the resume count in full, and the 0.3 s and 0.3 s rendered during the
    // pause not at all.
    EXPECT_NEAR(backend->position(voice), held + 0.2, 0.02);
}

TEST_F(AudioOpenALTest, EmptyClipsEndAtOnceAndStoppedVoicesFreeTheirSource) {
    // An empty clip still gets a nonzero id, so a caller can tell it from a failed start, but it
    // is never reported as playing.
    VoiceId empty = backend->start(level(0.5f, 0.0), VoiceMix{}, 0.0);
    EXPECT_NE(empty, 0u);
    EXPECT_FALSE(backend->isPlaying(empty));
    // More starts than sources: each stop hands its source to the next.
    for (int i = 0; i < OpenALBackend::kMaxSources * 2; ++i) {
        VoiceId v = backend->start(level(0.5f, 0.5), VoiceMix{}, 0.0);
        ASSERT_NE(v, 0u) << i;
        backend->stop(v);
    }
}

TEST_F(AudioOpenALTest, AWorldPlaysThroughIt) {
    World world;
    world.createGameObject("Ears")->addComponent<AudioListener>();
    auto* source = world.createGameObject("Radio")->addComponent<AudioSource>();
    AudioSystem& audio = world.system<AudioSystem>();
    // After the move `owned` is null, but render() still works because it goes through `device`.
    audio.setBackend(std::move(owned));
    source->clip = level(0.5f, 0.5);
    source->play();
    int frames = 0;
    // The cap of 120 frames keeps a sound that never ends from hanging the test. Half a second at
    // 60 frames a second should take about 30.
    while (source->isPlaying() && frames < 120) {
        world.step(1.0f / 60);
        render(1.0 / 60);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 2);
}

} // namespace

#endif
