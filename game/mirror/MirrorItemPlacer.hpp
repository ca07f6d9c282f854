#pragma once
// A paint slot on a mirror of the mirror world. The player puts the item kind in hand on it; the slot
// shows the matching paint cloth and records the placement per room in the shared world state, so the
// paint is still there after any number of crossings. The slot object's first child is the empty look,
// hidden once the slot is placed.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/flow/Items.hpp"
#include "game/player/PaintSlot.hpp"

class MirrorItemPlacer : public PaintSlot {
public:
    RoomType roomType = RoomType::None;
    Items currentItems = Items::None;
    bool isPlaced = false;
    // Entry k is the cloth shown when kind k lies on the mirror (red, blue, yellow paint).
    std::vector<engine::Ref<engine::GameObject>> PaintsCloth;

    // Restores the slot from the placement records of its room.
    void start() override;
    void SetPlacerItem(Items itemsInHand) override;
    bool holdsPaint() const override { return isPlaced; }

    bool found() const { return isFound; }

    static void reflect(engine::TypeBuilder<MirrorItemPlacer>& t);

private:
    void HideEmptyLook();
    void ShowCloth(Items item);

    [[maybe_unused]] float dot = 0.0f; // kept for the editor; nothing reads it
    bool isFound = false;
};
