/*
 * Turns a label's authored string into laid-out lines through caches refreshed only when asked
 * for. shown() yields the string on display, settings() gathers the style fields, and layout()
 * feeds both to layoutText with the element's rectangle. The text, context and style fields are
 * public and may be written directly, so the caches compare stored copies with the current values
 * instead of relying on the setters.
 */
#include "engine/ui/Text.hpp"

#include "engine/data/Reflection.hpp"
#include "engine/data/Translation.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void Text::reflect(TypeBuilder<Text>& t) {
    t.base<Graphic>();
    t.field("text", &Text::text);
    t.field("context", &Text::context);
    t.field("font", &Text::font);
    t.field("fontSize", &Text::fontSize);
    t.field("lineSpacing", &Text::lineSpacing);
    t.field("alignment", &Text::alignment);
    t.field("horizontalOverflow", &Text::horizontalOverflow);
    t.field("verticalOverflow", &Text::verticalOverflow);
    t.field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    t.field("resizeTextMinSize", &Text::resizeTextMinSize);
}

void Text::setText(std::string value, std::vector<std::string> args) {
    text = std::move(value);
    context.clear();
    args_ = std::move(args);
    verbatim_ = false;
    // shown() does not compare the arguments, so the same text with new ones is noticed only
    // because the flag is dropped here.
    shown_.valid = false;
}

void Text::setText(ContextText value, std::vector<std::string> args) {
    // The plain overload clears the context, so it has to run before the context is set.
    setText(std::string(value.english), std::move(args));
    context = value.context;
}

void Text::setVerbatim(std::string value) {
    text = std::move(value);
    args_.clear();
    verbatim_ = true;
    shown_.valid = false;
}

const std::string& Text::shown() const {
    if (verbatim_) return text;
    Shown& s = shown_;
    const unsigned generation = Translation::generation();
    if (!s.valid || s.generation != generation || s.text != text || s.context != context) {
        const std::string& translated = Translation::lookup(context, text);
        // Without arguments the translation is taken as it is and does not pass through
        // formatText.
        s.value = args_.empty() ? translated : formatText(translated, args_);
        s.text = text;
        s.context = context;
        s.generation = generation;
        s.valid = true;
    }
    return s.value;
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
    const std::string& str = shown();
    // Compared field by field so a hit costs no copy of the string.
    bool same = hasCache_ && k.text == str && k.font == s.font && k.fontSize == s.fontSize &&
                k.lineSpacing == lineSpacing && k.bestFitMinSize == s.bestFitMinSize && k.alignment == alignment &&
                k.horizontal == horizontalOverflow && k.vertical == verticalOverflow && k.rect == r;
    if (!same) {
        cached_ = layoutText(str, s, r);
        cachedKey_ =
            Key{str, s.font, s.fontSize, lineSpacing, s.bestFitMinSize, alignment, horizontalOverflow, verticalOverflow, r};
        hasCache_ = true;
    }
    return cached_;
}

Text::PreferredCache& Text::preferredCache() const {
    PreferredCache& c = preferred_;
    const FontMetrics* f = &FontLibrary::find(font);
    float size = static_cast<float>(fontSize);
    const std::string& str = shown();
    // Alignment, vertical overflow and best fit are left out of the comparison because neither
    // preferred size depends on them.
    if (c.text != str || c.font != f || c.fontSize != size || c.lineSpacing != lineSpacing ||
        c.horizontal != horizontalOverflow) {
        // The members not listed fall back to their -1 defaults, which marks both sizes as not yet
        // computed.
        c = PreferredCache{str, f, size, lineSpacing, horizontalOverflow};
    }
    return c;
}

float Text::preferredWidth() const {
    PreferredCache& c = preferredCache();
    // width is only a marker here, -1 before the computation and 0 after; the result sits in
    // preferredWidth.
    if (c.width < 0) {
        c.preferredWidth = preferredTextWidth(shown(), settings());
        c.width = 0;
    }
    return c.preferredWidth;
}

float Text::preferredHeight(float width) const {
    PreferredCache& c = preferredCache();
    // One height is kept, for the last width asked; alternating between two widths computes it
    // anew each time.
    if (c.heightWidth != width) {
        c.preferredHeight = preferredTextHeight(shown(), settings(), width);
        c.heightWidth = width;
    }
    return c.preferredHeight;
}

} // namespace engine
