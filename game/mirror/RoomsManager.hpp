#pragma once
// A trigger volume filling one room of the mirror world. Half a second after the player walks in it tells
// the pursuer which room the player is in and raises EnterRoomEvent; when the player walks out it clears
// the room and raises ExitRoomEvent. Other colliders (a thrown item) change nothing, and walking out
// within that half second cancels the pending entry, so a step into a doorway and back starts nothing.
#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/flow/Items.hpp"

class RoomsManager : public engine::Component {
public:
    static constexpr float EnterDelay = 0.5f;

    static inline engine::Event<> EnterRoomEvent;
    static inline engine::Event<> ExitRoomEvent;

    RoomType roomType = RoomType::None;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void TriggerEnterComplete();

    static void reflect(engine::TypeBuilder<RoomsManager>& t);
    static void resetToLaunchDefaults();
};
