#pragma once
// Lays plain text (no markup: every character is drawn as written) into a rectangle: paragraphs at
// '\n', greedy word wrapping at spaces, words longer than a line broken between characters, lines
// aligned inside the rectangle, and with truncation only the lines that fit whole are kept. With a
// best-fit minimum the text is set at the largest whole size from its own down to that minimum at which
// it fits the rectangle (every line kept, none wider or the block taller, no word broken).
#include <string_view>
#include <vector>

#include "engine/core/Vector.hpp"
#include "engine/data/Codec.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Geometry.hpp"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// 0, 0.5 or 1 along each axis (x from the left, y from the bottom).
Vector2 anchorFraction(TextAnchor anchor);

struct TextSettings {
    const FontMetrics* font = nullptr; // the fallback when null
    float fontSize = 14.0f;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float bestFitMinSize = 0.0f; // 0: always fontSize
};

struct TextLine {
    size_t begin = 0, end = 0; // byte range of the text, trailing spaces excluded
    float x = 0.0f;            // left end of the line
    float baseline = 0.0f;
    float width = 0.0f;
};

struct PositionedGlyph {
    char32_t codepoint = 0;
    Vector2 position; // left end on the baseline
    float advance = 0.0f;
};

struct TextLayout {
    std::vector<TextLine> lines;
    std::vector<PositionedGlyph> glyphs; // every drawn code point, spaces included
    Vector2 size;                        // of the laid-out block
    float fontSize = 0.0f;               // the size it is set at (below the asked size after a best fit)
    bool truncated = false;              // lines were dropped to fit the height
    bool wordBroken = false;             // a word too long for a line was cut between characters
};

// Every line kept, the block within the rectangle and no word cut.
bool fitsRect(const TextLayout& layout, const Rect& rect);

// Positions are in the rectangle's space (canvas units).
TextLayout layoutText(std::string_view text, const TextSettings& settings, const Rect& rect);
// The width the text needs unwrapped (its widest paragraph).
float preferredTextWidth(std::string_view text, const TextSettings& settings);
// The height the text needs when wrapped at `width`.
float preferredTextHeight(std::string_view text, const TextSettings& settings, float width);

} // namespace engine

// Scene files name these by value name.
VITRAK_ENUM_NAMES(engine::TextAnchor, {{"UpperLeft", 0},
                                       {"UpperCenter", 1},
                                       {"UpperRight", 2},
                                       {"MiddleLeft", 3},
                                       {"MiddleCenter", 4},
                                       {"MiddleRight", 5},
                                       {"LowerLeft", 6},
                                       {"LowerCenter", 7},
                                       {"LowerRight", 8}});
VITRAK_ENUM_NAMES(engine::HorizontalWrapMode, {{"Wrap", 0}, {"Overflow", 1}});
VITRAK_ENUM_NAMES(engine::VerticalWrapMode, {{"Truncate", 0}, {"Overflow", 1}});
