#pragma once
// A trigger volume on one side of a door, inside the door's object tree. When the player steps in, the
// door takes this side's open rotation (and a second leaf its negation), so it swings away from the player.
// The door switches these triggers' box colliders off while it is open, so the side cannot change then.
#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class OppositeSideDoorOpen : public engine::Component {
public:
    engine::Vector3 doorOpen;

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<OppositeSideDoorOpen>& t);
};
