#pragma once
// A trigger volume at a puzzle spot of the mirror world: the first one the player walks into since the
// last room exit fixes the room the pursuer heads for, so lingering at a puzzle draws the Vitrak there.
// Leaving it changes nothing; the next room exit frees the pursuer's choice again.
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/flow/Items.hpp"

class PlayerInMirrorRoom : public engine::Component {
public:
    RoomType roomType = RoomType::None;

    void onTriggerEnter(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<PlayerInMirrorRoom>& t);

private:
    // Kept with the volume for the scene's sake; nothing reads them.
    float dot = 0.0f;
    Items currentItems = Items::None;
};
