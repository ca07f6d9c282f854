/*
 * Keeps a toggle's value, its graphic and its group in step. Both setters end in set(), which
 * joins the assigned group first, then stores the value, fades the graphic, turns the siblings off
 * and sends the events last. registeredGroup_ remembers the group this toggle joined, so
 * syncGroup() can tell when another one has been assigned.
 */
#include "engine/ui/Toggle.hpp"

#include <algorithm>

#include "engine/data/Reflection.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

void ToggleGroup::reflect(TypeBuilder<ToggleGroup>& t) {
    t.base<Component>();
    t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

void ToggleGroup::registerToggle(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), &toggle) == toggles_.end()) toggles_.push_back(&toggle);
}

void ToggleGroup::unregisterToggle(Toggle& toggle) {
    std::erase(toggles_, &toggle);
}

void ToggleGroup::notifyToggleOn(Toggle& toggle) {
    // Walks a copy, because setIsOn() runs listeners and syncGroup(), and either may change
    // toggles_ during the loop.
    std::vector<Toggle*> others = toggles_;
    for (Toggle* t : others)
        if (t != &toggle) t->setIsOn(false);
}

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::onDisable() {
    toggles_.clear();
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    t.base<Selectable>();
    // Writes through reflection use the silent setter, so they do not fire this toggle's own
    // events.
    t.property<bool>("isOn", &Toggle::isOn, &Toggle::setIsOnWithoutNotify);
    t.field("graphic", &Toggle::graphic);
    t.field("group", &Toggle::group);
    t.field("onValueChanged", &Toggle::onValueChanged);
}

void Toggle::setIsOn(bool on) {
    set(on, true);
}
void Toggle::setIsOnWithoutNotify(bool on) {
    set(on, false);
}

void Toggle::set(bool on, bool notify) {
    if (isActiveAndEnabled()) syncGroup();
    if (on == isOn_) return;
    ToggleGroup* g = group.get();
    // The last toggle of a group that must keep one on stays on.
    if (!on && g && registeredGroup_ == g && !g->allowSwitchOff && notify) {
        // Reached only with notify set, so setIsOnWithoutNotify(false) can leave the group with
        // none on.
        bool otherOn = std::any_of(g->toggles().begin(), g->toggles().end(),
                                   [this](const Toggle* t) { return t != this && t->isOn(); });
        if (!otherOn) return;
    }
    // Must be stored before the group is told: when B goes on while A is on, A's own set(false)
    // has to find B already on, or the last-one check above would keep A on too.
    isOn_ = on;
    showGraphic(!isActiveAndEnabled());
    if (on && g && registeredGroup_ == g) g->notifyToggleOn(*this);
    if (!notify) return;
    onValueChanged.invoke();
    valueChanged.invoke(on);
}

void Toggle::showGraphic(bool instant) {
    if (Graphic* g = graphic.get()) g->crossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f);
}

void Toggle::onPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::syncGroup() {
    ToggleGroup* g = group.get();
    if (g == registeredGroup_) return;
    if (registeredGroup_) registeredGroup_->unregisterToggle(*this);
    registeredGroup_ = g;
    if (!g) return;
    g->registerToggle(*this);
    if (isOn_) g->notifyToggleOn(*this);
}

void Toggle::refreshState() {
    if (isActiveAndEnabled()) syncGroup();
    // Snaps the graphic only when its target alpha disagrees with the value, say 1 while the
    // toggle is off.
    if (Graphic* g = graphic.get(); g && g->tintTarget().a != (isOn_ ? 1.0f : 0.0f)) showGraphic(true);
    Selectable::refreshState();
}

void Toggle::onEnable() {
    Selectable::onEnable();
    syncGroup();
    showGraphic(true);
}

void Toggle::onDisable() {
    // The group may be gone already (torn down with the same object); only a live one is told.
    if (ToggleGroup* g = group.get(); g && g == registeredGroup_) g->unregisterToggle(*this);
    // Forgetting the group makes the next onEnable() see a difference and register again.
    registeredGroup_ = nullptr;
    Selectable::onDisable();
}

} // namespace engine
