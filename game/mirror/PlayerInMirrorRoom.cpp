/*
 * Gives the pursuer this volume's room as its target when an object tagged Player walks in.
 */
#include "game/mirror/PlayerInMirrorRoom.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/mirror/VitrakAi.hpp"

void PlayerInMirrorRoom::reflect(engine::TypeBuilder<PlayerInMirrorRoom>& t) {
    t.base<engine::Component>();
    t.field("roomType", &PlayerInMirrorRoom::roomType);
    t.field("dot", &PlayerInMirrorRoom::dot);
    t.field("currentItems", &PlayerInMirrorRoom::currentItems);
}

void PlayerInMirrorRoom::onTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    VitrakAi* pursuer = VitrakAi::Instance.get();
    // The flag works as a latch: walking into a BedRoom volume and then a TvRoom one leaves the
    // target at BedRoom.
    if (!pursuer || pursuer->isPlayerInRoom) return;
    pursuer->isPlayerInRoom = true;
    pursuer->currentRoomToEnter = static_cast<int32_t>(roomType);
}
