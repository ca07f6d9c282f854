/*
 * Runs the click actions when a click arrives, unless the button is inactive, disabled or not
 * interactable.
 */
#include "engine/ui/Button.hpp"

#include "engine/data/Reflection.hpp"

namespace engine {

void Button::reflect(TypeBuilder<Button>& t) {
    t.base<Selectable>();
    t.field("onClick", &Button::onClick);
}

void Button::onPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

} // namespace engine
