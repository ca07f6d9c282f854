#pragma once
// Puts a world scene's carryable items back where they were when the scene starts, and puts the item
// that was in the hand at the crossing back into the hand. Works once, at start. Each item exists once
// across both worlds: one that the shared state puts in the hand or in the other world is not also shown
// where this scene placed it.
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/flow/Items.hpp"

class ItemCollector;
class StaticManager;

class ItemsHandler : public engine::Component {
public:
    // Entry k is the item object of kind k (RedPaint 0 ... Torch 3): the item in hand is found by its kind.
    std::vector<engine::Ref<engine::GameObject>> ItemsOBJ;

    // Reports entries that do not hold the item of their own kind.
    void awake() override;
    void start() override;

    static void reflect(engine::TypeBuilder<ItemsHandler>& t);

    // Whether the shared state puts an item of this kind in the hand or in the other world, so this
    // world's copy must stay hidden whatever else would show it (a puzzle step's list, say).
    static bool KeptElsewhere(Items kind, const StaticManager& world);

private:
    void placeFromRecords();
    void hideItemsLeftInMirrorWorld();
    void showItemsDroppedInRealWorld();
    void hideItemsKeptElsewhere();
    void restoreItemInHand();
    ItemCollector* collectorAt(std::size_t index) const;
};
