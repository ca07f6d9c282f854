/*
 * Tracks how many pointers are down on a control and how many are over it, and turns that, with
 * the interactable flags, into a state and a tint. Pointer events change the counters and then
 * call refreshState, which applies a state only when it differs from the last one. Enabling
 * registers the control with its rectangle and the UiSystem, and disabling undoes both and clears
 * the counters.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

void ColorBlock::reflect(TypeBuilder<ColorBlock>& t) {
    t.field("normalColor", &ColorBlock::normalColor);
    t.field("highlightedColor", &ColorBlock::highlightedColor);
    t.field("pressedColor", &ColorBlock::pressedColor);
    t.field("selectedColor", &ColorBlock::selectedColor);
    t.field("disabledColor", &ColorBlock::disabledColor);
    t.field("colorMultiplier", &ColorBlock::colorMultiplier);
    t.field("fadeDuration", &ColorBlock::fadeDuration);
}

Color ColorBlock::colorFor(SelectionState state) const {
    Color c = normalColor;
    switch (state) {
    case SelectionState::Normal:
        c = normalColor;
        break;
    case SelectionState::Highlighted:
        c = highlightedColor;
        break;
    case SelectionState::Pressed:
        c = pressedColor;
        break;
    case SelectionState::Selected:
        c = selectedColor;
        break;
    case SelectionState::Disabled:
        c = disabledColor;
        break;
    }
    return c * colorMultiplier;
}

void Selectable::reflect(TypeBuilder<Selectable>& t) {
    t.base<Component>();
    t.field("interactable", &Selectable::interactable);
    t.field("transition", &Selectable::transition);
    t.field("colors", &Selectable::colors);
    t.field("targetGraphic", &Selectable::targetGraphic);
}

void Selectable::awake() {
    // A graphic that was assigned is left alone; the object's own is only the default.
    if (!targetGraphic.wasAssigned()) targetGraphic = getComponent<Graphic>();
}

void Selectable::onEnable() {
    requireRectTransform(*this).parts().selectable = this;
    world().system<UiSystem>().addSelectable(*this);
    // Makes refreshState apply the state even if it equals the old one, and without a fade, since
    // it passes !stateApplied_ as instant.
    stateApplied_ = false;
    refreshState();
}

void Selectable::onDisable() {
    // The slot is cleared only if it still holds this control, so another one that has taken it
    // over stays registered.
    if (RectTransform* rt = RectTransform::of(gameObject()))
        if (rt->parts().selectable == this) rt->parts().selectable = nullptr;
    if (UiSystem* ui = world().findSystem<UiSystem>()) ui->removeSelectable(*this);
    // A press held at this moment must not leave the control looking pressed when it is enabled
    // again.
    pointersDown_ = 0;
    pointersInside_ = 0;
    // Back to normal at once, so a control shown again does not flash its pressed colour.
    applyState(SelectionState::Normal, true);
}

// Disabled wins over any press, and the outcome is one of Disabled, Pressed or Normal.
SelectionState Selectable::computeState() const {
    if (!isInteractable()) return SelectionState::Disabled;
    if (isPressed()) return SelectionState::Pressed;
    return SelectionState::Normal;
}

void Selectable::refreshState() {
    SelectionState next = computeState();
    // This runs every frame, so without the early return a new fade would be requested each time.
    if (stateApplied_ && next == state_) return;
    applyState(next, !stateApplied_);
}

void Selectable::applyState(SelectionState state, bool instant) {
    // The state is recorded before the transition check, so currentSelectionState is right for
    // controls without a tint as well.
    state_ = state;
    stateApplied_ = true;
    if (transition != Transition::ColorTint) return;
    if (Graphic* g = targetGraphic.get())
        g->crossFadeColor(colors.colorFor(state), instant ? 0.0f : colors.fadeDuration);
}

void Selectable::onPointerDown(PointerEventData&) {
    // A press that lands while the control is off is not counted, so turning it on under a held
    // finger does not show it as pressed.
    if (!isInteractable()) return;
    ++pointersDown_;
    refreshState();
}

void Selectable::onPointerUp(PointerEventData&) {
    // The release of such an uncounted press still arrives here, hence the guard against going
    // below zero.
    if (pointersDown_ > 0) --pointersDown_;
    refreshState();
}

void Selectable::onPointerEnter(PointerEventData&) {
    // Counted even while the control is off. As presses and pointers inside are separate counts,
    // sliding off a held control returns it to normal and sliding back presses it again.
    ++pointersInside_;
    refreshState();
}

void Selectable::onPointerExit(PointerEventData&) {
    if (pointersInside_ > 0) --pointersInside_;
    refreshState();
}

} // namespace engine
