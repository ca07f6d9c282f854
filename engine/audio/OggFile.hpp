#pragma once
// Ogg Vorbis clips, decoded whole into memory (the game's voice lines and ambience loops are short and
// compressed only for the download). Mono or stereo; anything we cannot decode is an OggError.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClip.hpp"

namespace engine {

class OggError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the bytes start like an Ogg stream ("OggS").
bool looksLikeOgg(std::span<const std::uint8_t> bytes);
// `name` is used in errors and becomes the clip's name.
AudioClipPtr readOgg(std::span<const std::uint8_t> bytes, const std::string& name);
// The checks readOgg makes on the stream's headers (an Ogg Vorbis stream, mono or stereo, a plausible
// rate) without decoding any audio; throws OggError where readOgg would.
void checkOggHeaders(std::span<const std::uint8_t> bytes, const std::string& name);

} // namespace engine
