// libFuzzer target for the WAV reader: any bytes must either read as a clip or be refused with a
// WavError, without touching memory outside the input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/WavFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        engine::AudioClipPtr clip = engine::readWav(std::span<const std::uint8_t>(data, size), "fuzz.wav");
        // A clip that was read must describe its samples consistently.
        if (clip->samples().size() != clip->frameCount() * static_cast<std::size_t>(clip->channels())) __builtin_trap();
    } catch (const engine::WavError&) {
    }
    return 0;
}
