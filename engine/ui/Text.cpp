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
}

TextSettings Text::settings() const {
    TextSettings s;
    s.font = &FontLibrary::find(font);
    s.fontSize = static_cast<float>(fontSize);
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    return s;
}

const TextLayout& Text::layout() {
    TextSettings s = settings();
    Rect r = rectTransform().rect();
    const Key& k = cachedKey_;
    // Compared field by field so a hit costs no copy of the string.
    bool same = hasCache_ && k.text == text && k.font == s.font && k.fontSize == s.fontSize &&
                k.lineSpacing == lineSpacing && k.alignment == alignment && k.horizontal == horizontalOverflow &&
                k.vertical == verticalOverflow && k.rect == r;
    if (!same) {
        cached_ = layoutText(text, s, r);
        cachedKey_ = Key{text, s.font, s.fontSize, lineSpacing, alignment, horizontalOverflow, verticalOverflow, r};
        hasCache_ = true;
    }
    return cached_;
}

float Text::preferredWidth() const { return preferredTextWidth(text, settings()); }

float Text::preferredHeight(float width) const { return preferredTextHeight(text, settings(), width); }

} // namespace engine
