/*
 * Turns one pointer's position into a stick value and moves the handle to match. Press and drag
 * share one path, onDrag() to shape() to setInput(), and heldBy_ names the pointer that owns the
 * stick until it is released or the component is disabled. External input is ignored while the
 * stick is held.
 */
#include "engine/ui/Joystick.hpp"

#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

void Joystick::reflect(TypeBuilder<Joystick>& t) {
    t.base<Component>();
    t.field("background", &Joystick::background);
    t.field("handle", &Joystick::handle);
    t.field("handleRange", &Joystick::handleRange);
    t.field("axisOptions", &Joystick::axisOptions);
}

RectTransform* Joystick::backgroundRect() {
    if (RectTransform* b = background.get()) return b;
    return RectTransform::of(gameObject());
}

Vector2 Joystick::shape(Vector2 raw) const {
    if (axisOptions == AxisOptions::Horizontal) raw.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) raw.x = 0.0f;
    float m = raw.magnitude();
    // Only longer vectors are scaled back, so (1, 1) becomes about (0.71, 0.71) while (0.3, 0.4)
    // is kept.
    return m > 1.0f ? raw / m : raw;
}

void Joystick::setInput(Vector2 value) {
    input_ = value;
    RectTransform* bg = backgroundRect();
    // With a background 200 wide and a range of 1, an x of 0.5 puts the handle at 50.
    if (RectTransform* h = handle.get(); h && bg)
        h->setAnchoredPosition(Vector2::scale(value, bg->rect().size() * 0.5f) * handleRange);
}

void Joystick::setExternalInput(Vector2 value) {
    if (!heldBy_ && value != input_) setInput(shape(value));
}

void Joystick::onPointerDown(PointerEventData& e) {
    if (heldBy_) return; // one thumb at a time
    // Must be set before onDrag(), which ignores pointers that don't hold the stick.
    heldBy_ = e.pointerId;
    onDrag(e);
}

void Joystick::onInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void Joystick::onDrag(PointerEventData& e) {
    RectTransform* bg = backgroundRect();
    if (heldBy_ != e.pointerId || !bg || !bg->isLaidOut()) return;
    Vector2 local;
    Vector2 half = bg->rect().size() * 0.5f;
    // A failed inverse or an empty background keeps the previous value and avoids dividing by
    // zero.
    if (!bg->screenTransform().inverse(e.position, local) || half.x <= 0.0f || half.y <= 0.0f) return;
    setInput(shape({local.x / half.x, local.y / half.y}));
}

void Joystick::onPointerUp(PointerEventData& e) {
    if (heldBy_ != e.pointerId) return;
    heldBy_.reset();
    setInput({});
}

void Joystick::onEnable() {
    world().system<UiSystem>().addJoystick(*this);
}

void Joystick::onDisable() {
    if (UiSystem* ui = world().findSystem<UiSystem>()) ui->removeJoystick(*this);
    heldBy_.reset();
    setInput({});
}

} // namespace engine
