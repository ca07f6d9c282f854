#include "engine/ui/Text.hpp"

#include "engine/data/Reflection.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void Text::reflect(TypeBuilder<Text>& t) {
    t.base<Graphic>();
    t.field("text", &Text::text);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("lineSpacing", &Text::lineSpacing);
    t.field("alignment", &Text::alignment);
    t.field("horizontalOverflow", &Text::horizontalOverflow);
    t.field("verticalOverflow", &Text::verticalOverflow);
    t.field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    t.field("resizeTextMinSize", &Text::resizeTextMinSize);
}

TextSettings Text::settings() const {
    TextSettings s;
    s.font = &FontLibrary::find(font);
    s.fontSize = static_cast<float>(fontSize);
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.bestFitMinSize = resizeTextForBestFit ? static_cast<float>(resizeTextMinSize) : 0.0f;
    return s;
}

const TextLayout& Text::layout() {
    TextSettings s = settings();
    Rect r = rectTransform().rect();
    const Key& k = cachedKey_;
    // Compared field by field so a hit costs no copy of the string.
    bool same = hasCache_ && k.text == text && k.font == s.font && k.fontSize == s.fontSize &&
                k.lineSpacing == lineSpacing && k.bestFitMinSize == s.bestFitMinSize && k.alignment == alignment &&
                k.horizontal == horizontalOverflow && k.vertical == verticalOverflow && k.rect == r;
    if (!same) {
        cached_ = layoutText(text, s, r);
        cachedKey_ =
            Key{text, s.font, s.fontSize, lineSpacing, s.bestFitMinSize, alignment, horizontalOverflow, verticalOverflow, r};
        hasCache_ = true;
    }
    return cached_;
}

Text::PreferredCache& Text::preferredCache() const {
    PreferredCache& c = preferred_;
    const FontMetrics* f = &FontLibrary::find(font);
    float size = static_cast<float>(fontSize);
    if (c.text != text || c.font != f || c.fontSize != size || c.lineSpacing != lineSpacing ||
        c.horizontal != horizontalOverflow) {
        c = PreferredCache{text, f, size, lineSpacing, horizontalOverflow};
    }
    return c;
}

float Text::preferredWidth() const {
    PreferredCache& c = preferredCache();
    if (c.width < 0) {
        c.preferredWidth = preferredTextWidth(text, settings());
        c.width = 0;
    }
    return c.preferredWidth;
}

float Text::preferredHeight(float width) const {
    PreferredCache& c = preferredCache();
    if (c.heightWidth != width) {
        c.preferredHeight = preferredTextHeight(text, settings(), width);
        c.heightWidth = width;
    }
    return c.preferredHeight;
}

} // namespace engine
