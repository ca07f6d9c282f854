/*
 * Hands the component to the UiSystem while it is enabled. On disable it withdraws only if it is
 * still the current one, so a later replacement stays.
 */
#include "engine/ui/EventSystem.hpp"

#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

void EventSystem::reflect(TypeBuilder<EventSystem>& t) {
    t.base<Component>();
    t.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

void EventSystem::onEnable() {
    world().system<UiSystem>().setEventSystem(this);
}

void EventSystem::onDisable() {
    if (UiSystem* ui = world().findSystem<UiSystem>())
        if (ui->eventSystem() == this) ui->setEventSystem(nullptr);
}

} // namespace engine
