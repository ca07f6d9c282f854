#pragma once
// Small procedural synthesis for the sounds the game makes itself: tones with pitch glides, filtered noise
// bursts, envelopes, and a few whole-signal effects, mixed into a mono buffer that becomes a clip.
// Deterministic: the same recipe (and seeds) gives the same samples on every platform.
//
//   synth::Buffer beat(0.6f);
//   beat.add(synth::Tone{.frequency = 60, .endFrequency = 40, .duration = 0.12f, .gain = 0.9f,
//                        .envelope = synth::Envelope::percussive(0.004f, 0.11f)});
//   AudioClipCache::add(beat.normalize().toClip("heartbeat"));
#include <cstdint>
#include <string>
#include <functional>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine::synth {

inline constexpr int kDefaultFrequency = 44100;

// Loudness over one note of a given duration: rises linearly over `attack`, falls to `sustain` over
// `decay`, holds, and fades to silence over the last `release` seconds so the note ends silent (a note
// too short for its release fades over its second half).
struct Envelope {
    float attack = 0.002f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.005f;

    // A hit: a quick rise, then a fall to silence over `decay`.
    static Envelope percussive(float attack, float decay) { return {attack, decay, 0.0f, 0.0f}; }
    // 0..1 at `t` seconds into a note of `duration` seconds; 0 outside the note.
    float at(float t, float duration) const;
};

enum class Waveform { Sine, Square, Triangle, Saw };

struct Tone {
    Waveform waveform = Waveform::Sine;
    float frequency = 440.0f;
    // Glides exponentially to this frequency over the note; 0 keeps the pitch.
    float endFrequency = 0.0f;
    float start = 0.0f; // seconds into the buffer
    float duration = 0.1f;
    float gain = 0.5f;
    Envelope envelope;
};

// White noise through optional one-pole filters: low-passed for thuds and wind, high-passed for clicks.
struct Noise {
    float start = 0.0f;
    float duration = 0.1f;
    float gain = 0.5f;
    Envelope envelope;
    float lowPass = 0.0f;  // cut-off in Hz; 0: none
    float highPass = 0.0f; // cut-off in Hz; 0: none
    uint64_t seed = 1;
};

// A mono signal being built. Every operation returns the buffer so recipes chain.
class Buffer {
public:
    explicit Buffer(float seconds, int frequency = kDefaultFrequency);

    int frequency() const { return frequency_; }
    float seconds() const { return static_cast<float>(samples_.size()) / static_cast<float>(frequency_); }
    const std::vector<float>& samples() const { return samples_; }
    std::vector<float>& samples() { return samples_; }

    // Sounds past the buffer's end are cut off there.
    Buffer& add(const Tone& tone);
    Buffer& add(const Noise& noise);
    // Mixes another buffer of the same rate in, `at` seconds from the start.
    Buffer& mix(const Buffer& other, float at = 0.0f, float gain = 1.0f);
    // Copies of the first `seconds` of the signal every `seconds` until the end (a clock's tick).
    Buffer& repeatEvery(float seconds);

    Buffer& lowPass(float cutoffHz);
    Buffer& highPass(float cutoffHz);
    // Slow random swells of loudness, `rateHz` changes a second, down to 1 - depth at the quietest.
    Buffer& gusts(float rateHz, float depth, uint64_t seed);
    Buffer& gain(float factor);
    // Scales so the loudest sample reaches `peak` (silence stays silent).
    Buffer& normalize(float peak = 0.9f);
    // Linear fades at the ends, so a looped clip has no click at its seam.
    Buffer& fade(float inSeconds, float outSeconds);

    float peak() const;
    AudioClipPtr toClip(std::string name) const;
    // A clip whose samples come from `recipe` the first time they are needed.
    static AudioClipPtr deferredClip(std::string name, std::function<Buffer()> recipe);

private:
    std::size_t index(float seconds) const;

    std::vector<float> samples_;
    int frequency_;
};

} // namespace engine::synth
