/*
 * Each recipe sizes a buffer, layers noise bursts and tones into it, then normalizes the sum, so
 * the gains inside a recipe only set the balance between its layers. Fixed or passed-in seeds make
 * the result repeatable.
 */
#include "engine/audio/SynthRecipes.hpp"

#include <algorithm>

namespace engine::synth {

Buffer click() {
    Buffer b(0.03f);
    b.add(Noise{.duration = 0.02f, .gain = 0.6f, .envelope = Envelope::percussive(0.0005f, 0.015f),
                .highPass = 2500.0f, .seed = 3});
    b.add(Tone{.frequency = 2200.0f, .endFrequency = 1400.0f, .duration = 0.015f, .gain = 0.3f,
               .envelope = Envelope::percussive(0.0005f, 0.012f)});
    b.normalize(0.8f);
    // The chained calls return a reference; returning b by name avoids a copy.
    return b;
}

Buffer footstep(uint64_t seed) {
    Buffer b(0.25f);
    // The heel's thud, then the scuff of the sole.
    b.add(Noise{.duration = 0.12f, .gain = 0.9f, .envelope = Envelope::percussive(0.003f, 0.1f),
                .lowPass = 400.0f, .seed = seed});
    b.add(Tone{.frequency = 90.0f, .endFrequency = 60.0f, .duration = 0.09f, .gain = 0.5f,
               .envelope = Envelope::percussive(0.002f, 0.08f)});
    // A seed derived from the caller's gives the scuff other noise than the thud, yet still
    // repeats for the same step.
    b.add(Noise{.start = 0.05f, .duration = 0.15f, .gain = 0.25f, .envelope = Envelope::percussive(0.01f, 0.13f),
                .lowPass = 3000.0f, .highPass = 800.0f, .seed = seed * 31 + 5});
    b.normalize(0.8f);
    return b;
}

Buffer heartbeat(float beatsPerMinute) {
    // The floor of 20 caps the buffer at 3 seconds and rules out dividing by zero. At 60 beats it
    // lasts 1 second.
    Buffer b(60.0f / std::max(beatsPerMinute, 20.0f));
    auto thump = [&b](float at, float gain, float pitch) {
        b.add(Tone{.frequency = pitch, .endFrequency = pitch * 0.6f, .start = at, .duration = 0.14f, .gain = gain,
                   .envelope = Envelope::percussive(0.006f, 0.13f)});
        b.add(Noise{.start = at, .duration = 0.08f, .gain = gain * 0.3f,
                    .envelope = Envelope::percussive(0.004f, 0.07f), .lowPass = 150.0f, .seed = 11});
    };
    thump(0.0f, 1.0f, 65.0f);
    thump(0.28f, 0.7f, 55.0f);
    b.lowPass(600.0f).normalize(0.9f);
    return b;
}

Buffer clockTick() {
    Buffer b(1.0f);
    auto strike = [&b](float at, float gain, float pitch) {
        b.add(Noise{.start = at, .duration = 0.012f, .gain = gain, .envelope = Envelope::percussive(0.0003f, 0.01f),
                    .highPass = 3000.0f, .seed = 17});
        b.add(Tone{.frequency = pitch, .start = at, .duration = 0.04f, .gain = gain * 0.4f,
                   .envelope = Envelope::percussive(0.0005f, 0.035f)});
    };
    strike(0.0f, 0.8f, 3100.0f);
    strike(0.5f, 0.55f, 2600.0f);
    b.normalize(0.7f);
    return b;
}

Buffer wind(float seconds, uint64_t seed) {
    Buffer b(seconds);
    // This envelope is flat, so only the gusts and the final fades shape the loudness.
    b.add(Noise{.duration = seconds, .gain = 1.0f, .envelope = {0.0f, 0.0f, 1.0f, 0.0f}, .lowPass = 350.0f,
                .seed = seed});
    b.add(Noise{.duration = seconds, .gain = 0.25f, .envelope = {0.0f, 0.0f, 1.0f, 0.0f}, .lowPass = 1200.0f,
                .highPass = 500.0f, .seed = seed + 1});
    // Gusts lower the peak, so normalize follows them; the fade comes last and leaves the ends at
    // zero.
    b.gusts(0.6f, 0.7f, seed + 2).normalize(0.6f).fade(0.5f, 0.5f);
    return b;
}

} // namespace engine::synth
