/*
 * Builds a mono signal as an array of floats: add and mix sum into what is there, while the
 * effects rewrite the whole buffer in place, so the order of a chain matters. index turns seconds
 * into sample positions and clamps them to the buffer, which keeps the loops in range. Sums may
 * pass 1 along the way; normalize sets the final peak. Noise and gusts seed a generator per call,
 * so a recipe repeats itself.
 */
#include "engine/audio/Synth.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Mathf.hpp"
#include "engine/core/Random.hpp"

namespace engine::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Squared falls sound closer to a natural decay than straight lines and still end exactly at their target.
float fall(float from, float to, float x) {
    // Half-way through a fall from 1 to 0 the level is already 0.25.
    float k = 1.0f - Mathf::clamp01(x);
    return to + (from - to) * k * k;
}

float oscillator(Waveform wave, double phase) {
    double cycle = phase - std::floor(phase); // 0..1
    switch (wave) {
    case Waveform::Sine: return static_cast<float>(std::sin(kTwoPi * cycle));
    case Waveform::Square: return cycle < 0.5 ? 1.0f : -1.0f;
    case Waveform::Triangle: return static_cast<float>(cycle < 0.5 ? 4.0 * cycle - 1.0 : 3.0 - 4.0 * cycle);
    case Waveform::Saw: return static_cast<float>(2.0 * cycle - 1.0);
    }
    return 0.0f;
}

// One-pole low-pass smoothing factor for a cut-off.
float onePole(float cutoffHz, int frequency) {
    // The share of the way a filter's state moves to its input per sample: 400 Hz at a rate of
    // 44100 gives about 0.055.
    return 1.0f - static_cast<float>(std::exp(-kTwoPi * cutoffHz / frequency));
}

float whiteNoise(Random::Generator& g) { return static_cast<float>(g.next() / 2147483648.0 - 1.0); }

} // namespace

float Envelope::at(float t, float duration) const {
    if (t < 0.0f || t >= duration) return 0.0f;
    // A zero attack or decay never reaches its division, because u is not below it.
    auto shape = [this](float u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return fall(1.0f, sustain, (u - attack) / decay);
        return sustain;
    };
    if (release <= 0.0f) return shape(t);
    // A note shorter than its release still gets to speak: the release never starts before half-way
    // through the attack part that fits in the note.
    const float releaseStart = std::max(duration - release, std::min(attack, duration) * 0.5f);
    if (t < releaseStart) return shape(t);
    // Starts from the level reached at releaseStart, so the curve has no jump. The divisor is
    // above zero: release is positive, and half the attack part is at most half the note.
    return fall(shape(releaseStart), 0.0f, (t - releaseStart) / (duration - releaseStart));
}

Buffer::Buffer(float seconds, int frequency) : frequency_(frequency) {
    if (frequency <= 0) throw std::invalid_argument("synth buffer: sample rate must be positive");
    samples_.assign(static_cast<std::size_t>(std::lround(std::max(0.0f, seconds) * static_cast<float>(frequency))), 0.0f);
}

// May return the buffer's size, which is good as a loop bound but not as a sample to read.
std::size_t Buffer::index(float seconds) const {
    if (seconds <= 0.0f) return 0;
    return std::min(samples_.size(), static_cast<std::size_t>(std::lround(seconds * static_cast<float>(frequency_))));
}

Buffer& Buffer::add(const Tone& tone) {
    const std::size_t first = index(tone.start);
    const std::size_t last = index(tone.start + tone.duration);
    const double f0 = tone.frequency;
    // A ratio of 1 holds the pitch.
    const double ratio = tone.endFrequency > 0.0f && tone.frequency > 0.0f ? tone.endFrequency / f0 : 1.0;
    double phase = 0.0;
    for (std::size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / static_cast<float>(frequency_);
        samples_[i] += tone.gain * tone.envelope.at(t, tone.duration) * oscillator(tone.waveform, phase);
        // Phase is summed step by step, so the wave stays continuous while the pitch glides. From
        // 60 to 40 Hz, the step half-way is that of about 49 Hz.
        phase += f0 * std::pow(ratio, t / tone.duration) / frequency_;
    }
    return *this;
}

