#pragma once
// Glyph metrics for laying out text. The renderer registers the metrics of the TrueType fonts it loads
// under their asset names; until then (and headless) every font falls back to fixed advances, so text
// wraps the same way on every machine.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Horizontal advance of one code point at the given size (canvas units).
    virtual float advance(char32_t codepoint, float fontSize) const = 0;
    virtual float kerning(char32_t /*left*/, char32_t /*right*/, float /*fontSize*/) const { return 0.0f; }
    // Above and below the baseline, both positive.
    virtual float ascent(float fontSize) const = 0;
    virtual float descent(float fontSize) const = 0;
    virtual float lineGap(float /*fontSize*/) const { return 0.0f; }
    float lineHeight(float fontSize) const {
        return ascent(fontSize) + descent(fontSize) + lineGap(fontSize);
    }
};

// Every printable code point advances half the font size; lines are one font size high.
class FixedAdvanceFont : public FontMetrics {
public:
    float advance(char32_t codepoint, float fontSize) const override;
    float ascent(float fontSize) const override { return fontSize * 0.8f; }
    float descent(float fontSize) const override { return fontSize * 0.2f; }
};

class FontLibrary {
public:
    static void add(const std::string& name, std::shared_ptr<const FontMetrics> metrics);
    static void remove(const std::string& name);
    // The name a renderer registers its interface font under.
    static constexpr const char* interfaceFont = "ui";
    // The named font; for an empty or unknown name the interface font, or the fixed-advance fallback
    // while no renderer has registered one (headless runs lay text out with it).
    static const FontMetrics& find(std::string_view name);
    static const FontMetrics& fallback();
};

// A code point and where its bytes start in the UTF-8 text. Malformed bytes decode as U+FFFD.
struct DecodedChar {
    char32_t codepoint;
    size_t offset;
};
std::vector<DecodedChar> decodeUtf8(std::string_view text);

} // namespace engine
