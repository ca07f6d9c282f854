/*
 * Rasterises glyphs on demand into one shared coverage texture and answers metric questions about
 * the loaded font. loadMemory checks and installs the font, after which glyph looks in the cache,
 * finds room with place, draws the bitmap and remembers the result. When the texture is full,
 * reset empties both texture and cache and packing starts again, so a Glyph pointer or uv holds
 * only until the next reset. version_ moves with each change of pixels. TrueTypeMetrics wraps the
 * const, non-rasterising half for text layout.
 */
#include "engine/render/FontAtlas.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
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
#include <stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

// Defined here so that the header need not include stb_truetype.
struct FontAtlas::Info {
    stbtt_fontinfo font;
};

// Reads width_ and height_, which works because the class declares them before pixels_; members
// are initialised in declaration order.
FontAtlas::FontAtlas() : pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}
// Defaulted here rather than in the header because unique_ptr needs the complete Info to delete
// it.
FontAtlas::~FontAtlas() = default;

bool FontAtlas::loadFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot open font file";
        return false;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return loadMemory(std::move(data), path, error);
}

// Works on locals until all checks pass, so a failed load leaves the font loaded before it in use.
bool FontAtlas::loadMemory(std::vector<uint8_t> data, const std::string& name, std::string* error) {
    auto info = std::make_unique<Info>();
    int offset = data.size() >= 12 ? stbtt_GetFontOffsetForIndex(data.data(), 0) : -1;
    // stb_truetype trusts the tables it is given, so check the table directory lies inside the data
    // before handing it over.
    if (offset < 0 || data.size() < static_cast<std::size_t>(offset) + 12) {
        if (error) *error = name + ": not a TrueType font";
        return false;
    }
    // The table count is a big-endian 16-bit number 4 bytes into the font's header. The header
    // takes 12 bytes and each directory record 16, so bytes 0 and 17 mean 17 tables and at least
    // 12 + 272 = 284 bytes from the offset.
    unsigned tables = (static_cast<unsigned>(data[static_cast<std::size_t>(offset) + 4]) << 8) |
                      data[static_cast<std::size_t>(offset) + 5];
    if (data.size() < static_cast<std::size_t>(offset) + 12 + tables * 16u ||
        !stbtt_InitFont(&info->font, data.data(), offset)) {
        if (error) *error = name + ": not a TrueType font (bad table directory)";
        return false;
    }
    data_ = std::move(data);
    // stb keeps a pointer to the data: re-point it at our copy.
    stbtt_InitFont(&info->font, data_.data(), offset);
    info_ = std::move(info);
    name_ = name;
    // Cache keys hold only size and code point, not the font, so glyphs of the former font must
    // go.
    reset();
    return true;
}

void FontAtlas::reset() {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
    glyphs_.clear();
    // A solid texel in the corner, for anything that wants plain coverage.
    pixels_[0] = 255;
    // Packing starts at column 2, which keeps glyphs off the solid texel and leaves a blank column
    // beside it.
    shelfX_ = 2;
    shelfY_ = 0;
    shelfHeight_ = 2;
    ++version_;
}

// Needs a loaded font; callers test info_ first. With 2048 units to the em, 32 pixels give a scale
// of 1/64, so an advance of 1024 units is 16 pixels.
float FontAtlas::scaleFor(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info_->font, pixelSize); }

float FontAtlas::advanceAt(uint32_t codepoint, float pixelSize) const {
    if (!info_) return 0;
    int advance = 0, bearing = 0;
    int index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
    // Index 0 means the font lacks the character. The question mark stands in, as it does in
    // glyph, so measured and drawn widths agree.
    if (index == 0) index = stbtt_FindGlyphIndex(&info_->font, '?');
    stbtt_GetGlyphHMetrics(&info_->font, index, &advance, &bearing);
    return static_cast<float>(advance) * scaleFor(pixelSize);
}

bool FontAtlas::hasGlyph(uint32_t codepoint) const {
    return info_ && stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint)) != 0;
}

