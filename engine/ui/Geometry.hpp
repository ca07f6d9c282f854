#pragma once
// Rectangles and the mapping from an element's own space to screen pixels.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Vector.hpp"

namespace engine {

template <typename T> class TypeBuilder;

// An axis-aligned rectangle: x, y is the bottom-left corner (y up).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    static Rect minMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a tap exactly on the border of two touch targets lands on the top one.
    constexpr bool contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Rect intersect(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    constexpr bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ')';
}

// Padding inside a layout group, in canvas units.
struct RectOffset {
    static void reflect(TypeBuilder<RectOffset>& t);
    float left = 0, right = 0, top = 0, bottom = 0;
    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
    constexpr bool operator==(const RectOffset&) const = default;
};

// Local point -> screen pixels, built from the transforms' position, rotation and scale down the
// hierarchy. Three axes are kept so rotations about x or y fold the element like a card seen edge-on.
struct ScreenTransform {
    Vector3 axisX{1, 0, 0}, axisY{0, 1, 0}, axisZ{0, 0, 1}, origin;

    static ScreenTransform fromPose(Vector3 position, Quaternion rotation, Vector3 scale) {
        return {rotation * Vector3(scale.x, 0, 0), rotation * Vector3(0, scale.y, 0),
                rotation * Vector3(0, 0, scale.z), position};
    }
    Vector3 applyVector(Vector3 v) const { return axisX * v.x + axisY * v.y + axisZ * v.z; }
    Vector2 apply(Vector2 local) const { return (origin + axisX * local.x + axisY * local.y).xy(); }
    // This transform followed by a child's local pose.
    ScreenTransform then(const ScreenTransform& local) const {
        return {applyVector(local.axisX), applyVector(local.axisY), applyVector(local.axisZ),
                origin + applyVector(local.origin)};
    }
    // Screen point -> local point on the element's plane; false when the element is seen edge-on.
    bool inverse(Vector2 screen, Vector2& local) const {
        float det = axisX.x * axisY.y - axisY.x * axisX.y;
        if (std::fabs(det) < 1e-12f) return false;
        Vector2 d{screen.x - origin.x, screen.y - origin.y};
        local = {(d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det};
        return true;
    }
    // A screen-space vector (a drag) as a local one.
    bool inverseVector(Vector2 screen, Vector2& local) const {
        ScreenTransform linear = *this;
        linear.origin = {};
        return linear.inverse(screen, local);
    }
    // The screen length of one local unit along y (the scale text is drawn at).
    float verticalScale() const { return axisY.xy().magnitude(); }
};

} // namespace engine
