/*
 * Logs the item kind kept in the shared StaticManager, once at start and again on each
 * EnableHandItem call.
 */
#include "game/player/PlayerInHandItems.hpp"

#include "engine/core/Log.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/player/ItemCollector.hpp"

void PlayerInHandItems::reflect(engine::TypeBuilder<PlayerInHandItems>& t) {
    t.base<engine::Component>();
    t.field("itemCollector", &PlayerInHandItems::itemCollector);
    t.method("EnableHandItem", &PlayerInHandItems::EnableHandItem);
}

void PlayerInHandItems::start() { EnableHandItem(); }

// The itemCollector list plays no part in the result.
void PlayerInHandItems::EnableHandItem() {
    engine::Log::infof("in mirror ", toString(StaticManager::Instance().items));
}
