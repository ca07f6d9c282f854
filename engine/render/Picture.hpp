#pragma once
// An 8-bit RGBA picture, top row first (as image files store it), and PNG output.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"

namespace engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // x from the left, y from the top.
    Color pixel(int x, int y) const;
    // Mean colour of a square of side 2 * radius + 1, clipped to the picture.
    Color average(int x, int y, int radius) const;
    // Mean of (r + g + b) / 3 over a square, 0..1.
    float luminance(int x, int y, int radius) const;
};

// Writes the picture as PNG. False, with the reason in *error, when the file cannot be written.
bool writePng(const Picture& image, const std::string& path, std::string* error = nullptr);

} // namespace engine
