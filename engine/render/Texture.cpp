/*
 * Decodes PNGs into RGBA pictures, shrinks them into mip chains, and keeps encoded PNG bytes by
 * name in one registry for the whole process. TextureSources hands out bytes and decodes no
 * pixels: require checks the header alone, and decodePng does the full work when pixels are
 * wanted. buildMips then takes the picture over. A mutex guards the registry, and its entries are
 * shared pointers, so bytes already handed out survive a replacement or clear().
 */
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "engine/data/Codec.hpp"
#include "engine/scene/Content.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// Keeps the decoder's internal checks in builds with NDEBUG, where the default assert would
// vanish.
#define STBI_ASSERT(x) ((x) ? static_cast<void>(0) : std::abort())
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

const stbi_uc* bytesOf(const std::string& s) { return reinterpret_cast<const stbi_uc*>(s.data()); }

// Larger PNGs are refused before decoding (a phone texture is at most a few thousand texels a side).
constexpr int MaxDecodedSide = 8192;

// Square of a byte on the display curve, and back.
float squared(uint8_t v) {
    float f = static_cast<float>(v) / 255.0f;
    // Squaring roughly undoes the display curve, so averages are taken on something close to
    // light. Black and white in equal parts average to 0.5, which fromSquared returns as 180,
    // where a plain mean of the bytes would give about 128.
    return f * f;
}
uint8_t fromSquared(float s) { return static_cast<uint8_t>(std::lround(std::sqrt(std::max(s, 0.0f)) * 255.0f)); }

// Half the picture (each side halved, rounded down, at least 1), each texel the mean of the up to four it
// covers: colour on the curve's squares, alpha as it is.
Picture halve(const Picture& p) {
    Picture h;
    h.width = std::max(p.width / 2, 1);
    h.height = std::max(p.height / 2, 1);
    h.rgba.resize(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(h.height) * 4);
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // Clamping matters when a side is 1: the same row or column is then read
                    // twice, which leaves the mean unchanged. With an odd side above 1 the last
                    // row or column is dropped: width 5 becomes 2 and reads columns 0 to 3.
                    int sx = std::min(x * 2 + dx, p.width - 1), sy = std::min(y * 2 + dy, p.height - 1);
                    const uint8_t* s = &p.rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(p.width) +
                                                static_cast<std::size_t>(sx)) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += squared(s[c]);
                    sum[3] += static_cast<float>(s[3]);
                    ++n;
                }
            uint8_t* d = &h.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(h.width) +
                                  static_cast<std::size_t>(x)) * 4];
            for (int c = 0; c < 3; ++c) d[c] = fromSquared(sum[c] / static_cast<float>(n));
            d[3] = static_cast<uint8_t>(std::lround(sum[3] / static_cast<float>(n)));
        }
    return h;
}

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const std::string>> byName;
};

// Built on first use, so it is ready even for code that runs during static initialisation.
Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

// Counts pixel data only. A chain from 4x4 has 16 + 4 + 1 = 21 texels, so 84 bytes.
std::size_t MipChain::bytes() const {
    std::size_t n = 0;
    for (const Picture& p : levels) n += p.rgba.size();
    return n;
}

// Reads the header without decoding pixels, so it can succeed on a file whose pixel data is
// broken.
bool pngSize(const std::string& bytes, int& width, int& height, std::string* error) {
    int channels = 0;
    // The decoder takes the length as an int, so the size is tested before the cast.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !stbi_info_from_memory(bytesOf(bytes), static_cast<int>(bytes.size()), &width, &height, &channels)) {
        if (error) *error = "not a PNG image";
        return false;
    }
    // The limit also bounds the decoded size: 8192 x 8192 x 4 bytes is 256 MiB.
    if (width <= 0 || height <= 0 || width > MaxDecodedSide || height > MaxDecodedSide) {
        if (error) *error = "a PNG of " + std::to_string(width) + "x" + std::to_string(height) + " (at most " +
                            std::to_string(MaxDecodedSide) + " a side)";
        return false;
    }
    return true;
}

bool decodePng(const std::string& bytes, Picture& out, std::string* error) {
    int w = 0, h = 0, channels = 0;
    if (!pngSize(bytes, w, h, error)) return false;
    // The final 4 asks for RGBA whatever the file holds; channels only reports the file's own
    // count. pngSize has already made sure the length fits an int.
    stbi_uc* pixels = stbi_load_from_memory(bytesOf(bytes), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        if (error) *error = std::string("a broken PNG (") + stbi_failure_reason() + ")";
        return false;
    }
    // Reached only after a full decode, so a failure leaves the caller's picture as it was.
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

// maxSize must be at least 1, since halve never takes a side below that. Halving can land well
// under the limit: 3000x500 with a maxSize of 1024 passes 1500x250 and starts the chain at
// 750x125.
MipChain buildMips(Picture picture, int maxSize) {
    MipChain chain;
    if (picture.empty()) return chain;
    while (picture.width > maxSize || picture.height > maxSize) picture = halve(picture);
    chain.levels.push_back(std::move(picture));
    // Goes on until both sides are 1; the shorter one waits there, as in 8x2, 4x1, 2x1, 1x1.
    while (chain.levels.back().width > 1 || chain.levels.back().height > 1)
        chain.levels.push_back(halve(chain.levels.back()));
    return chain;
}

// Replaces an earlier entry of that name and does not look at the bytes.
void TextureSources::put(const std::string& name, std::shared_ptr<const std::string> png) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.byName[name] = std::move(png);
}

std::shared_ptr<const std::string> TextureSources::find(const std::string& name) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

// A registered name wins over the file on disk. The lock is not held while reading, so two threads
// may both load the same file; the later put stays and both results remain usable.
std::shared_ptr<const std::string> TextureSources::require(const std::string& contentPath, const std::string& file) {
    if (auto known = find(contentPath)) return known;
    auto bytes = std::make_shared<std::string>();
    // An unreadable file gives null, while one that is not an acceptable PNG throws. Neither is
    // remembered, so the next call reads again.
    if (!Content::readFile(Content::path(contentPath), *bytes)) return nullptr;
    int w = 0, h = 0;
    std::string why;
    if (!pngSize(*bytes, w, h, &why)) throw LoadError(file, "", contentPath + ": " + why);
    put(contentPath, bytes);
    return bytes;
}

void TextureSources::clear() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.byName.clear();
}

} // namespace engine
