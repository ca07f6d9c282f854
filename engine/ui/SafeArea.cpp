/*
 * Turns the safe area reported by the UiSystem into anchors for this object's rectangle, for as
 * long as the component is enabled and listed among that rectangle's layout drivers.
 */
#include "engine/ui/SafeArea.hpp"

#include <algorithm>

#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

void SafeArea::reflect(TypeBuilder<SafeArea>& t) {
    t.base<Component>();
}

void SafeArea::driveLayout(RectTransform& self) {
    float w = static_cast<float>(world().screenWidth()), h = static_cast<float>(world().screenHeight());
    Rect safe = world().system<UiSystem>().safeAreaRect();
    // Dividing by the screen size gives anchor fractions: a safe area from 100 to 1900 on a 2000
    // wide screen becomes 0.05 to 0.95.
    self.setAll({safe.xMin() / w, safe.yMin() / h}, {safe.xMax() / w, safe.yMax() / h}, self.pivot(), {}, {});
}

void SafeArea::onEnable() {
    requireRectTransform(*this).parts().drivers.push_back(this);
}

void SafeArea::onDisable() {
    if (RectTransform* rt = RectTransform::of(gameObject())) std::erase(rt->parts().drivers, this);
}

} // namespace engine
