/*
 * Applies the saved step's lists to the scene. The setup runs at start and again on each puzzleEnd
 * while the component is enabled; it reads the step afresh each time, so a step advanced before
 * the event is picked up.
 */
#include "game/puzzles/PuzzlesManager.hpp"

#include "engine/core/Log.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/PuzzleEvents.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/player/ItemCollector.hpp"
#include "game/player/ItemsHandler.hpp"

void PuzzlesManager::reflect(engine::TypeBuilder<PuzzlesManager>& t) {
    t.base<engine::Component>();
    t.field("puzzles", &PuzzlesManager::puzzles);
    t.field("puzzlesData", &PuzzlesManager::puzzlesData);
    t.method("PuzzleSetup", &PuzzlesManager::PuzzleSetup);
}

void PuzzlesManager::start() { PuzzleSetup(); }

void PuzzlesManager::onEnable() { PuzzleEvents::puzzleEnd.add(this, &PuzzlesManager::PuzzleSetup); }

// Pairs with onEnable, so a disabled manager no longer reacts to the event.
void PuzzlesManager::onDisable() { PuzzleEvents::puzzleEnd.remove(this, &PuzzlesManager::PuzzleSetup); }

void PuzzlesManager::PuzzleSetup() {
    const int step = PreferenceHandler::currentPuzzle();
    // Stored before the range check, so the value 4, after the last puzzle, is kept here although
    // no list is applied for it.
    puzzles = static_cast<Puzzles>(step);
    if (step > LastStep || step < 0) return;
    if (static_cast<std::size_t>(step) >= puzzlesData.size()) {
        engine::Log::errorf("PuzzlesManager on \"", gameObject().name(), "\": no puzzlesData entry for step ", step);
        return;
    }
    const PuzzlesData& data = puzzlesData[static_cast<std::size_t>(step)];
    if (data.IsRealWorld != StaticManager::Instance().isRealWorld) return;
    // The order decides for entries listed twice: an object in both lists ends up on, a collider
    // in both ends up off.
    for (const auto& object : data.puzzleItemDisable)
        if (object) object->setActive(false);
    // A kept item is skipped and retains its state, whereas a torch already placed is actively
    // switched off.
    for (const auto& object : data.puzzleItemEnable)
        if (object && !IsKeptElsewhere(*object)) object->setActive(!IsPlacedTorch(*object));
    for (const auto& collider : data.puzzleColliderEnable)
        if (collider) collider->setEnabled(true);
    for (const auto& collider : data.puzzleColliderDisable)
        if (collider) collider->setEnabled(false);
}

// An item the player carries, or left resting in the other world, is left as it is: the hand or the
// other world has it, so the step does not show it here a second time.
bool PuzzlesManager::IsKeptElsewhere(const engine::GameObject& object) {
    const ItemCollector* collector = object.getComponent<ItemCollector>();
    return collector && ItemsHandler::KeptElsewhere(collector->items, StaticManager::Instance());
}

bool PuzzlesManager::IsPlacedTorch(const engine::GameObject& object) {
    const ItemCollector* collector = object.getComponent<ItemCollector>();
    return collector && collector->items == Items::Torch && StaticManager::Instance().isTorchPlaced;
}