Buffer& Buffer::add(const Noise& noise) {
    const std::size_t first = index(noise.start);
    const std::size_t last = index(noise.start + noise.duration);
    Random::Generator g(noise.seed);
    // Without a low-pass, a factor of 1 makes lowState the raw noise; without a high-pass, 0 keeps
    // highState at 0, so nothing is subtracted.
    const float low = noise.lowPass > 0.0f ? onePole(noise.lowPass, frequency_) : 1.0f;
    const float high = noise.highPass > 0.0f ? onePole(noise.highPass, frequency_) : 0.0f;
    float lowState = 0.0f, highState = 0.0f;
    for (std::size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / static_cast<float>(frequency_);
        lowState += low * (whiteNoise(g) - lowState);
        highState += high * (lowState - highState);
        samples_[i] += noise.gain * noise.envelope.at(t, noise.duration) * (lowState - highState);
    }
    return *this;
}

Buffer& Buffer::mix(const Buffer& other, float at, float factor) {
    if (other.frequency_ != frequency_) throw std::invalid_argument("synth buffer: mixing different sample rates");
    const std::size_t first = index(at);
    // A start past the end gives a count of 0; the tail that does not fit is dropped.
    const std::size_t count = std::min(other.samples_.size(), samples_.size() - first);
    for (std::size_t i = 0; i < count; ++i) samples_[first + i] += factor * other.samples_[i];
    return *this;
}

Buffer& Buffer::repeatEvery(float seconds) {
    const std::size_t period = index(seconds);
    if (period == 0) return *this;
    // i % period is below period and so below i: the source samples are never overwritten.
    for (std::size_t i = period; i < samples_.size(); ++i) samples_[i] = samples_[i % period];
    return *this;
}

Buffer& Buffer::lowPass(float cutoffHz) {
    const float a = onePole(cutoffHz, frequency_);
    float state = 0.0f;
    for (float& s : samples_) s = state += a * (s - state);
    return *this;
}

Buffer& Buffer::highPass(float cutoffHz) {
    const float a = onePole(cutoffHz, frequency_);
    float state = 0.0f;
    for (float& s : samples_) {
        state += a * (s - state);
        // What the low-pass keeps is removed, which leaves the highs.
        s -= state;
    }
    return *this;
}

Buffer& Buffer::gusts(float rateHz, float depth, uint64_t seed) {
    if (rateHz <= 0.0f) return *this;
    Random::Generator g(seed);
    auto level = [&g] { return static_cast<float>(g.next() / 4294967295.0); };
    // At 44100 samples a second, 0.6 changes a second means a new target every 73500 samples.
    const float step = static_cast<float>(frequency_) / rateHz; // samples between targets
    float from = level(), to = level();
    float within = 0.0f;
    for (float& s : samples_) {
        float x = within / step;
        float eased = from + (to - from) * x * x * (3.0f - 2.0f * x);
        // With a depth of 0.7, a level of 0 scales by 0.3 and a level of 1 leaves the sample
        // alone.
        s *= 1.0f - depth + depth * eased;
        if (++within >= step) {
            // Subtracting instead of zeroing keeps the fraction of a sample, so the rate does not
            // drift.
            within -= step;
            from = to;
            to = level();
        }
    }
    return *this;
}

Buffer& Buffer::gain(float factor) {
    for (float& s : samples_) s *= factor;
    return *this;
}

Buffer& Buffer::normalize(float target) {
    const float p = peak();
    return p > 0.0f ? gain(target / p) : *this;
}

Buffer& Buffer::fade(float inSeconds, float outSeconds) {
    // Both lengths are clamped to the buffer, so n - 1 - i stays in range. The first and last
    // faded samples become exactly 0; where the fades overlap, both apply.
    const std::size_t in = index(inSeconds), out = index(outSeconds), n = samples_.size();
    for (std::size_t i = 0; i < in; ++i) samples_[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (std::size_t i = 0; i < out; ++i) samples_[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    return *this;
}

float Buffer::peak() const {
    float p = 0.0f;
    for (float s : samples_) p = std::max(p, std::fabs(s));
    return p;
}

AudioClipPtr Buffer::toClip(std::string name) const {
    return std::make_shared<const AudioClip>(std::move(name), samples_, 1, frequency_);
}

// The clip keeps the recipe and runs it later, so the recipe must not refer to the caller's
// locals.
AudioClipPtr Buffer::deferredClip(std::string name, std::function<Buffer()> recipe) {
    return std::make_shared<const AudioClip>(std::move(name), [recipe = std::move(recipe)] {
        Buffer b = recipe();
        return AudioClip::Samples{std::move(b.samples_), 1, b.frequency_};
    });
}

} // namespace engine::synth
