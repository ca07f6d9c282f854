/*
 * Turns one finger, or an outside value while no finger holds the stick, into a direction and
 * moves the handle to match. A press records its pointer in heldBy_, and other pointers are
 * ignored until that one lifts. Both sources end in setPush, which clamps the push, shapes the
 * value and places the handle. Lifting and disabling clear the hold and return the stick to rest.
 */
#include "engine/ui/Joystick.hpp"

#include <cmath>

#include "engine/core/Mathf.hpp"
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
    t.field("centreOnTouch", &Joystick::centreOnTouch);
    t.field("deadZone", &Joystick::deadZone);
    t.field("responseExponent", &Joystick::responseExponent);
}

RectTransform* Joystick::backgroundRect() {
    if (RectTransform* b = background.get()) return b;
    return RectTransform::of(gameObject());
}

// Drops the unread axis first, then shortens a push longer than 1 without turning it: (3, 4) has
// length 5 and becomes (0.6, 0.8).
Vector2 Joystick::clampedPush(Vector2 push) const {
    if (axisOptions == AxisOptions::Horizontal) push.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) push.x = 0.0f;
    float m = push.magnitude();
    return m > 1.0f ? push / m : push;
}

Vector2 Joystick::response(Vector2 push) const {
    push = clampedPush(push);
    float m = push.magnitude();
    if (m <= deadZone || m <= 0.0f) return {};
    // With deadZone 0.2 and exponent 2, a push of length 0.6 gives past 0.5 and shaped 0.25, so
    // the result has length 0.25.
    float past = deadZone < 1.0f ? (m - deadZone) / (1.0f - deadZone) : 1.0f;
    float shaped = std::pow(Mathf::clamp01(past), responseExponent > 0.0f ? responseExponent : 1.0f);
    return push * (shaped / m);
}

void Joystick::setPush(Vector2 push) {
    push = clampedPush(push);
    input_ = response(push);
    RectTransform* bg = backgroundRect();
    // The handle follows the push before the response, so it moves inside the dead zone while the
    // value stays zero. Adding centre_ makes the push a place measured from the pivot again.
    if (RectTransform* h = handle.get(); h && bg)
        h->setAnchoredPosition(Vector2::scale(clampedPush(centre_ + push), bg->rect().size() * 0.5f) * handleRange);
}

void Joystick::setExternalInput(Vector2 value) {
    if (heldBy_) return;
    centre_ = {};
    if (response(value) != input_) setPush(value);
}

void Joystick::onPointerDown(PointerEventData& e) {
    if (heldBy_) return; // one thumb at a time
    heldBy_ = e.pointerId;
    centre_ = {};
    if (centreOnTouch) {
        // The finger keeps the stick when it leaves the pad, so a thumb landing at the rim can still push out.
        if (std::optional<Vector2> landed = pushAt(e.position)) centre_ = clampedPush(*landed);
    }
    // heldBy_ must be set by now, or onDrag would ignore the event. With centreOnTouch, landing at
    // (1.2, 0) gives centre (1, 0) and an opening push of (0.2, 0).
    onDrag(e);
}

std::optional<Vector2> Joystick::pushAt(Vector2 screenPoint) {
    RectTransform* bg = backgroundRect();
    if (!bg || !bg->isLaidOut()) return std::nullopt;
    Vector2 local;
    Vector2 half = bg->rect().size() * 0.5f;
    if (!bg->screenTransform().inverse(screenPoint, local) || half.x <= 0.0f || half.y <= 0.0f) return std::nullopt;
    return Vector2(local.x / half.x, local.y / half.y);
}

void Joystick::onInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void Joystick::onDrag(PointerEventData& e) {
    if (heldBy_ != e.pointerId) return;
    if (std::optional<Vector2> at = pushAt(e.position)) setPush(*at - centre_);
}

void Joystick::onPointerUp(PointerEventData& e) {
    if (heldBy_ != e.pointerId) return;
    heldBy_.reset();
    centre_ = {};
    setPush({});
}

void Joystick::onEnable() {
    world().system<UiSystem>().addJoystick(*this);
}

void Joystick::onDisable() {
    if (UiSystem* ui = world().findSystem<UiSystem>()) ui->removeJoystick(*this);
    heldBy_.reset();
    centre_ = {};
    setPush({});
}

} // namespace engine
