// libFuzzer target for the Ogg Vorbis reader: any bytes must either decode as a clip or be refused with
// an OggError, without touching memory outside the input. Seed it with tests/data/audio/*.ogg.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/audio/OggFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        engine::AudioClipPtr clip = engine::readOgg(std::span<const std::uint8_t>(data, size), "fuzz.ogg");
        if (clip->samples().size() != clip->frameCount() * static_cast<std::size_t>(clip->channels())) __builtin_trap();
    } catch (const engine::OggError&) {
    }
    return 0;
}