// Packs in rows, left to right, each as high as its tallest glyph, with one spare texel to the
// right and below so that filtering does not pick up a neighbour. At shelfX_ 1015 a glyph 10 wide
// needs 1026 of 1024 columns and opens a new row. On failure the row may already have moved on;
// glyph resets after that.
bool FontAtlas::place(int w, int h, int& x, int& y) {
    if (w + 1 > width_ || h + 1 > height_) return false;
    if (shelfX_ + w + 1 > width_) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > height_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const FontAtlas::Glyph* FontAtlas::glyph(uint32_t codepoint, int pixelSize) {
    if (!info_ || pixelSize <= 0) return nullptr;
    // Clamped before the key is made, so requests for 300 and 256 share one entry, with the
    // metrics of 256.
    pixelSize = std::min(pixelSize, 256);
    // Size in the high 32 bits, code point in the low ones, so no two pairs collide.
    uint64_t key = (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    int index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint));
    if (index == 0 && codepoint != 0xFFFD && codepoint != '?') return glyph(codepoint == ' ' ? ' ' : '?', pixelSize);
    float scale = scaleFor(static_cast<float>(pixelSize));
    int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphHMetrics(&info_->font, index, &advance, &bearing);
    stbtt_GetGlyphBitmapBox(&info_->font, index, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0, px = 0, py = 0;
    // A blank glyph such as a space has an empty box: it takes no room, but is still cached for
    // its advance.
    if (w > 0 && h > 0 && !place(w, h, px, py)) {
        // Full: start over; the glyphs asked for again come back at once.
        reset();
        if (!place(w, h, px, py)) return nullptr;
    }
    if (w > 0 && h > 0) {
        stbtt_MakeGlyphBitmap(&info_->font, &pixels_[static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(px)],
                              w, h, width_, scale, scale, index);
        ++version_;
    }
    float iw = 1.0f / static_cast<float>(width_), ih = 1.0f / static_cast<float>(height_);
    Glyph g{{static_cast<float>(px) * iw, static_cast<float>(py) * ih, static_cast<float>(px + w) * iw, static_cast<float>(py + h) * ih},
            static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1),
            static_cast<float>(advance) * scale};
    return &glyphs_.emplace(key, g).first->second;
}

// Unlike advanceAt this may rasterise the glyph, and so may trigger a reset.
float FontAtlas::advance(uint32_t codepoint, int pixelSize) {
    const Glyph* g = glyph(codepoint, pixelSize);
    return g ? g->advance : 0.0f;
}

float FontAtlas::kerning(uint32_t left, uint32_t right, int pixelSize) const {
    if (!info_) return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left), static_cast<int>(right))) *
           scaleFor(static_cast<float>(pixelSize));
}

float FontAtlas::ascent(int pixelSize) const {
    if (!info_) return 0;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return static_cast<float>(a) * scaleFor(static_cast<float>(pixelSize));
}

float FontAtlas::descent(int pixelSize) const {
    if (!info_) return 0;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return static_cast<float>(d) * scaleFor(static_cast<float>(pixelSize));
}

float FontAtlas::lineHeight(int pixelSize) const {
    if (!info_) return 0;
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    // Descent is negative, so subtracting it adds: 1900, -500 and a gap of 100 make 2500 units.
    return static_cast<float>(a - d + g) * scaleFor(static_cast<float>(pixelSize));
}

namespace {

// The atlas takes whole pixel sizes for these metrics while layout asks for fractional ones. Since
// they grow linearly with size, they are taken at 64 and scaled: at 12.5 a value is 12.5/64 of the
// one at 64.
class TrueTypeMetrics : public FontMetrics {
public:
    explicit TrueTypeMetrics(std::shared_ptr<const FontAtlas> atlas) : atlas_(std::move(atlas)) {}
    float advance(char32_t c, float size) const override { return atlas_->advanceAt(static_cast<uint32_t>(c), size); }
    float kerning(char32_t a, char32_t b, float size) const override {
        return atlas_->kerning(static_cast<uint32_t>(a), static_cast<uint32_t>(b), 64) * size / 64.0f;
    }
    float ascent(float size) const override { return atlas_->ascent(64) * size / 64.0f; }
    // Sign turned round: the atlas reports descent as negative, this returns it as a positive
    // distance.
    float descent(float size) const override { return -atlas_->descent(64) * size / 64.0f; }
    float lineGap(float size) const override {
        // Ascent and descent cancel out of the line height, leaving just the font's own gap.
        return (atlas_->lineHeight(64) - atlas_->ascent(64) + atlas_->descent(64)) * size / 64.0f;
    }

private:
    std::shared_ptr<const FontAtlas> atlas_;
};

} // namespace

// The result shares ownership of the atlas and asks it at each call, so a font loaded into the
// atlas later shows in the metrics too.
std::shared_ptr<const FontMetrics> layoutMetrics(std::shared_ptr<const FontAtlas> atlas) {
    return std::make_shared<TrueTypeMetrics>(std::move(atlas));
}

} // namespace engine
