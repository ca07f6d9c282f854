/*
 * Registers the mask in its element's parts while enabled, which is where the layout pass looks
 * for it.
 */
#include "engine/ui/RectMask2D.hpp"

#include "engine/data/Reflection.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void RectMask2D::reflect(TypeBuilder<RectMask2D>& t) {
    t.base<Component>();
}

void RectMask2D::onEnable() {
    requireRectTransform(*this).parts().mask = this;
}

void RectMask2D::onDisable() {
    // Leaves the slot alone if another mask has since taken it.
    if (RectTransform* rt = RectTransform::of(gameObject()))
        if (rt->parts().mask == this) rt->parts().mask = nullptr;
}

} // namespace engine
