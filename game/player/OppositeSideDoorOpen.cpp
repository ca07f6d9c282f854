#include "game/player/OppositeSideDoorOpen.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/player/DoorManual.hpp"

void OppositeSideDoorOpen::reflect(engine::TypeBuilder<OppositeSideDoorOpen>& t) {
    t.base<engine::Component>();
    t.field("doorOpen", &OppositeSideDoorOpen::doorOpen);
}

void OppositeSideDoorOpen::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    DoorManual* door = getComponentInParent<DoorManual>(true);
    if (!door) return;
    door->doorOpeningValue = doorOpen;
    // The second leaf hangs on the other side of the opening, so it turns the other way.
    if (door->doorPivot2) door->door2OpeningValue = -doorOpen;
}
