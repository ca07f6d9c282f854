#pragma once
// The interface as the renderer sees it: screen-space quads, back to front, each a signed-distance shape
// (rounded rectangle, circle, ring), optionally filled partly, or a glyph from a font atlas. A quad may
// be turned or sheared (a dial rotating), so it is given by its four corners.
#include <cstdint>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Vector.hpp"

namespace engine {

class FontAtlas;

enum class UiShape { Rect, Circle, Ring, Glyph };
enum class UiFill { None, Radial };

struct UiQuad {
    UiShape shape = UiShape::Rect;
    // Screen pixels from the bottom left: bottom-left, top-left, top-right, bottom-right.
    Vector2 corners[4];
    // The quad's own size in pixels, for the shape's distances.
    Vector2 size;
    Color color = Color::white();
    float cornerRadius = 0;  // rounded rectangles, pixels
    float ringThickness = 0; // rings, pixels
    // Radial fill: the pie from startAngle over sweep degrees (counter-clockwise positive, 0 along the
    // quad's +x) around center (pixels from the quad's middle, in its own axes).
    UiFill fill = UiFill::None;
    float fillStart = 0;
    float fillSweep = 360;
    Vector2 fillCenter;
    // Glyphs: the atlas sub-rectangle in 0..1 (u0, v0 at the top, u1, v1 at the bottom).
    Vector4 uv;
    int font = 0; // index into UiDrawList::fonts
    // Clip rectangle in screen pixels (x, y, w, h); w < 0 means none.
    Vector4 clip{0, 0, -1, -1};

    // An upright quad over a pixel rectangle.
    static UiQuad box(float x, float y, float width, float height, Color color) {
        UiQuad q;
        q.corners[0] = {x, y};
        q.corners[1] = {x, y + height};
        q.corners[2] = {x + width, y + height};
        q.corners[3] = {x + width, y};
        q.size = {width, height};
        q.color = color;
        return q;
    }
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    // Glyph quads name their atlas by index into this list.
    std::vector<const FontAtlas*> fonts;
    void clear() {
        quads.clear();
        fonts.clear();
    }
    // The index of an atlas, added on first use.
    int fontIndex(const FontAtlas* atlas) {
        for (std::size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == atlas) return static_cast<int>(i);
        fonts.push_back(atlas);
        return static_cast<int>(fonts.size() - 1);
    }
};

} // namespace engine
