/*
 * Tests sound synthesis by measuring buffers instead of comparing them with stored recordings.
 * Small helpers reduce samples to numbers that can be predicted: cycles and loudness in a time
 * window, and brightness of a whole buffer. The tests go from envelopes to tones and noise, then
 * to whole-buffer effects and finished recipes. The last two cover clips whose samples are made on
 * demand: once across threads, and again after a failure. The flat envelope {0, 0, 1, 0} recurs so
 * that levels depend on the waveform and gain alone.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/audio/Synth.hpp"
#include "engine/audio/SynthRecipes.hpp"

using namespace engine;
using namespace engine::synth;

namespace {

// Upward zero crossings between two times: the cycles a tone went through.
int cycles(const Buffer& b, float from, float to) {
    const auto& s = b.samples();
    int count = 0;
    const auto first = static_cast<size_t>(from * static_cast<float>(b.frequency()));
    const auto last = std::min(s.size(), static_cast<size_t>(to * static_cast<float>(b.frequency())));
    // Zero counts as non-negative, so a crossing that lands exactly on 0 is counted once. A tone
    // that starts at 0 and rises has no negative sample before it, so its first cycle adds
    // nothing; callers allow a cycle or two of tolerance.
    for (size_t i = first + 1; i < last; ++i) count += s[i - 1] < 0.0f && s[i] >= 0.0f;
    return count;
}

// Root-mean-square loudness between two times.
float loudness(const Buffer& b, float from, float to) {
    const auto& s = b.samples();
    const auto first = static_cast<size_t>(from * static_cast<float>(b.frequency()));
    const auto last = std::min(s.size(), static_cast<size_t>(to * static_cast<float>(b.frequency())));
    double sum = 0.0;
    for (size_t i = first; i < last; ++i) sum += static_cast<double>(s[i]) * s[i];
    // An empty window, or one starting past the end of the buffer, gives 0 instead of a division
    // by zero.
    return last > first ? static_cast<float>(std::sqrt(sum / static_cast<double>(last - first))) : 0.0f;
}

// How much the signal moves from one sample to the next, relative to its level: high for bright sounds.
float brightness(const Buffer& b) {
    double diff = 0.0, level = 0.0;
    const auto& s = b.samples();
    for (size_t i = 1; i < s.size(); ++i) {
        diff += std::fabs(s[i] - s[i - 1]);
        level += std::fabs(s[i]);
    }
    // Dividing by the level cancels the gain, so quiet and loud copies of one sound score the
    // same. The ratio has a ceiling near 2, as a step is at most the sum of its two levels. The
    // buffer must hold some sound: silence would give 0 / 0.
    return static_cast<float>(diff / level);
}

TEST(AudioSynthTest, EnvelopeShapes) {
    struct Case {
        const char* name;
        Envelope envelope;
        float t, duration, expected;
    };
    // Attack 0.1 s, decay 0.2 s, sustain level 0.5, release 0.2 s. Decay and release follow the
    // square of the part left: half-way down gives 0.5 + 0.5 * 0.25 = 0.625, half-way through the
    // release 0.5 * 0.25 = 0.125. In the 0.1 s note the release shrinks to 0.05 s, so 0.075 s is
    // its midpoint.
    const Envelope adsr{0.1f, 0.2f, 0.5f, 0.2f};
    const Case cases[] = {
        {"before the note", adsr, -0.01f, 1.0f, 0.0f},
        {"start of the attack", adsr, 0.0f, 1.0f, 0.0f},
        {"half-way up", adsr, 0.05f, 1.0f, 0.5f},
        {"peak", adsr, 0.1f, 1.0f, 1.0f},
        {"half-way down falls faster than a line", adsr, 0.2f, 1.0f, 0.625f},
        {"sustain", adsr, 0.5f, 1.0f, 0.5f},
        {"release starts at the sustain level", adsr, 0.8f, 1.0f, 0.5f},
        {"half-way through the release", adsr, 0.9f, 1.0f, 0.125f},
        {"after the note", adsr, 1.0f, 1.0f, 0.0f},
        {"a note shorter than its release fades over its second half", adsr, 0.075f, 0.1f, 0.125f},
        {"percussive falls to silence", Envelope::percussive(0.0f, 0.1f), 0.1f, 1.0f, 0.0f},
        {"percussive at the top", Envelope::percussive(0.0f, 0.1f), 0.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.envelope.at(c.t, c.duration), c.expected, 1e-5f) << c.name;
}

TEST(AudioSynthTest, TonesHaveTheirPitchAndGlide) {
    for (Waveform wave : {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw}) {
        SCOPED_TRACE(static_cast<int>(wave));
        Buffer b(1.0f);
        b.add(Tone{.waveform = wave, .frequency = 441.0f, .duration = 1.0f, .gain = 0.5f, .envelope = {0, 0, 1, 0}});
        EXPECT_NEAR(cycles(b, 0.0f, 1.0f), 441, 1);
        EXPECT_NEAR(b.peak(), 0.5f, 0.01f);
    }
    // The pitch follows 800 * 0.25^t, so each window expects its length times the pitch at its
    // midpoint: about 74.6 cycles at the start, 40 in the middle and 21.4 at the end.
    Buffer glide(1.0f);
    glide.add(Tone{.frequency = 800.0f, .endFrequency = 200.0f, .duration = 1.0f, .envelope = {0, 0, 1, 0}});
    // Exponential: the pitch halves every half second.
    EXPECT_NEAR(cycles(glide, 0.0f, 0.1f), 800 * 0.1 * std::pow(0.25, 0.05), 2);
    EXPECT_NEAR(cycles(glide, 0.45f, 0.55f), 400 * 0.1, 2);
    EXPECT_NEAR(cycles(glide, 0.9f, 1.0f), 200 * 0.1 * std::pow(4.0, 0.05), 2);
}

TEST(AudioSynthTest, SoundsLandAtTheirTimeAndStopAtTheBufferEnd) {
    Buffer b(1.0f, 8000);
    // The tone would run until 1.5 s; the part past 1 s is dropped and the buffer does not grow.
    b.add(Tone{.frequency = 100.0f, .start = 0.5f, .duration = 1.0f, .envelope = {0, 0, 1, 0}});
    EXPECT_EQ(b.samples().size(), 8000u);
    EXPECT_EQ(loudness(b, 0.0f, 0.5f), 0.0f);
    EXPECT_GT(loudness(b, 0.5f, 1.0f), 0.3f);
    Buffer other(0.25f, 8000);
    other.add(Noise{.duration = 0.25f, .envelope = {0, 0, 1, 0}});
    Buffer mixed(1.0f, 8000);
    mixed.mix(other, 0.9f);
    EXPECT_EQ(loudness(mixed, 0.0f, 0.9f), 0.0f);
    EXPECT_GT(loudness(mixed, 0.9f, 1.0f), 0.1f);
    Buffer elsewhere(1.0f, 22050);
    EXPECT_THROW(mixed.mix(elsewhere), std::invalid_argument);
}

TEST(AudioSynthTest, NoiseIsRepeatableAndFiltersShapeIt) {
    auto burst = [](uint64_t seed, float lowPass, float highPass) {
        Buffer b(0.5f);
        b.add(Noise{.duration = 0.5f, .envelope = {0, 0, 1, 0}, .lowPass = lowPass, .highPass = highPass,
                    .seed = seed});
        return b;
    };
    EXPECT_EQ(burst(4, 0, 0).samples(), burst(4, 0, 0).samples());
    EXPECT_NE(burst(4, 0, 0).samples(), burst(5, 0, 0).samples());
    const float white = brightness(burst(4, 0, 0));
    EXPECT_LT(brightness(burst(4, 300, 0)), white * 0.5f) << "low-passed noise is dull";
    EXPECT_GT(brightness(burst(4, 0, 8000)), white * 1.15f) << "high-passed noise is bright";
    Buffer filtered = burst(4, 0, 0);
    filtered.lowPass(300);
    // Filtering the noise as it is added and filtering the finished buffer agree here because the
    // flat envelope does not rescale the samples in between.
    EXPECT_FLOAT_EQ(brightness(filtered), brightness(burst(4, 300, 0))) << "the same filter either way";
    filtered.highPass(2000);
    EXPECT_GT(brightness(filtered), brightness(burst(4, 300, 0)));
}

TEST(AudioSynthTest, WholeBufferEffects) {
    Buffer b(1.0f, 1000);
    b.add(Noise{.duration = 0.1f, .gain = 0.3f, .envelope = {0, 0, 1, 0}});
    b.repeatEvery(0.25f);
    // 0.25 s at 1000 Hz is 250 samples, so sample 600 must equal sample 100.
    for (size_t i = 250; i < 1000; ++i) ASSERT_EQ(b.samples()[i], b.samples()[i % 250]) << i;
    b.normalize(0.5f);
    EXPECT_FLOAT_EQ(b.peak(), 0.5f);
    b.gain(2.0f);
    EXPECT_FLOAT_EQ(b.peak(), 1.0f);
    // No factor can raise a peak of 0 to a target, so normalize must leave this buffer as it is.
    Buffer quiet(0.1f);
    quiet.normalize();
    EXPECT_EQ(quiet.peak(), 0.0f) << "silence stays silent";

    Buffer steady(2.0f, 1000);
    for (float& s : steady.samples()) s = 1.0f;
    steady.fade(0.5f, 0.5f);
    EXPECT_EQ(steady.samples().front(), 0.0f);
    EXPECT_EQ(steady.samples().back(), 0.0f);
    // The fade-in covers 500 samples, so sample 250 is half-way up; sample 1000 lies between the
    // two fades.
    EXPECT_FLOAT_EQ(steady.samples()[250], 0.5f);
    EXPECT_EQ(steady.samples()[1000], 1.0f);
    steady.gusts(2.0f, 0.6f, 9);
    float lowest = 1.0f;
    // Samples 500 to 1499 lie between the fades, so a dip here comes from the gusts alone. A depth
    // of 0.6 puts the floor at 0.4.
    for (size_t i = 500; i < 1500; ++i) lowest = std::min(lowest, steady.samples()[i]);
    EXPECT_GE(lowest, 0.4f - 1e-6f) << "gusts never dip below 1 - depth";
    EXPECT_LT(lowest, 0.95f) << "but they do swell";

    AudioClipPtr clip = b.toClip("noise");
    EXPECT_EQ(clip->name(), "noise");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 1000);
    EXPECT_DOUBLE_EQ(clip->length(), 1.0);
}

TEST(AudioSynthTest, RecipesSoundWhereTheyShould) {
    struct Case {
        const char* name;
        Buffer sound;
        float seconds;
        std::vector<std::pair<float, float>> loud, quiet; // time windows
    };
    // The heartbeat lasts 60 / 75 = 0.8 s and has a second thump at about 0.28 s. Wind blows
    // throughout, so it lists no quiet window.
    const Case cases[] = {
        {"click", click(), 0.03f, {{0.0f, 0.01f}}, {{0.025f, 0.03f}}},
        {"footstep", footstep(), 0.25f, {{0.0f, 0.05f}}, {{0.22f, 0.25f}}},
        {"heartbeat at 75 bpm", heartbeat(75), 0.8f, {{0.0f, 0.1f}, {0.28f, 0.38f}}, {{0.5f, 0.8f}}},
        {"clock", clockTick(), 1.0f, {{0.0f, 0.02f}, {0.5f, 0.52f}}, {{0.1f, 0.45f}, {0.6f, 1.0f}}},
        {"wind", wind(4.0f), 4.0f, {{1.0f, 3.0f}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.sound.seconds(), c.seconds, 1e-3f);
        EXPECT_LE(c.sound.peak(), 1.0f);
        for (float s : c.sound.samples()) ASSERT_TRUE(std::isfinite(s));
        for (auto [from, to] : c.loud) EXPECT_GT(loudness(c.sound, from, to), 0.02f) << from << ".." << to;
        for (auto [from, to] : c.quiet) EXPECT_LT(loudness(c.sound, from, to), 0.01f) << from << ".." << to;
    }
    Buffer air = wind(4.0f);
    EXPECT_EQ(air.samples().front(), 0.0f) << "loops without a seam";
    EXPECT_NEAR(air.samples().back(), 0.0f, 1e-3f);
    EXPECT_NE(footstep(1).samples(), footstep(2).samples()) << "steps vary with the seed";
}

} // namespace

TEST(AudioClipDeferred, MakesItsSamplesOnceWhenFirstAskedFromAnyThread) {
    std::atomic<int> makes{0};
    auto clip = synth::Buffer::deferredClip("deferred", [&makes] {
        ++makes;
        synth::Buffer b(0.5f, 8000);
        b.add(synth::Tone{.frequency = 440.0f, .duration = 0.5f, .envelope = synth::Envelope{}});
        return b;
    });
    EXPECT_FALSE(clip->isMade());
    EXPECT_EQ(clip->name(), "deferred") << "the name costs nothing";
    EXPECT_EQ(makes.load(), 0);
    std::vector<std::thread> readers;
    std::vector<std::size_t> frames(4);
    // Each thread writes its own element of a vector sized beforehand, so the writes need no lock.
    // i is captured by value because the loop changes it while the threads run.
    for (std::size_t i = 0; i < frames.size(); ++i) readers.emplace_back([&, i] { frames[i] = clip->frameCount(); });
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(makes.load(), 1);
    EXPECT_TRUE(clip->isMade());
    for (std::size_t f : frames) EXPECT_EQ(f, 4000u);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
}

TEST(AudioClipDeferred, ABadRecipeFailsWhenAskedAndIsTriedAgain) {
    int calls = 0;
    // Three samples cannot fill two channels, so the first call throws and must leave the clip
    // unmade. The next frameCount then runs the recipe again and gets 2 / 2 = 1 frame.
    AudioClip clip("broken", [&calls]() -> AudioClip::Samples {
        ++calls;
        if (calls == 1) return {{0.0f, 0.1f, 0.2f}, 2, 44100}; // not a whole number of stereo frames
        return {{0.0f, 0.1f}, 2, 44100};
    });
    EXPECT_THROW(clip.frameCount(), std::invalid_argument);
    EXPECT_FALSE(clip.isMade());
    EXPECT_EQ(clip.frameCount(), 1u);
    EXPECT_EQ(calls, 2);
}
