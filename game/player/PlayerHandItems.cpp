/*
 * Offers the drop button for a carried item, ties its tap to the collector held at that moment,
 * and forgets that collector on a tagged trigger exit.
 */
#include "game/player/PlayerHandItems.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/UiManager.hpp"
#include "game/player/ItemCollector.hpp"

void PlayerHandItems::reflect(engine::TypeBuilder<PlayerHandItems>& t) {
    t.base<engine::Component>();
    t.field("TempItemHolder", &PlayerHandItems::TempItemHolder);
    t.field("items", &PlayerHandItems::items);
    t.property<bool>(
        "itemInHand", [](const PlayerHandItems& h) { return h.itemInHand(); },
        [](PlayerHandItems& h, bool v) { h.itemInHand(v); });
    t.method("ItemInHand", &PlayerHandItems::ItemInHand);
}

void PlayerHandItems::ItemInHand() {
    engine::Log::info("DropItem");
    if (UiManager* ui = Gameplay::Current ? Gameplay::Current->gameplayInterface() : nullptr) {
        engine::Ref<engine::Button> drop = ui->ItemDrop;
        // Copied to a local so the tap still acts on this collector after onTriggerExit has
        // cleared the member; an empty reference makes the tap do nothing.
        engine::Ref<ItemCollector> item = itemCollector;
        UiManager::bindButton(drop, [item] {
            if (item) item->onItemDrop();
        });
        UiManager::showButton(drop, true);
    }
    // Set even without an interface, so true does not prove that the button shows.
    itemInHand_ = true;
}

void PlayerHandItems::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag(ItemsCollectTag)) itemCollector = nullptr;
}
