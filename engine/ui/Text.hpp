#pragma once
// A text label: plain text in one font, size, colour and alignment, wrapped to the element's width.
// With best fit on, a text too big for its element is set smaller, down to `resizeTextMinSize`.
// The layout is computed when asked for and kept until something it depends on changes.
// `text` is the English text as authored or set by code; what is shown is its translation in the language in
// use (engine/data/Translation.hpp), with {0}, {1}... filled from the arguments given to setText.
#include <string>
#include <vector>

#include "engine/data/Translation.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextLayout.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class Text : public Graphic {
public:
    static void reflect(TypeBuilder<Text>& t);
    Text() { setColor(Color(0.19607843f, 0.19607843f, 0.19607843f, 1.0f)); }

    std::string text;
    std::string context; // the translation context, where the same English means two things
    std::string font; // a font asset name; empty or unknown: the interface font ("ui"), else the fixed-advance fallback
    int fontSize = 14;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;

    // English text, looked up in the language in use when shown; with no context (a text and its context
    // come together: the overload below sets both).
    void setText(std::string value, std::vector<std::string> args = {});
    void setText(ContextText value, std::vector<std::string> args = {});
    // Shown as given in every language: a text already translated (cut to fit, say) or made of no words.
    void setVerbatim(std::string value);
    // What the label shows: the translation of text with its arguments filled in.
    const std::string& shown() const;
    TextSettings settings() const;
    // Laid out in the element's current rectangle.
    const TextLayout& layout();
    float preferredWidth() const;
    float preferredHeight(float width) const;

private:
    struct Key {
        std::string text;
        const FontMetrics* font = nullptr;
        float fontSize = 0, lineSpacing = 0, bestFitMinSize = 0;
        TextAnchor alignment{};
        HorizontalWrapMode horizontal{};
        VerticalWrapMode vertical{};
        Rect rect;
    };
    // Layout groups ask for preferred sizes every frame; they change only with the text or its font.
    struct PreferredCache {
        std::string text;
        const FontMetrics* font = nullptr;
        float fontSize = 0, lineSpacing = 0;
        HorizontalWrapMode horizontal{};
        float width = -1, preferredWidth = 0;
        float heightWidth = -1, preferredHeight = 0;
    };
    PreferredCache& preferredCache() const;

    struct Shown {
        std::string text, context;
        unsigned generation = 0;
        bool valid = false;
        std::string value;
    };
    std::vector<std::string> args_;
    bool verbatim_ = false;
    mutable Shown shown_;

    Key cachedKey_;
    TextLayout cached_;
    bool hasCache_ = false;
    mutable PreferredCache preferred_;
};

} // namespace engine
