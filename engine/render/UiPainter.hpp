#pragma once
// Turns the interface's draw list (engine/ui) into UiQuads: images as signed-distance shapes with their
// fills, texts as glyphs rasterised at the size they appear on screen, and the crosshair. It also
// registers the TrueType fonts' metrics with the interface's font library, so text is laid out with the
// advances it is drawn with.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/FontAtlas.hpp"
#include "engine/render/UiDrawList.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

class Crosshair;
class Image;
class Text;

// Sprite names the painter draws as shapes (no image artwork ships). Anything else is a plain rectangle.
//   "Rounded", "UISprite", "Background": a rounded rectangle; "Circle", "Knob": a disc; "Ring": a ring.
UiShape shapeForSprite(const std::string& sprite, bool& rounded, bool& known);

// The font file the interface uses: content/fonts/ui.ttf when the content has one (the web build ships a
// cut-down copy there), else Debian's DejaVu Sans.
std::string defaultFontPath();

class UiPainter {
public:
    UiPainter();
    // Appends the quads of every item, in order.
    void paint(const std::vector<UiDrawItem>& items, UiDrawList& out);
    void paintCrosshair(const Crosshair& crosshair, int width, int height, UiDrawList& out) const;
    // The atlas for a font name (every name maps to the default font for now); null when no font loads.
    FontAtlas* font(const std::string& name);

private:
    void paintImage(const UiDrawItem& item, const Image* image, UiDrawList& out);
    void paintText(const UiDrawItem& item, Text& text, UiDrawList& out);

    std::shared_ptr<FontAtlas> font_;
    bool fontFailed_ = false;
    std::unordered_set<std::string> warnedSprites_;
};

} // namespace engine
