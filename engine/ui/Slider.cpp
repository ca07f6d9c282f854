/*
 * Keeps a number within a range and shows it through the anchors of a fill and a handle. Pointer
 * input is converted to a fraction of the sliding area, then to a value, and ends in set, which
 * clamps, stores, moves the visuals and tells listeners. The layout pass also calls updateVisuals,
 * so range changes made directly on the fields show up too.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflection.hpp"

namespace engine {

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.base<Selectable>();
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("direction", &Slider::direction);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    // The setter clamps at once, so the range has to be in place first: under the default 0..1, a
    // stored 5 would be kept as 1. No listener is called.
    t.property<float>("value", &Slider::value, &Slider::setValueWithoutNotify);
    t.field("onValueChanged", &Slider::onValueChanged);
}

float Slider::clampValue(float v) const {
    // The limits are sorted because minValue may be larger than maxValue.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

// Read through the clamp: minValue and maxValue are plain fields a scene or the game may set later.
float Slider::value() const {
    return clampValue(value_);
}
void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

float Slider::normalizedValue() const {
    // An empty range has no fraction to work out, so the slider shows as being at its start.
    if (minValue == maxValue) return 0.0f;
    return Mathf::inverseLerp(minValue, maxValue, value());
}

void Slider::setNormalizedValue(float v) {
    // A descending range works as well: from 10 to 0, a fraction of 0.25 gives 7.5.
    setValue(Mathf::lerpUnclamped(minValue, maxValue, Mathf::clamp01(v)));
}

void Slider::set(float v, bool notify) {
    float next = clampValue(v);
    // Compared with the clamped value, not the raw one. If value_ is 5 and the range has shrunk to
    // 0..3, setting 3 stores it without an event, since readers already saw 3.
    if (next == value()) {
        value_ = next;
        return;
    }
    // Stored and drawn before the events, so a listener that reads the slider sees the new value.
    value_ = next;
    updateVisuals();
    if (!notify) return;
    onValueChanged.invoke();
    valueChanged.invoke(next);
}

void Slider::updateVisuals() {
    int a = axis();
    float n = normalizedValue();
    auto component = [a](Vector2& v) -> float& { return a == 0 ? v.x : v.y; };
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // At 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed. The anchors on the other
        // axis are written back as they were.
        component(lo) = isReversed() ? 1.0f - n : 0.0f;
        component(hi) = isReversed() ? 1.0f : n;
        fill->setAnchorMin(lo);
        fill->setAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = handle->anchorMin(), hi = handle->anchorMax();
        // Both anchors meet at one point on the axis, so the handle moves without being stretched.
        component(lo) = component(hi) = isReversed() ? 1.0f - n : n;
        handle->setAnchorMin(lo);
        handle->setAnchorMax(hi);
    }
}

void Slider::driveLayout(RectTransform&) {
    updateVisuals();
}

void Slider::valueFromPointer(const PointerEventData& e) {
    // The area the handle (or fill) slides over is its parent's rectangle.
    RectTransform* moving = handleRect ? handleRect.get() : fillRect.get();
    GameObject* parent = moving ? moving->gameObject().parentObject() : nullptr;
    RectTransform* area = parent ? RectTransform::of(*parent) : nullptr;
    // Without a laid out area the pointer cannot be mapped, and the value stays as it is.
    if (!area || !area->isLaidOut()) return;
    Vector2 local;
    if (!area->screenTransform().inverse(e.position, local)) return;
    Rect r = area->rect();
    float along = axis() == 0 ? Mathf::inverseLerp(r.xMin(), r.xMax(), local.x)
                              : Mathf::inverseLerp(r.yMin(), r.yMax(), local.y);
    // Reversed sliders count from the far end: a press at 0.2 of the width gives 0.8.
    setNormalizedValue(isReversed() ? 1.0f - along : along);
}

void Slider::onPointerDown(PointerEventData& e) {
    // The base counts the press first, then the value jumps to the pressed point.
    Selectable::onPointerDown(e);
    if (isActiveAndEnabled() && isInteractable()) valueFromPointer(e);
}

void Slider::onInitializePotentialDrag(PointerEventData& e) {
    // Without a threshold, the value follows even the smallest movement.
    e.useDragThreshold = false;
}

void Slider::onDrag(PointerEventData& e) {
    if (isActiveAndEnabled() && isInteractable()) valueFromPointer(e);
}

void Slider::onEnable() {
    Selectable::onEnable();
    // The rectangle keeps a raw pointer to this slider, which onDisable has to erase.
    requireRectTransform(*this).parts().drivers.push_back(this);
    // Brings a value left outside the range back in, without telling listeners.
    value_ = clampValue(value_);
    updateVisuals();
}

void Slider::onDisable() {
    if (RectTransform* rt = RectTransform::of(gameObject())) std::erase(rt->parts().drivers, this);
    Selectable::onDisable();
}

} // namespace engine
