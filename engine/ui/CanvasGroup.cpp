/*
 * Publishes an enabled group in its object's RectTransform parts and takes it out again on
 * disable.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "engine/data/Reflection.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.base<Component>();
    t.field("alpha", &CanvasGroup::alpha);
    t.field("interactable", &CanvasGroup::interactable);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void CanvasGroup::onEnable() {
    requireRectTransform(*this).parts().group = this;
}

void CanvasGroup::onDisable() {
    // The slot is cleared only while it still holds this group, so another that took it over
    // stays.
    if (RectTransform* rt = RectTransform::of(gameObject()))
        if (rt->parts().group == this) rt->parts().group = nullptr;
}

} // namespace engine
