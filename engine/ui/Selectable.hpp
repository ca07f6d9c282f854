#pragma once
// The base of controls a player presses: whether it takes input at all, and the colour its target
// graphic fades to in each state (normal, pressed while the pointer is on it, disabled).
// `interactable` false, or a canvas group above that is not interactable, turns the control off: a tap
// still lands on it (nothing behind it gets the tap) but does nothing.
#include "engine/core/Color.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Codec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

template <typename T> class TypeBuilder;
class Graphic;

enum class Transition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    static void reflect(TypeBuilder<ColorBlock>& t);
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    Color colorFor(SelectionState state) const;
};

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
public:
    static void reflect(TypeBuilder<Selectable>& t);

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic the colours tint; the object's own graphic when not set.
    Ref<Graphic> targetGraphic;

    // interactable, and every canvas group above allows interaction.
    bool isInteractable() const { return interactable && groupsAllowInteraction_; }
    SelectionState currentSelectionState() const { return state_; }
    bool isPressed() const { return pointersDown_ > 0 && pointersInside_ > 0 && isInteractable(); }

    // Called by the layout pass with what the canvas groups above say.
    void setGroupsAllowInteraction(bool allow) { groupsAllowInteraction_ = allow; }
    // Called every frame by the UiSystem: moves to the state the pointers and flags say.
    virtual void refreshState();

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

protected:
    void applyState(SelectionState state, bool instant);

private:
    SelectionState computeState() const;

    SelectionState state_ = SelectionState::Normal;
    int pointersDown_ = 0;
    int pointersInside_ = 0;
    bool groupsAllowInteraction_ = true;
    bool stateApplied_ = false;
};

} // namespace engine

// Scene files name these by value name.
VITRAK_ENUM_NAMES(engine::Transition, {{"None", 0}, {"ColorTint", 1}});
