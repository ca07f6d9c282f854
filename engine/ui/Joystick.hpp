#pragma once
// The fixed on-screen joystick: a background the thumb presses in and a handle that follows it.
// The push is measured from the stick's centre to the finger over the background's half size and kept
// inside the unit circle. The centre is the background's pivot, or with `centreOnTouch` the place where
// the thumb landed, so a thumb that lands off the middle does not start as a push. Horizontal and
// vertical read -1..1: the push's length through the response (nothing inside `deadZone`, then rising
// from 0 to 1 as ((length - deadZone) / (1 - deadZone)) ^ `responseExponent`), in the push's direction.
// With the defaults (no dead zone, exponent 1) the values are the push itself. Releasing returns the
// handle to the middle and the values to zero. While no finger holds it, the desktop keyboard (WASD,
// arrows) and a gamepad's left stick drive the same values through the same response.
#include <optional>

#include "engine/core/Object.hpp"
#include "engine/data/Codec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

template <typename T> class TypeBuilder;

enum class AxisOptions { Both, Horizontal, Vertical };

class Joystick : public Component,
                 public PointerDownHandler,
                 public DragHandler,
                 public PointerUpHandler,
                 public InitializePotentialDragHandler {
public:
    static void reflect(TypeBuilder<Joystick>& t);

    Ref<RectTransform> background; // this object's rectangle when not set
    Ref<RectTransform> handle;
    // How far the handle travels, in background half sizes.
    float handleRange = 1.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    bool centreOnTouch = false;
    // The response, as a fraction of the full push and an exponent (above 1 a small push creeps).
    float deadZone = 0.0f;
    float responseExponent = 1.0f;

    float horizontal() const { return input_.x; }
    float vertical() const { return input_.y; }
    Vector2 direction() const { return input_; }
    bool isHeld() const { return heldBy_.has_value(); }

    // The value a push gives (in background half sizes from the centre): kept on the axes the stick
    // reads, inside the unit circle and through the response.
    Vector2 response(Vector2 push) const;

    // The desktop controls' value, used while no finger holds the stick (the UiSystem feeds it each frame).
    void setExternalInput(Vector2 value);

    void onPointerDown(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onEnable() override;
    void onDisable() override;

private:
    RectTransform* backgroundRect();
    // The finger's place in background half sizes from its pivot; empty before the first layout.
    std::optional<Vector2> pushAt(Vector2 screenPoint);
    void setPush(Vector2 push);
    Vector2 clampedPush(Vector2 push) const;

    Vector2 input_;
    Vector2 centre_; // in background half sizes from its pivot
    std::optional<int> heldBy_;
};

} // namespace engine

// Scene files name these by value name.
VITRAK_ENUM_NAMES(engine::AxisOptions, {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}});
