#pragma once
// Our WAV reader and writer. Reads RIFF/WAVE with integer PCM of 8, 16, 24 or 32 bits or IEEE float of
// 32 or 64 bits (plain or WAVE_FORMAT_EXTENSIBLE), mono or stereo; chunks we do not need are skipped.
// Anything else, and every truncated or inconsistent file, is a WavError naming the file and the byte
// offset of the fault.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {

class WavError : public std::runtime_error {
public:
    WavError(std::string file, std::size_t offset, const std::string& message);
    const std::string& file() const { return file_; }
    std::size_t offset() const { return offset_; }
    // The message without the file and offset in front.
    const std::string& reason() const { return reason_; }

private:
    std::string file_;
    std::size_t offset_;
    std::string reason_;
};

// `name` is used in errors and becomes the clip's name.
AudioClipPtr readWav(std::span<const std::uint8_t> bytes, const std::string& name);
// Reads a whole file; a missing or unreadable file is a WavError at offset 0.
AudioClipPtr loadWavFile(const std::string& filePath, const std::string& name);

enum class WavEncoding { Pcm16, Float32 };
// A complete file, e.g. to listen to a generated clip outside the game. Pcm16 clamps to -1..1.
std::vector<std::uint8_t> writeWav(const AudioClip& clip, WavEncoding encoding = WavEncoding::Pcm16);

} // namespace engine
