#pragma once
// Glyphs of a TrueType font rasterised with stb_truetype at exactly the pixel sizes the interface asks
// for (so text stays crisp at every canvas scale), packed into one 8-bit coverage texture.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector.hpp"
#include "engine/ui/Font.hpp"

namespace engine {

class FontAtlas {
public:
    struct Glyph {
        Vector4 uv;             // u0, v0, u1, v1 in the atlas (v down)
        float x0, y0, x1, y1;   // the bitmap's box from the pen position, pixels, y down
        float advance;          // pixels
    };

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // False, with the file and the reason in *error, when the file is missing or not a font.
    bool loadFile(const std::string& path, std::string* error);
    bool loadMemory(std::vector<uint8_t> data, const std::string& name, std::string* error);
    bool loaded() const { return info_ != nullptr; }
    const std::string& name() const { return name_; }

    // A glyph at a pixel size (the em height), rasterised on first use. Null when the font has no such
    // glyph and no replacement.
    const Glyph* glyph(uint32_t codepoint, int pixelSize);
    // The font draws this code point itself (not as its replacement).
    bool hasGlyph(uint32_t codepoint) const;
    float advance(uint32_t codepoint, int pixelSize);
    // The advance at any size, without rasterising (for text layout).
    float advanceAt(uint32_t codepoint, float pixelSize) const;
    float kerning(uint32_t left, uint32_t right, int pixelSize) const;
    float ascent(int pixelSize) const;
    float descent(int pixelSize) const; // negative, below the baseline
    float lineHeight(int pixelSize) const;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Moves whenever pixels change; a renderer re-uploads then.
    uint32_t version() const { return version_; }

private:
    struct Info;
    bool place(int w, int h, int& x, int& y);
    void reset();
    float scaleFor(float pixelSize) const;

    std::string name_;
    std::vector<uint8_t> data_;
    std::unique_ptr<Info> info_;
    int width_ = 1024, height_ = 1024;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;
};

// The atlas's metrics as the interface's text layout asks for them (canvas units = pixels at 1), to
// register with FontLibrary.
std::shared_ptr<const FontMetrics> layoutMetrics(std::shared_ptr<const FontAtlas> atlas);

} // namespace engine
