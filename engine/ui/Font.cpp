/*
 * Keeps font metrics by name and decodes UTF-8 text. Lookups step from the named font to the
 * interface font and then to fixed advances, so find always has something to return. Decoding does
 * not stop at malformed input: a bad byte yields one replacement character and the next byte is
 * tried afresh.
 */
#include "engine/ui/Font.hpp"

#include <map>

namespace engine {

float FixedAdvanceFont::advance(char32_t codepoint, float fontSize) const {
    return codepoint < 0x20 || codepoint == 0x7F ? 0.0f : fontSize * 0.5f;
}

namespace {
std::map<std::string, std::shared_ptr<const FontMetrics>, std::less<>>& fonts() {
    // The transparent comparator lets find search by string_view without building a string.
    static std::map<std::string, std::shared_ptr<const FontMetrics>, std::less<>> f;
    return f;
}
} // namespace

void FontLibrary::add(const std::string& name, std::shared_ptr<const FontMetrics> metrics) {
    // Ignoring null lets find dereference its entries unchecked. Adding a name again replaces its
    // metrics.
    if (metrics) fonts()[name] = std::move(metrics);
}

void FontLibrary::remove(const std::string& name) {
    fonts().erase(name);
}

const FontMetrics& FontLibrary::fallback() {
    static const FixedAdvanceFont font;
    return font;
}

const FontMetrics& FontLibrary::find(std::string_view name) {
    auto it = fonts().find(name);
    if (it != fonts().end()) return *it->second;
    // An unnamed or unknown font is the interface font once a renderer has loaded one, so the layout
    // measures the glyphs that are drawn.
    it = fonts().find(std::string_view(FontLibrary::interfaceFont));
    return it != fonts().end() ? *it->second : fallback();
}

namespace {
// Length of the sequence a lead byte starts, or 0 for a byte that cannot start one.
int sequenceLength(unsigned char b) {
    if (b < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they are refused here.
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

bool decodeOne(std::string_view s, size_t i, int length, char32_t& out) {
    if (i + static_cast<size_t>(length) > s.size()) return false;
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (length == 1) {
        out = byte(0);
        return true;
    }
    // The mask keeps the lead byte's payload: for length 3 it is 0x0F, so E2 82 AC builds 0x2,
    // 0x82, then 0x20AC.
    char32_t cp = byte(0) & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
        if ((byte(static_cast<size_t>(k)) & 0xC0u) != 0x80u) return false;
        cp = (cp << 6) | (byte(static_cast<size_t>(k)) & 0x3Fu);
    }
    static constexpr char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values past U+10FFFF: E0 80 80 gives 0, below the
    // three-byte minimum of 0x800.
    if (cp < minimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out = cp;
    return true;
}
} // namespace

std::vector<DecodedChar> decodeUtf8(std::string_view text) {
    std::vector<DecodedChar> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        int length = sequenceLength(static_cast<unsigned char>(text[i]));
        char32_t cp = 0;
        if (length > 0 && decodeOne(text, i, length, cp)) {
            out.push_back({cp, i});
            i += static_cast<size_t>(length);
        } else {
            out.push_back({0xFFFD, i});
            ++i;
        }
    }
    return out;
}

} // namespace engine
