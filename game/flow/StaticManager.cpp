/*
 * Holds the shared world state in one lazily built instance and clears it between runs. Instance()
 * builds the object in slot() on first access; ApplyRunReset() looks up the reset's effects,
 * empties that instance in place and then writes the counter and preferences the effects ask for.
 * Only resetToLaunchDefaults(), registered with the engine's statics, destroys the instance.
 */
#include "game/flow/StaticManager.hpp"

#include "engine/core/Statics.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace {
const engine::StaticReset staticManagerReset("game.StaticManager", [] { StaticManager::resetToLaunchDefaults(); });
} // namespace

std::unique_ptr<StaticManager>& StaticManager::slot() {
    static std::unique_ptr<StaticManager> instance;
    return instance;
}

StaticManager& StaticManager::Instance() {
    if (!slot()) slot() = std::make_unique<StaticManager>();
    return *slot();
}

bool StaticManager::exists() { return static_cast<bool>(slot()); }

// References obtained from Instance() dangle after this; the next Instance() call builds a fresh
// object with the member defaults.
void StaticManager::resetToLaunchDefaults() { slot().reset(); }

void StaticManager::ClearWorldState() {
    itemsDetailsInRealWorld.clear();
    itemsDetailsInMirrorWorld.clear();
    InRealWorld.clear();
    InMirrorWorld.clear();
    MirrorPlacedItem.clear();
    isTorchPlaced = false;
    isRealWorld = true;
    items = Items::None;
}

RunResetEffects StaticManager::effectsOf(RunReset reset) {
    //                                                   hint   Puzzle+intro  needle
    switch (reset) {
    case RunReset::GameManagerResetData:        return {false, true, false};
    case RunReset::GameManagerResetDataOnFail:  return {true, false, false};
    case RunReset::MainMenuResetData:           return {false, true, true};
    case RunReset::PausePopupResetData:         return {true, false, true};
    case RunReset::LevelCompletePopupResetData: return {false, true, true};
    case RunReset::LevelFailedPopupResetData:   return {true, false, true};
    }
    return {};
}

// PausePopupResetData, for example, yields {true, false, true}: CurrentHint becomes 0, the stored
// progress stays, and needlePosToZero is only handed back.
RunResetEffects StaticManager::ApplyRunReset(RunReset reset) {
    RunResetEffects effects = effectsOf(reset);
    StaticManager& world = Instance();
    world.ClearWorldState();
    if (effects.currentHintToZero) world.CurrentHint = 0;
    if (effects.puzzleAndIntroToZero) {
        PreferenceHandler::isIntroComplete(0);
        PreferenceHandler::currentPuzzle(0);
        PreferenceHandler::pursuerWarned(false);
        PreferenceHandler::vitrakSighted(false);
    }
    return effects;
}
