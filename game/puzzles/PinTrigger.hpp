#pragma once
// The slot's trigger volume: tells a pin whether it is over the slot. Entering alone changes nothing;
// every physics step the pin stays inside marks it over the slot, and leaving clears it.
#include "engine/data/Reflection.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Component.hpp"

class PinTrigger : public engine::Component {
public:
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<PinTrigger>& t);
};
