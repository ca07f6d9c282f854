#pragma once
// Checks on an Ogg Vorbis stream's header packets, made before the decoder sees them. The decoder trusts
// the comment header's counts and the setup header's codebook shapes, and a damaged or hand-made file can
// set those to values it cannot compute with; these checks refuse such a stream with a reason instead.
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// What in the stream's comment or setup header the decoder would trip on, in words for an error message
// ("codebook 0: no dimensions"); empty when nothing does. Not every stream the decoder refuses by itself
// is caught here: this stands in front of what it cannot refuse cleanly.
std::string vorbisHeaderProblem(std::span<const std::uint8_t> bytes);

} // namespace engine
