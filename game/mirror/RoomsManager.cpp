/*
 * Tells the pursuer which room the player is in and announces changes through two static events.
 * Entering counts after EnterDelay, leaving at once, so a player who steps in and out sooner
 * causes an exit event but no enter event.
 */
#include "game/mirror/RoomsManager.hpp"

#include "engine/core/Statics.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/mirror/VitrakAi.hpp"

namespace {
// The events are static and outlive a scene, so their listeners are dropped when the engine resets
// its statics.
const engine::StaticReset roomsReset("game.RoomsManager", [] { RoomsManager::resetToLaunchDefaults(); });

bool isPlayer(const engine::Collider& other) { return other.gameObject().compareTag("Player"); }
} // namespace

void RoomsManager::resetToLaunchDefaults() {
    EnterRoomEvent.clear();
    ExitRoomEvent.clear();
}

void RoomsManager::reflect(engine::TypeBuilder<RoomsManager>& t) {
    t.base<engine::Component>();
    t.field("roomType", &RoomsManager::roomType);
    t.method("TriggerEnterComplete", &RoomsManager::TriggerEnterComplete);
}

void RoomsManager::onTriggerEnter(engine::Collider& other) {
    if (isPlayer(other)) invoke("TriggerEnterComplete", EnterDelay);
}

void RoomsManager::TriggerEnterComplete() {
    // Written before the event is raised, so listeners already see the new room.
    if (VitrakAi* pursuer = VitrakAi::Instance.get()) pursuer->currentRoomType = roomType;
    EnterRoomEvent();
}

void RoomsManager::onTriggerExit(engine::Collider& other) {
    // Only the player's own leaving says where the player is.
    if (!isPlayer(other)) return;
    // Otherwise a pending call would report the player in a room already left.
    cancelInvoke("TriggerEnterComplete");
    if (VitrakAi* pursuer = VitrakAi::Instance.get()) pursuer->currentRoomType = RoomType::None;
    ExitRoomEvent();
}
