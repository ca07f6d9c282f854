/*
 * Converts laid-out interface items into quads appended to a UiDrawList, so item order becomes
 * drawing order. Text becomes one quad per visible glyph, and any other graphic becomes at most
 * one shape quad. Both paths work in the item's local units and leave scaling and turning to its
 * screen transform through setCorners. The font atlas is shared by all painters in the process,
 * and constructing a painter already asks for it, so the metrics are registered before the first
 * paint.
 */
#include "engine/render/UiPainter.hpp"

#include <cmath>
#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/render/Crosshair.hpp"
#include "engine/scene/Content.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

namespace {

std::shared_ptr<FontAtlas> loadDefaultFont(std::string& error) {
    auto atlas = std::make_shared<FontAtlas>();
    if (!atlas->loadFile(defaultFontPath(), &error)) return nullptr;
    return atlas;
}

// The size is measured along the transformed axes, so a turned quad keeps its own sides rather
// than those of its bounding box: a 100 by 20 rect with axes (0, 2) and (-2, 0) is 200 by 40.
void setCorners(UiQuad& q, const ScreenTransform& screen, const Rect& r) {
    q.corners[0] = screen.apply({r.xMin(), r.yMin()});
    q.corners[1] = screen.apply({r.xMin(), r.yMax()});
    q.corners[2] = screen.apply({r.xMax(), r.yMax()});
    q.corners[3] = screen.apply({r.xMax(), r.yMin()});
    q.size = {r.width * screen.axisX.xy().magnitude(), r.height * screen.axisY.xy().magnitude()};
}

Vector4 clipOf(const UiDrawItem& item) {
    if (!item.clipped) return {0, 0, -1, -1};
    return {item.clip.x, item.clip.y, item.clip.width, item.clip.height};
}

} // namespace

