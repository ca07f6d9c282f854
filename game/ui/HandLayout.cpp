#include "game/ui/HandLayout.hpp"

#include <algorithm>

#include "engine/core/Statics.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace {
const engine::StaticReset handLayoutReset("game.HandLayout", [] { HandLayout::resetToLaunchDefaults(); });
} // namespace

void HandLayout::resetToLaunchDefaults() { live.clear(); }

void HandLayout::reflect(engine::TypeBuilder<HandLayout>& t) {
    t.base<engine::Component>();
    t.field("mirrored", &HandLayout::mirrored);
    t.method("Apply", &HandLayout::Apply);
}

// On awake, so that the first layout of the canvas already shows the player's hand.
void HandLayout::awake() {
    live.push_back(this);
    Apply();
}

void HandLayout::onDestroy() { live.erase(std::remove(live.begin(), live.end(), this), live.end()); }

void HandLayout::Apply() {
    if (PreferenceHandler::leftHanded() == leftHanded_) return;
    Mirror();
    leftHanded_ = !leftHanded_;
}

void HandLayout::ApplyToAll() {
    for (HandLayout* layout : live) layout->Apply();
}

// Mirroring is its own inverse: applied twice, every element is back where the prefab put it.
void HandLayout::Mirror() {
    for (const engine::Ref<engine::GameObject>& object : mirrored) {
        engine::RectTransform* rt = object ? engine::RectTransform::of(*object) : nullptr;
        if (!rt) continue;
        engine::Vector2 min = rt->anchorMin(), max = rt->anchorMax(), pivot = rt->pivot();
        engine::Vector2 position = rt->anchoredPosition();
        rt->setAll({1.0f - max.x, min.y}, {1.0f - min.x, max.y}, {1.0f - pivot.x, pivot.y}, {-position.x, position.y},
                   rt->sizeDelta());
    }
}
