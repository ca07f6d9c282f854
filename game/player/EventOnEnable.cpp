#include "game/player/EventOnEnable.hpp"

void EventOnEnable::reflect(engine::TypeBuilder<EventOnEnable>& t) {
    t.base<engine::Component>();
    t.field("eventsOnEnable", &EventOnEnable::eventsOnEnable);
    t.field("delay", &EventOnEnable::delay);
    t.method("FireEvent", &EventOnEnable::FireEvent);
}

void EventOnEnable::onEnable() { invoke("FireEvent", delay); }

// Invocations outlive deactivation, so the pending one of this activation is dropped by hand.
void EventOnEnable::onDisable() { cancelInvoke("FireEvent"); }

void EventOnEnable::FireEvent() { eventsOnEnable.invoke(); }
