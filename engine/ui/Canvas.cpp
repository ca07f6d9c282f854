/*
 * Registers each enabled canvas with the UiSystem and works out the scale from canvas units to
 * screen pixels. Enabling a canvas also records it in its RectTransform's parts, and the root
 * lookups read that record rather than searching components. A disabled canvas is therefore
 * invisible to them, and a canvas nested in it can become a root.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.base<Component>();
    t.field("renderMode", &Canvas::renderMode);
    t.field("sortingOrder", &Canvas::sortingOrder);
}

void CanvasScaler::reflect(TypeBuilder<CanvasScaler>& t) {
    t.base<Component>();
    t.field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.field("referenceResolution", &CanvasScaler::referenceResolution);
    t.field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    t.field("scaleFactor", &CanvasScaler::scaleFactor);
    t.field("uprightOnTallScreens", &CanvasScaler::uprightOnTallScreens);
}

float CanvasScaler::scaleFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    // Zero or negative sizes would break the divisions and logarithms below.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f)
        return 1.0f;
    Vector2 reference = referenceResolution;
    // On a 1080x2400 screen a 1920x1080 reference becomes 1080x1920, giving 1 by width and 1.25 by
    // height.
    if (uprightOnTallScreens && screen.y > screen.x && reference.x > reference.y) std::swap(reference.x, reference.y);
    const float byWidth = screen.x / reference.x, byHeight = screen.y / reference.y;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(byWidth, byHeight);
    // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at match 0.5
    // give 1, where a plain average gives 1.25.
    return std::exp2(Mathf::lerp(std::log2(byWidth), std::log2(byHeight), matchWidthOrHeight));
}

Canvas* Canvas::rootOf(const GameObject& object) {
    Canvas* found = nullptr;
    // Climbs to the top without stopping at the first hit, so the outermost canvas wins.
    for (const GameObject* g = &object; g; g = g->parentObject())
        if (RectTransform* rt = RectTransform::of(*g))
            if (rt->parts().canvas) found = rt->parts().canvas;
    return found;
}

bool Canvas::isRootCanvas() const {
    for (const GameObject* g = gameObject().parentObject(); g; g = g->parentObject())
        if (RectTransform* rt = RectTransform::of(*g))
            if (rt->parts().canvas) return false;
    return true;
}

void Canvas::awake() {
    requireRectTransform(*this);
}

void Canvas::onEnable() {
    requireRectTransform(*this).parts().canvas = this;
    world().system<UiSystem>().addCanvas(*this);
}

void Canvas::onDisable() {
    // Clears the slot only while it still points here, so another canvas recorded since stays.
    if (RectTransform* rt = RectTransform::of(gameObject()))
        if (rt->parts().canvas == this) rt->parts().canvas = nullptr;
    if (UiSystem* ui = world().findSystem<UiSystem>()) ui->removeCanvas(*this);
}

} // namespace engine