std::string defaultFontPath() {
    // Opening the file is the test, so a shipped font that exists but cannot be read also leads to
    // the fallback.
    std::string shipped = Content::path("fonts/ui.ttf");
    if (std::ifstream(shipped).good()) return shipped;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

UiShape shapeForSprite(const std::string& sprite, bool& rounded, bool& known) {
    rounded = false;
    known = true;
    // No sprite at all counts as known, so such an image is a plain rectangle without a warning.
    if (sprite.empty()) return UiShape::Rect;
    if (sprite == "Rounded" || sprite == "UISprite" || sprite == "Background") {
        rounded = true;
        return UiShape::Rect;
    }
    if (sprite == "Circle" || sprite == "Knob") return UiShape::Circle;
    if (sprite == "Ring") return UiShape::Ring;
    known = false;
    return UiShape::Rect;
}

UiPainter::UiPainter() { font("ui"); }

FontAtlas* UiPainter::font(const std::string&) {
    if (font_ || fontFailed_) return font_.get();
    // One atlas for the process: every World's painter shares the rasterised glyphs.
    static std::shared_ptr<FontAtlas> shared;
    // A reason left here by a failed load keeps later painters from trying the file and logging
    // again.
    static std::string error;
    if (!shared && error.empty()) {
        shared = loadDefaultFont(error);
        if (!shared) Log::errorf("interface text: ", error, "; texts are not drawn");
    }
    font_ = shared;
    fontFailed_ = !font_;
    if (font_) {
        std::shared_ptr<const FontMetrics> metrics = layoutMetrics(font_);
        // All four names share one set of metrics because font() returns the same atlas whatever
        // name it is given.
        for (const char* name : {"ui", "DejaVuSans", "Arial", "LegacyRuntime"}) FontLibrary::add(name, metrics);
    }
    return font_.get();
}

void UiPainter::paint(const std::vector<UiDrawItem>& items, UiDrawList& out) {
    for (const UiDrawItem& item : items) {
        if (!item.graphic || item.color.a <= 0.0f) continue;
        // A graphic that is neither Text nor Image arrives there as a null image and fills its
        // whole rect.
        if (auto* text = dynamic_cast<Text*>(item.graphic)) paintText(item, *text, out);
        else paintImage(item, dynamic_cast<const Image*>(item.graphic), out);
    }
}

void UiPainter::paintImage(const UiDrawItem& item, const Image* image, UiDrawList& out) {
    UiQuad q;
    q.color = item.color;
    q.clip = clipOf(item);
    Rect r = item.localRect;
    bool rounded = false, known = true;
    if (image) {
        q.shape = shapeForSprite(image->sprite, rounded, known);
        if (!known && warnedSprites_.insert(image->sprite).second)
            Log::warningf("interface: no shape for sprite \"", image->sprite, "\" (on ", image->name(), "); drawn as a rectangle");
        if (image->isRadialFill()) {
            RadialFill fill = image->radialFill(r);
            q.fill = UiFill::Radial;
            q.fillStart = fill.startAngle;
            q.fillSweep = fill.sweep;
            float sx = item.screen.axisX.xy().magnitude(), sy = item.screen.axisY.xy().magnitude();
            // From local units to pixels off the middle: in a 100 by 100 rect at scale 2, a pie
            // centred on the bottom-left corner gets (-100, -100).
            q.fillCenter = {(fill.center.x - r.center().x) * sx, (fill.center.y - r.center().y) * sy};
        } else {
            r = image->filledRect(r);
        }
    }
    if (r.width <= 0 || r.height <= 0) return;
    setCorners(q, item.screen, r);
    float shortSide = std::min(q.size.x, q.size.y);
    // The cap keeps opposite corners from overlapping: at scale 1 a 40 by 16 quad gets a radius of
    // 8, not 12.
    if (rounded) q.cornerRadius = std::min(shortSide * 0.5f, 12.0f * item.screen.verticalScale());
    if (q.shape == UiShape::Ring) q.ringThickness = std::max(1.0f, shortSide * 0.08f);
    out.quads.push_back(q);
}

void UiPainter::paintText(const UiDrawItem& item, Text& text, UiDrawList& out) {
    FontAtlas* atlas = font(text.font);
    if (!atlas || text.shown().empty()) return;
    float scale = item.screen.verticalScale();
    // The glyph boxes below are divided by the scale, so a collapsed item has to stop here.
    if (scale <= 1e-4f) return;
    const TextLayout& layout = text.layout();
    int pixelSize = std::max(1, static_cast<int>(std::lround(layout.fontSize * scale)));
    // Upright text sits on whole pixels, which keeps small sizes sharp.
    bool upright = std::fabs(item.screen.axisX.y) < 1e-4f && std::fabs(item.screen.axisY.x) < 1e-4f;
    int fontIndex = out.fontIndex(atlas);
    for (const PositionedGlyph& pg : layout.glyphs) {
        const FontAtlas::Glyph* g = atlas->glyph(static_cast<uint32_t>(pg.codepoint), pixelSize);
        if (!g || g->x1 <= g->x0 || g->y1 <= g->y0) continue;
        Vector2 pen = pg.position;
        if (upright) {
            Vector2 s = item.screen.apply(pen);
            Vector2 snapped{std::round(s.x), std::round(s.y)};
            // The shift is found in pixels but applied in local units: a pen landing at x 10.3
            // with an axis of 2 moves by -0.15 and lands on 10.
            pen = pen + Vector2((snapped.x - s.x) / item.screen.axisX.x, (snapped.y - s.y) / item.screen.axisY.y);
        }
        // Glyph boxes are in pixels with y downwards, hence the swapped y terms: at scale 2, y0 =
        // -14 and y1 = 0 reach from the pen to 7 units above it.
        Rect box = Rect::minMax(pen.x + g->x0 / scale, pen.y - g->y1 / scale, pen.x + g->x1 / scale, pen.y - g->y0 / scale);
        UiQuad q;
        q.shape = UiShape::Glyph;
        q.color = item.color;
        q.clip = clipOf(item);
        q.uv = g->uv;
        q.font = fontIndex;
        setCorners(q, item.screen, box);
        out.quads.push_back(q);
    }
}

void UiPainter::paintCrosshair(const Crosshair& c, int width, int height, UiDrawList& out) const {
    // Crosshair sizes are meant for a height of 1080, so a size of 24 becomes 16 pixels at 720;
    // the width plays no part.
    float k = static_cast<float>(height) / 1080.0f;
    float cx = static_cast<float>(width) * 0.5f, cy = static_cast<float>(height) * 0.5f;
    float ring = c.size * k, dot = c.dotSize * k;
    UiQuad r = UiQuad::box(cx - ring * 0.5f, cy - ring * 0.5f, ring, ring, c.color);
    r.shape = UiShape::Ring;
    r.ringThickness = std::max(1.0f, c.thickness * k);
    out.quads.push_back(r);
    UiQuad d = UiQuad::box(cx - dot * 0.5f, cy - dot * 0.5f, dot, dot, c.color);
    d.shape = UiShape::Circle;
    out.quads.push_back(d);
}

} // namespace engine
