/*
 * Rebuilds a world scene's carryable items from the records, dropped lists and hand kind that
 * StaticManager carries between scenes. The passes run from start in a fixed order: place and
 * show, hide what is elsewhere, then refill the hand. Later passes override earlier ones, so
 * moving one changes which items end up visible. KeptElsewhere holds the rule for an item's
 * whereabouts and reads nothing but the state passed to it.
 */
#include "game/player/ItemsHandler.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"
#include "game/player/ItemCollector.hpp"
#include "game/player/PlayerInteractionWithItems.hpp"

namespace {
// Compares kinds, not the entry's item reference, so an entry made by an object of an earlier
// scene still matches. Repeated entries do no harm, and an empty list gives false.
bool kindIn(Items kind, const std::vector<DroppedItemEntry>& dropped) {
    return std::any_of(dropped.begin(), dropped.end(), [kind](const DroppedItemEntry& e) { return e.itemName == kind; });
}

bool recorded(Items kind, const std::vector<ItemsDetails>& records) {
    return std::any_of(records.begin(), records.end(),
                       [kind](const ItemsDetails& r) { return r.ItemName == kind; });
}

} // namespace

// Where an item rests is its kind's record in one world (a pick takes the record of the world it is picked
// in). A dropped entry is weaker: it outlives a pick in a later visit, and an item dropped just before a
// crossing has no record yet, so the dropped lists decide only when neither world has a record.
bool ItemsHandler::KeptElsewhere(Items kind, const StaticManager& world) {
    if (world.items == kind) return true;
    const bool real = world.isRealWorld;
    // This world's record is asked first, so a kind recorded in both worlds counts as being here.
    if (recorded(kind, real ? world.itemsDetailsInRealWorld : world.itemsDetailsInMirrorWorld)) return false;
    if (recorded(kind, real ? world.itemsDetailsInMirrorWorld : world.itemsDetailsInRealWorld)) return true;
    // With no record at all, a torch listed just in the other world's drops is kept there; listed
    // in both or in neither, it is not.
    return kindIn(kind, real ? world.InMirrorWorld : world.InRealWorld) &&
           !kindIn(kind, real ? world.InRealWorld : world.InMirrorWorld);
}

void ItemsHandler::reflect(engine::TypeBuilder<ItemsHandler>& t) {
    t.base<engine::Component>();
    t.field("ItemsOBJ", &ItemsHandler::ItemsOBJ);
}

// Gives null for an index past the end, an empty entry or an object without an ItemCollector, so
// callers need one test. A negative kind cast to size_t becomes huge and fails the bounds test
// too.
ItemCollector* ItemsHandler::collectorAt(std::size_t index) const {
    if (index >= ItemsOBJ.size() || !ItemsOBJ[index]) return nullptr;
    return ItemsOBJ[index]->getComponent<ItemCollector>();
}

// Position in the list must equal the kind, because restoreItemInHand indexes by it: an item of
// kind 3 at entry 2 is reported. The other passes read the kind from the collector instead.
void ItemsHandler::awake() {
    for (std::size_t k = 0; k < ItemsOBJ.size(); ++k) {
        ItemCollector* collector = collectorAt(k);
        if (collector && static_cast<std::size_t>(collector->items) == k) continue;
        engine::Log::errorf("\"", gameObject().name(), "\" ItemsHandler: ItemsOBJ[", k, "] must be the ",
                            toString(static_cast<Items>(k)),
                            " item (an object with an ItemCollector of that kind); a carried one is not restored");
    }
}

void ItemsHandler::start() {
    placeFromRecords();
    if (StaticManager::Instance().isRealWorld) {
        // Hiding comes before showing because a dropped entry can outlive a later pick. A torch
        // dropped in the mirror world, then carried over and dropped in the real one, may be in
        // both lists and must end up shown.
        hideItemsLeftInMirrorWorld();
        showItemsDroppedInRealWorld();
    }
    // Runs after both showing passes so that its verdict wins. It also hides the item in hand,
    // which the last step activates again.
    hideItemsKeptElsewhere();
    restoreItemInHand();
}

void ItemsHandler::placeFromRecords() {
    const StaticManager& world = StaticManager::Instance();
    const auto& records = world.isRealWorld ? world.itemsDetailsInRealWorld : world.itemsDetailsInMirrorWorld;
    for (std::size_t k = 0; k < ItemsOBJ.size(); ++k) {
        ItemCollector* collector = collectorAt(k);
        if (!collector) continue;
        // The loop does not stop at a match, so the last record of a kind would win; AssignItemPos
        // removes older ones before adding its own. An item without a record keeps its place in
        // the scene.
        for (const ItemsDetails& record : records) {
            if (record.ItemName != collector->items) continue;
            ItemsOBJ[k]->transform().setPositionAndRotation(record.position, record.rotation);
            ItemsOBJ[k]->setActive(true);
        }
    }
}

void ItemsHandler::hideItemsLeftInMirrorWorld() {
    const auto& dropped = StaticManager::Instance().InMirrorWorld;
    if (dropped.empty()) return;
    for (std::size_t k = 0; k < ItemsOBJ.size(); ++k)
        if (ItemCollector* collector = collectorAt(k); collector && kindIn(collector->items, dropped))
            ItemsOBJ[k]->setActive(false);
}

void ItemsHandler::showItemsDroppedInRealWorld() {
    const auto& dropped = StaticManager::Instance().InRealWorld;
    if (dropped.empty()) return;
    for (std::size_t k = 0; k < ItemsOBJ.size(); ++k) {
        ItemCollector* collector = collectorAt(k);
        if (!collector || !kindIn(collector->items, dropped)) continue;
        engine::Log::info(toString(collector->items));
        ItemsOBJ[k]->setActive(true);
    }
}

// The item in the hand comes back into it below; one resting in the other world stays there.
void ItemsHandler::hideItemsKeptElsewhere() {
    const StaticManager& world = StaticManager::Instance();
    for (std::size_t k = 0; k < ItemsOBJ.size(); ++k)
        if (ItemCollector* collector = collectorAt(k); collector && KeptElsewhere(collector->items, world))
            ItemsOBJ[k]->setActive(false);
}

void ItemsHandler::restoreItemInHand() {
    const StaticManager& world = StaticManager::Instance();
    if (world.items == Items::None) return;
    engine::Log::infof(toString(world.items), " ", world.isRealWorld);
    ItemCollector* collector = collectorAt(static_cast<std::size_t>(world.items));
    Gameplay* gameplay = Gameplay::Current.get();
    if (!collector || !gameplay) return;
    ItemsOBJ[static_cast<std::size_t>(world.items)]->setActive(true);
    PlayerInteractionWithItems* scanner = nullptr;
    if (engine::GameObject* player = gameplay->playerObject()) scanner = player->getComponent<PlayerInteractionWithItems>();
    if (scanner) scanner->itemCollector = collector;
    engine::Ref<engine::Button> drop;
    if (UiManager* ui = gameplay->gameplayInterface()) drop = ui->ItemDrop;
    engine::Ref<ItemCollector> item(collector);
    // The action holds a Ref and tests it, since the button may be clicked after the item is gone.
    UiManager::addAction(drop, [item] {
        if (item) item->onItemDrop();
    });
    collector->onItemPick();
    // The button shows before the item reaches the hand, which takes 0.2 s of delay plus PickTime,
    // 0.7 s by default. setItem and onItemDrop both handle a drop within that time.
    UiManager::showButton(drop, true);
}
