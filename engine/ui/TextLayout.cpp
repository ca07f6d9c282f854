/*
 * Decodes UTF-8 text, breaks it into lines of code-point indices, then stacks and aligns those
 * lines and places their glyphs. layoutText repeats the whole layout at smaller sizes for a best
 * fit, while the preferred sizes need only the line breaking. The internal helpers dereference the
 * font, so the public functions that measure or lay out text pass their settings through withFont
 * first. The y axis points up: the block starts at a top edge and baselines descend from it.
 */
#include "engine/ui/TextLayout.hpp"

#include <algorithm>
#include <limits>

namespace engine {

// Relies on the enum running row by row from the top, three to a row: MiddleRight is 5, so column
// 2 gives x 1 and row 1 gives y 0.5.
Vector2 anchorFraction(TextAnchor anchor) {
    int i = static_cast<int>(anchor);
    static constexpr float columns[3] = {0.0f, 0.5f, 1.0f};
    static constexpr float rows[3] = {1.0f, 0.5f, 0.0f};
    return {columns[i % 3], rows[i / 3]};
}

namespace {

// Tolerance for rounding in summed advances, so a box exactly as wide as its text does not wrap
// it; heights use it too.
constexpr float widthSlack = 1e-3f;

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Lines of code-point indices [begin, end) into the decoded text, with their widths; `cut` when the
// line ends inside a word.
struct RawLine {
    size_t begin, end;
    float width;
    bool cut = false;
};

class LineBreaker {
public:
    LineBreaker(const std::vector<DecodedChar>& chars, const TextSettings& s, float maxWidth)
        : chars_(chars), font_(*s.font), size_(s.fontSize), maxWidth_(maxWidth) {}

    std::vector<RawLine> run() {
        size_t start = 0;
        // The end of the text closes a paragraph just as a newline does, so "a\n" gives two lines,
        // the second empty and starting past the last character.
        for (size_t i = 0; i <= chars_.size(); ++i) {
            if (i == chars_.size() || chars_[i].codepoint == U'\n') {
                paragraph(start, i);
                start = i + 1;
            }
        }
        return std::move(lines_);
    }

private:
    float advance(size_t i) const {
        float a = font_.advance(chars_[i].codepoint, size_);
        if (i > 0) a += font_.kerning(chars_[i - 1].codepoint, chars_[i].codepoint, size_);
        return a;
    }
    float span(size_t from, size_t to) const {
        float w = 0;
        for (size_t i = from; i < to; ++i)
            w += advance(i);
        return w;
    }
    bool fits(float w) const { return w <= maxWidth_ + widthSlack; }

    // Places words greedily. With 10 units per character and a maximum of 50, "aa bbb cc" gives
    // "aa" (20), since adding " bbb" would make 60, then "bbb" (30) and "cc" (20). An empty
    // paragraph still pushes one empty line, which keeps blank lines in the block's height.
    void paragraph(size_t begin, size_t end) {
        size_t lineBegin = begin, lineEnd = begin; // lineEnd: after the last word placed
        float lineWidth = 0;
        size_t i = begin;
        while (i < end) {
            size_t spaceEnd = i;
            while (spaceEnd < end && isSpace(chars_[spaceEnd].codepoint))
                ++spaceEnd;
            size_t wordEnd = spaceEnd;
            while (wordEnd < end && !isSpace(chars_[wordEnd].codepoint))
                ++wordEnd;
            // Leaving here keeps trailing spaces out of the line's end and width, so they do not
            // shift centred or right-aligned text.
            if (wordEnd == spaceEnd) break; // trailing spaces
            float gap = span(i, spaceEnd), word = span(spaceEnd, wordEnd);
            // Leading spaces of a paragraph are kept; a wrapped line starts at its word.
            if (lineEnd == lineBegin || fits(lineWidth + gap + word)) {
                lineWidth += gap + word;
                lineEnd = wordEnd;
            } else {
                lines_.push_back({lineBegin, lineEnd, lineWidth});
                lineBegin = spaceEnd;
                lineEnd = wordEnd;
                lineWidth = word;
            }
            // A line's first word is accepted whatever its width, so the excess is cut here. When
            // overflowing horizontally the maximum is infinite and this does not happen.
            if (!fits(lineWidth)) breakLongLine(lineBegin, lineEnd, lineWidth);
            i = wordEnd;
        }
        lines_.push_back({lineBegin, lineEnd, lineWidth});
    }

    // The current line ends in a word too long for any line: cut it between characters.
    void breakLongLine(size_t& lineBegin, size_t lineEnd, float& lineWidth) {
        // Five characters of 10 units in a width of 25 become pieces of 2, 2 and 1. The last piece
        // is not pushed: it stays the current line, so following words can join it.
        while (!fits(lineWidth)) {
            size_t cut = lineBegin;
            float w = 0;
            // The first character is taken even when it is too wide, so each cut moves forward in
            // a rectangle of any width.
            while (cut < lineEnd && (cut == lineBegin || fits(w + advance(cut))))
                w += advance(cut++);
            // Everything left was taken, as with a single character wider than the line; the
            // caller keeps it as it is.
            if (cut >= lineEnd) break;
            lines_.push_back({lineBegin, cut, w, true});
            lineBegin = cut;
            lineWidth = span(lineBegin, lineEnd);
        }
    }

