#include "engine/audio/OggFile.hpp"

#include "engine/audio/VorbisHeaders.hpp"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
// Debian's stb_vorbis is compiled here from its header; its own code is not held to our warnings.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#if !defined(__clang__) // a GCC-only warning: clang warns that it knows no such group
#pragma GCC diagnostic ignored "-Wuseless-cast"
#endif
#endif
#include <stb_vorbis.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

// More than any clip of ours by far; a header claiming more is not a file we made.
constexpr std::size_t MaxFrames = static_cast<std::size_t>(48000) * 60 * 10;

// The decoder works inside one fixed arena instead of the heap: a stream whose header asks for more is
// refused as out of memory rather than allowed to claim what it likes, and the library's error paths
// (which do not always free what they took) leave nothing behind. Our clips need about 170 KB.
constexpr int ArenaBytes = 2 * 1024 * 1024;

struct Decoder {
    std::unique_ptr<char[]> arena{new char[ArenaBytes]};
    stb_vorbis* v = nullptr;
    ~Decoder() {
        if (v) stb_vorbis_close(v);
    }
};

} // namespace

bool looksLikeOgg(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 'O' && bytes[1] == 'g' && bytes[2] == 'g' && bytes[3] == 'S';
}

namespace {

// Opens the stream and checks its headers; the decoder is left at the first sample.
stb_vorbis_info openChecked(Decoder& d, std::span<const std::uint8_t> bytes, const std::string& name) {
    if (!looksLikeOgg(bytes)) throw OggError(name + ": not an Ogg stream");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) throw OggError(name + ": too large");
    if (std::string problem = vorbisHeaderProblem(bytes); !problem.empty())
        throw OggError(name + ": not a Vorbis stream we can decode (" + problem + ")");
    int error = 0;
    stb_vorbis_alloc arena{d.arena.get(), ArenaBytes};
    d.v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, &arena);
    if (!d.v) throw OggError(name + ": not a Vorbis stream we can decode (error " + std::to_string(error) + ")");
    const stb_vorbis_info info = stb_vorbis_get_info(d.v);
    if (info.channels < 1 || info.channels > 2)
        throw OggError(name + ": " + std::to_string(info.channels) + " channels; only mono and stereo are played");
    if (info.sample_rate < 8000 || info.sample_rate > 192000)
        throw OggError(name + ": an implausible sample rate of " + std::to_string(info.sample_rate));
    return info;
}

} // namespace

void checkOggHeaders(std::span<const std::uint8_t> bytes, const std::string& name) {
    Decoder d;
    openChecked(d, bytes, name);
}

AudioClipPtr readOgg(std::span<const std::uint8_t> bytes, const std::string& name) {
    Decoder d;
    const stb_vorbis_info info = openChecked(d, bytes, name);
    const auto channels = static_cast<std::size_t>(info.channels);
    std::vector<float> samples;
    std::vector<float> chunk(4096 * channels);
    for (;;) {
        int frames = stb_vorbis_get_samples_float_interleaved(d.v, info.channels, chunk.data(),
                                                             static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(frames) * channels));
        if (samples.size() / channels > MaxFrames) throw OggError(name + ": longer than ten minutes");
    }
    if (samples.empty()) throw OggError(name + ": no audio in the stream");
    return std::make_shared<AudioClip>(name, std::move(samples), info.channels, static_cast<int>(info.sample_rate));
}

} // namespace engine
