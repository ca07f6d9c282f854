/*
 * Counts taps on a placement target and runs the placement in one call when the count matches.
 * That call fires the start events, changes the layer and starts both activation lists, while the
 * done events wait for a delayed call by name. The held item leaves the hand along the same path
 * as a drop by the player, through the drop button. StaticManager carries the placed flag between
 * world scenes, and start reads it to fire the done events again.
 */
#include "game/player/ItemPlacer.hpp"

#include "game/audio/AudioManager.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"
#include "game/player/TimedActivation.hpp"
#include "game/services/GAHandler.hpp"

namespace {
UiManager* gameplayInterface() {
    return Gameplay::Current ? Gameplay::Current->gameplayInterface() : nullptr;
}
} // namespace

void ItemPlacer::reflect(engine::TypeBuilder<ItemPlacer>& t) {
    t.base<engine::Component>();
    t.field("DependentItem", &ItemPlacer::DependentItem);
    t.field("objectsToEnable", &ItemPlacer::objectsToEnable);
    t.field("objectsToDisable", &ItemPlacer::objectsToDisable);
    t.field("objectsEnableTime", &ItemPlacer::objectsEnableTime);
    t.field("objectsDisableTime", &ItemPlacer::objectsDisableTime);
    t.field("PlacementTime", &ItemPlacer::PlacementTime);
    t.field("OnitemPlacementStart", &ItemPlacer::OnitemPlacementStart);
    t.field("OnitemPlacementDone", &ItemPlacer::OnitemPlacementDone);
    t.field("IsItemPlacedForTorch", &ItemPlacer::IsItemPlacedForTorch);
    t.field("noOfInteractions", &ItemPlacer::noOfInteractions);
    t.field("itemToolTip", &ItemPlacer::itemToolTip);
    t.method("PlaceItem", &ItemPlacer::PlaceItem);
    // ShowToolTip is a coroutine, so the name is bound to a wrapper that hands the routine to
    // startCoroutine; the caller's argument is ignored.
    t.methodWith("ShowToolTip", [](ItemPlacer& p, const engine::MethodArg&) { p.startCoroutine(p.ShowToolTip()); });
    t.method("InteractionFalse", &ItemPlacer::InteractionFalse);
    t.method("ActivationObjects", &ItemPlacer::ActivationObjects);
    t.method("DeActivationObjects", &ItemPlacer::DeActivationObjects);
    t.method("CallForPlacementEvent", &ItemPlacer::CallForPlacementEvent);
}

void ItemPlacer::awake() {
    TimedActivation::CheckLists(*this, "objectsToEnable", objectsToEnable, "objectsEnableTime", objectsEnableTime);
    TimedActivation::CheckLists(*this, "objectsToDisable", objectsToDisable, "objectsDisableTime", objectsDisableTime);
}

void ItemPlacer::start() {
    const StaticManager& world = StaticManager::Instance();
    // Back in the mirror world at the shadow stage with the torch standing: the lit scene comes back,
    // nothing else of the placement is repeated.
    if (PreferenceHandler::currentPuzzle() == 1 && world.isTorchPlaced && !world.isRealWorld)
        OnitemPlacementDone.invoke();
}

// The count must equal noOfInteractions, so a completed placement does not run again on later
// taps. With noOfInteractions at 2, the first tap just plays the sound, the second completes the
// placement, and a third makes the count 3 and returns early.
void ItemPlacer::PlaceItem() {
    if (AudioManager::instance) AudioManager::instance->Play(TapSound, false);
    ++tempInteraction;
    if (tempInteraction != noOfInteractions) return;
    OnitemPlacementStart.invoke();
    InteractionFalse();
    ActivationObjects();
    DeActivationObjects();
    invoke("CallForPlacementEvent", PlacementTime);
    // Set before the drop below, so handing over the torch is not reported as dropping it.
    StaticManager::Instance().isTorchPlaced = true;
    // A held item's onItemDrop runs from the action its drop button carries, which also empties
    // the hand in StaticManager and clears the button.
    if (UiManager* ui = gameplayInterface(); ui && ui->ItemDrop) ui->ItemDrop->onClick.invoke();
    if (DependentItem == Items::Torch) GAHandler::LogDesignEvent(TorchPlacedEvent);
}

engine::Routine ItemPlacer::ShowToolTip() {
    UiManager* ui = gameplayInterface();
    if (!ui || !ui->ItemToolTip) co_return;
    engine::Ref<engine::Text> toolTip = ui->ItemToolTip;
    toolTip->setText(itemToolTip);
    toolTip->gameObject().setActive(true);
    co_await engine::wait(ToolTipSeconds);
    // The tool tip may have been destroyed during the wait, so the reference is tested again
    // before use.
    if (toolTip) toolTip->gameObject().setActive(false);
}

void ItemPlacer::InteractionFalse() { gameObject().setLayer(PlacedLayer); }

void ItemPlacer::ActivationObjects() { TimedActivation::Activate(*this, objectsToEnable, objectsEnableTime, true); }

void ItemPlacer::DeActivationObjects() {
    TimedActivation::Activate(*this, objectsToDisable, objectsDisableTime, false);
}

void ItemPlacer::CallForPlacementEvent() { OnitemPlacementDone.invoke(); }

engine::Routine ItemPlacer::ObjectManipulation(engine::Ref<engine::GameObject> object, float delay, bool enable) {
    return TimedActivation::ObjectManipulation(std::move(object), delay, enable);
}
