/*
 * Works out which part of an image's rectangle is drawn when it is filled to a fraction.
 * filledRect() trims the rectangle for straight fills, while radialFill() describes a pie by
 * centre, start angle and signed sweep. Both clamp the amount to 0..1 and change no state.
 */
#include "engine/ui/Image.hpp"

#include "engine/data/Reflection.hpp"

namespace engine {

void Image::reflect(TypeBuilder<Image>& t) {
    t.base<Graphic>();
    t.field("sprite", &Image::sprite);
    t.field("type", &Image::type);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("preserveAspect", &Image::preserveAspect);
    t.field("border", &Image::border);
}

// Radial fills come back whole. Any origin other than 1 counts as left or bottom; a width of 200
// at 0.25 from the right keeps the last 50 units.
Rect Image::filledRect(const Rect& r) const {
    if (!isFilled()) return r;
    float a = Mathf::clamp01(fillAmount);
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * a;
        return fillOrigin == 1 ? Rect(r.xMax() - w, r.y, w, r.height) : Rect(r.x, r.y, w, r.height);
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.height * a;
        return fillOrigin == 1 ? Rect(r.x, r.yMax() - h, r.width, h) : Rect(r.x, r.y, r.width, h);
    }
    return r;
}

RadialFill Image::radialFill(const Rect& r) const {
    float a = Mathf::clamp01(fillAmount);
    // Wraps any origin into 0..3, negatives included: -1 gives 3.
    int origin = ((fillOrigin % 4) + 4) % 4;
    float direction = fillClockwise ? -1.0f : 1.0f;
    RadialFill f;
    switch (fillMethod) {
    case FillMethod::Radial90: {
        // The quarter each corner spans starts at q0 (counter-clockwise end at q0 + 90).
        static constexpr float q0[4] = {0.0f, -90.0f, 180.0f, 90.0f};
        const Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
        f.center = corners[origin];
        // A clockwise fill starts at the far end of the same quarter: bottom-left at 0.5 runs from
        // 90 to 45 degrees.
        f.startAngle = fillClockwise ? q0[origin] + 90.0f : q0[origin];
        f.sweep = direction * 90.0f * a;
        break;
    }
    case FillMethod::Radial180: {
        // The outward direction of each origin edge; the half-disc lies on the other side.
        static constexpr float out[4] = {-90.0f, 180.0f, 90.0f, 0.0f};
        const Vector2 edges[4] = {{r.center().x, r.yMin()},
                                  {r.xMin(), r.center().y},
                                  {r.center().x, r.yMax()},
                                  {r.xMax(), r.center().y}};
        // Where the half-disc begins: for the bottom edge, -90 + 90 = 0, so it spans 0 to 180,
        // above the edge.
        float h0 = out[origin] + 90.0f;
        f.center = edges[origin];
        f.startAngle = fillClockwise ? h0 + 180.0f : h0;
        f.sweep = direction * 180.0f * a;
        break;
    }
    default: {
        static constexpr float start[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
        f.center = r.center();
        f.startAngle = start[origin];
        f.sweep = direction * 360.0f * a;
        break;
    }
    }
    f.startAngle = Mathf::normalizeAngle(f.startAngle);
    return f;
}

} // namespace engine
