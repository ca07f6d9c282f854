/*
 * Reads colours out of an 8-bit RGBA pixel buffer and writes it as a PNG through stb_image_write.
 * The measurements build on each other: luminance takes its colour from average, which sums what
 * pixel returns.
 */
#include "engine/render/Picture.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
// stb checks its allocations only with this assertion, so without it (NDEBUG) a failed one goes on to
// write through a null buffer. It stops the program in every build, and the optimiser sees that.
#define STBIW_ASSERT(x) ((x) ? static_cast<void>(0) : std::abort())
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

// Coordinates outside the picture give the clear colour instead of failing. The index is computed
// in size_t so a large picture cannot overflow int: in a picture 10 wide, (3, 2) starts at byte (2
// * 10 + 3) * 4 = 92.
Color Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
    const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return Color::rgba8(p[0], p[1], p[2], p[3]);
}

// Only pixels inside the picture are counted, so radius 1 at (0, 0) averages 4 pixels, not 9.
// Alpha is averaged like the other channels and does not weight them.
Color Picture::average(int x, int y, int radius) const {
    float r = 0, g = 0, b = 0, a = 0;
    int n = 0;
    for (int yy = std::max(0, y - radius); yy <= std::min(height - 1, y + radius); ++yy)
        for (int xx = std::max(0, x - radius); xx <= std::min(width - 1, x + radius); ++xx) {
            Color c = pixel(xx, yy);
            r += c.r;
            g += c.g;
            b += c.b;
            a += c.a;
            ++n;
        }
    // No pixel was visited: the picture is empty, the square lies wholly outside it, or the radius
    // is negative.
    if (n == 0) return Color::clear();
    float inv = 1.0f / static_cast<float>(n);
    return {r * inv, g * inv, b * inv, a * inv};
}

float Picture::luminance(int x, int y, int radius) const {
    Color c = average(x, y, radius);
    return (c.r + c.g + c.b) / 3.0f;
}

bool writePng(const Picture& image, const std::string& path, std::string* error) {
    // stb reads width * height * 4 bytes without knowing the buffer's size, so a short buffer is
    // refused here.
    if (image.empty() || image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        if (error) *error = path + ": no picture to write";
        return false;
    }
    // Cleared so that a reason reported below cannot be left over from an earlier call.
    errno = 0;
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        if (error) *error = path + ": cannot write PNG" + (errno ? std::string(" (") + std::strerror(errno) + ")" : "");
        return false;
    }
    return true;
}

} // namespace engine
