/*
 * Arms the drop button for the collector this component holds and marks its hand as full. A
 * trigger exit clears that collector.
 */
#include "game/player/PlayerHandItems.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "game/flow/GameManager.hpp"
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
    if (GameManager::Instance && GameManager::Instance->uiManager) {
        engine::Ref<engine::Button> drop = GameManager::Instance->uiManager->ItemDrop;
        // The action keeps this copy, so clearing itemCollector on a later trigger exit does not
        // change what a tap drops.
        engine::Ref<ItemCollector> item = itemCollector;
        UiManager::bindButton(drop, [item] {
            if (item) item->onItemDrop();
        });
        UiManager::showButton(drop, true);
    }
    // Set even without an interface, so the flag does not tell whether the drop button is shown.
    itemInHand_ = true;
}

void PlayerHandItems::onTriggerExit(engine::Collider& other) {
    if (other.gameObject().compareTag(ItemsCollectTag)) itemCollector = nullptr;
}
