#pragma once
// The fixed on-screen joystick: a background the thumb presses in and a handle that follows it.
// Horizontal and vertical read -1..1, measured from the background's pivot to the finger over the
// background's half size and kept inside the unit circle; there is no dead zone (the game applies its
// own thresholds). Releasing returns the handle to the middle and the values to zero. While no finger
// holds it, the desktop keyboard (WASD, arrows) and a gamepad's left stick drive the same values.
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

    float horizontal() const { return input_.x; }
    float vertical() const { return input_.y; }
    Vector2 direction() const { return input_; }
    bool isHeld() const { return heldBy_.has_value(); }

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
    void setInput(Vector2 value);
    Vector2 shape(Vector2 raw) const;

    Vector2 input_;
    std::optional<int> heldBy_;
};

} // namespace engine

// Scene files name these by value name.
VITRAK_ENUM_NAMES(engine::AxisOptions, {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}});
