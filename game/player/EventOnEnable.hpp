#pragma once
// Fires its event list delay seconds after its object is switched on, once per activation; switching the
// object off before then cancels that firing.
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EventList.hpp"

class EventOnEnable : public engine::Component {
public:
    engine::EventList eventsOnEnable;
    float delay = 0.0f;

    void onEnable() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<EventOnEnable>& t);

private:
    void FireEvent();
};