    const std::vector<DecodedChar>& chars_;
    const FontMetrics& font_;
    float size_;
    float maxWidth_;
    std::vector<RawLine> lines_;
};

TextSettings withFont(const TextSettings& s) {
    TextSettings out = s;
    if (!out.font) out.font = &FontLibrary::fallback();
    return out;
}

std::vector<RawLine> breakLines(const std::vector<DecodedChar>& chars, const TextSettings& s, float width) {
    if (chars.empty()) return {};
    float maxWidth =
        s.horizontalOverflow == HorizontalWrapMode::Wrap ? width : std::numeric_limits<float>::infinity();
    return LineBreaker(chars, s, maxWidth).run();
}

// Line spacing scales only the steps between baselines: with ascent 8, descent 2, line height 12
// and spacing 1.5, three lines take 10 + 2 * 12 * 1.5 = 46. Zero lines must return early, because
// lineCount - 1 would wrap around.
float blockHeight(const TextSettings& s, size_t lineCount) {
    if (lineCount == 0) return 0.0f;
    const FontMetrics& f = *s.font;
    return f.ascent(s.fontSize) + f.descent(s.fontSize) +
           static_cast<float>(lineCount - 1) * f.lineHeight(s.fontSize) * s.lineSpacing;
}

TextLayout layoutAtSize(std::string_view text, const std::vector<DecodedChar>& chars, const TextSettings& s,
                        const Rect& rect) {
    std::vector<RawLine> raw = breakLines(chars, s, rect.width);
    TextLayout out;
    // Lines are dropped from the end, down to none when even one is taller than the rectangle.
    size_t keep = raw.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate)
        while (keep > 0 && blockHeight(s, keep) > rect.height + widthSlack)
            --keep;
    out.truncated = keep < raw.size();
    raw.resize(keep);
    out.fontSize = s.fontSize;
    out.wordBroken = std::any_of(raw.begin(), raw.end(), [](const RawLine& r) { return r.cut; });

    Vector2 align = anchorFraction(s.alignment);
    float height = blockHeight(s, raw.size());
    // The spare height is split by the alignment: with yMax 50, height 100 and a block of 40, the
    // middle puts the top at 50 - 60 * 0.5 = 20. A block taller than the rectangle makes the spare
    // negative and sticks out.
    float top = rect.yMax() - (rect.height - height) * (1.0f - align.y);
    float lineStep = s.font->lineHeight(s.fontSize) * s.lineSpacing;
    float widest = 0;
    for (size_t li = 0; li < raw.size(); ++li) {
        const RawLine& r = raw[li];
        TextLine line;
        // An index at the end of the decoded text has no character to give its byte offset, so the
        // text's length stands in.
        line.begin = r.begin < chars.size() ? chars[r.begin].offset : text.size();
        line.end = r.end < chars.size() ? chars[r.end].offset : text.size();
        line.width = r.width;
        line.x = rect.xMin() + (rect.width - r.width) * align.x;
        line.baseline = top - s.font->ascent(s.fontSize) - static_cast<float>(li) * lineStep;
        float x = line.x;
        for (size_t i = r.begin; i < r.end; ++i) {
            float a = s.font->advance(chars[i].codepoint, s.fontSize);
            if (i > r.begin) x += s.font->kerning(chars[i - 1].codepoint, chars[i].codepoint, s.fontSize);
            out.glyphs.push_back({chars[i].codepoint, {x, line.baseline}, a});
            x += a;
        }
        widest = std::max(widest, r.width);
        out.lines.push_back(line);
    }
    out.size = {widest, height};
    return out;
}

} // namespace

// The wordBroken test is needed because the pieces of a cut word do fit the width, so the size
// alone would not reveal the cut.
bool fitsRect(const TextLayout& layout, const Rect& rect) {
    return !layout.truncated && !layout.wordBroken && layout.size.x <= rect.width + widthSlack &&
           layout.size.y <= rect.height + widthSlack;
}

TextLayout layoutText(std::string_view text, const TextSettings& settings, const Rect& rect) {
    TextSettings s = withFont(settings);
    std::vector<DecodedChar> chars = decodeUtf8(text);
    TextLayout out = layoutAtSize(text, chars, s, rect);
    // Whole steps down, so the sizes a best fit picks are the ones the rasteriser keeps glyphs at.
    while (s.bestFitMinSize > 0.0f && !fitsRect(out, rect) && s.fontSize - 1.0f >= s.bestFitMinSize) {
        // From 14 with a minimum of 10 the sizes tried are 14, 13, 12, 11 and 10. If none fits,
        // the layout at the last one is returned.
        s.fontSize -= 1.0f;
        out = layoutAtSize(text, chars, s, rect);
    }
    return out;
}

float preferredTextWidth(std::string_view text, const TextSettings& settings) {
    TextSettings s = withFont(settings);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    float widest = 0;
    // The decoded text is a temporary, but the lines hold only indices and widths. The 0 width is
    // ignored, since overflow was set above.
    for (const RawLine& r : breakLines(decodeUtf8(text), s, 0.0f))
        widest = std::max(widest, r.width);
    return widest;
}

float preferredTextHeight(std::string_view text, const TextSettings& settings, float width) {
    TextSettings s = withFont(settings);
    // The caller's horizontal overflow still applies, so with Overflow only newlines add height.
    return blockHeight(s, breakLines(decodeUtf8(text), s, width).size());
}

} // namespace engine
