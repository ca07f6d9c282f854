/*
 * A coroutine wakes at intervals and runs three ray checks in a row, which share the buttons and
 * the crosshair, so a later check can overrule an earlier one. Each handler stores what it saw in
 * a member, and the action it binds reads that member when tapped, after testing its reference to
 * the scanner. The item check goes by component and the first match wins, while the mirror check
 * goes by object name. Picking up runs the other way: the item reports to ItemInHand, which sets
 * up the drop button.
 */
#include "game/player/PlayerInteractionWithItems.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"
#include "game/player/DoorManual.hpp"
#include "game/player/InteractableDrawer.hpp"
#include "game/player/ItemCollector.hpp"
#include "game/player/ItemPlacer.hpp"
#include "game/player/PaintSlot.hpp"
#include "game/player/PlayerInHandItems.hpp"

namespace {
constexpr const char* ShadowPuzzleName = "ShadowPuzzle";
constexpr const char* MirrorInteractName = "MirrorInteract";
constexpr const char* MirrorName = "Mirror";

// Layers the rays leave out unless the scene says otherwise: 1 (completed placers) and 2 (ignore ray
// casts). Layer 9 stays in: dropped items keep it. The item in the hand is a trigger, which rays pass.
constexpr uint32_t DefaultLayers = ~((1u << ItemPlacer::PlacedLayer) | (1u << 2));

// PlayerMovement passes true as the second argument to stop a sound, so false starts one. Without
// an AudioManager nothing happens.
void playSound(const char* name) {
    if (AudioManager::instance) AudioManager::instance->Play(name, false);
}

Gameplay* controller() { return Gameplay::Current.get(); }

// Dereferences both pointers untested, so a caller must know that they exist: checkForRayCast
// tests them before each scan, DropItem before its own use.
UiManager& ui() { return *Gameplay::Current->gameplayInterface(); }

// A tap that used up its target hides the button at once, before the next scan finds what is there now.
void hideSpentAction(const engine::Ref<engine::Button>& button) { UiManager::showButton(button, false); }

void redCrossHair() { Gameplay::Current->RedCrossHair(); }
void whiteCrossHair() { Gameplay::Current->WhiteCrossHair(); }

// The actions that need no object are made once and shared by every binding.
const std::function<void()>& shadowPuzzleSound() {
    static const std::function<void()> action = [] { playSound(PlayerInteractionWithItems::ShadowPuzzleSound); };
    return action;
}
const std::function<void()>& mirrorDialogue() {
    static const std::function<void()> action = [] { playSound(PlayerInteractionWithItems::MirrorDialogueSound); };
    return action;
}
const std::function<void()>& switchScene() {
    static const std::function<void()> action = [] {
        // The static action outlives a scene, so it looks the controller up on each tap instead of
        // capturing one.
        if (Gameplay* gameplay = controller()) gameplay->SwitchScene();
    };
    return action;
}
} // namespace

void PlayerInteractionWithItems::reflect(engine::TypeBuilder<PlayerInteractionWithItems>& t) {
    t.base<engine::Component>();
    t.field("CheckingRoutineWait", &PlayerInteractionWithItems::CheckingRoutineWait);
    t.field("objectUnderView", &PlayerInteractionWithItems::objectUnderView);
    t.field("interactableItem", &PlayerInteractionWithItems::interactableItem);
    t.field("itemCollector", &PlayerInteractionWithItems::itemCollector);
    t.field("items", &PlayerInteractionWithItems::items);
    t.property<bool>(
        "itemInHand", [](const PlayerInteractionWithItems& s) { return s.itemInHand(); },
        [](PlayerInteractionWithItems& s, bool v) { s.itemInHand(v); });
    t.field("layerContainingObjects", &PlayerInteractionWithItems::layerContainingObjects);
    t.field("viewDistance", &PlayerInteractionWithItems::viewDistance);
    t.method("ItemInHand", &PlayerInteractionWithItems::ItemInHand);
}

// A set bit lets the ray strike that layer. With bits 1 and 2 cleared the mask is ~(2 | 4) =
// 0xFFFFFFF9.
PlayerInteractionWithItems::PlayerInteractionWithItems() : layerContainingObjects(DefaultLayers) {}

void PlayerInteractionWithItems::onEnable() {
    // Replaces the scene's viewDistance while the tutorial is unfinished. Once it is finished, the
    // routine sets the play distance before each scan, so the scene's value is not used for
    // scanning then either.
    if (!PreferenceHandler::isTutorialCompleted()) viewDistance = TutorialViewDistance;
    // Disabling the component alone leaves its routine running; one routine per activation.
    stopCoroutine(routine_);
    routine_ = startCoroutine(checkForRayCast());
}

engine::Routine PlayerInteractionWithItems::checkForRayCast() {
    while (true) {
        // Waiting comes first, so the continue below also passes through it and a scene without an
        // interface is tried again at the normal pace, not in a tight loop. The interval is read
        // anew on each pass.
        co_await engine::wait(CheckingRoutineWait);
        // Tested on each pass, so finishing the tutorial in mid-scene lengthens the ray from 3.2
        // to 3.5 at the next scan.
        if (PreferenceHandler::isTutorialCompleted()) viewDistance = PlayViewDistance;
        if (!controller() || !controller()->gameplayInterface()) {
            reportMissingInterface();
            continue;
        }
        // The order matters. For a door one unit away, the item check finds no kind it knows,
        // hides OpenDoors and turns the crosshair white; the door check then shows the button and
        // turns it red; the mirror check leaves both alone. With the first two swapped, the door's
        // button would be hidden again in the same frame.
        CheckWithRaycast();
        CheckDoorWithRaycast();
        CheckMirror();
    }
}

void PlayerInteractionWithItems::reportMissingInterface() {
    // The flag is not reset, so each component logs this once and not on every pass, which would
    // be about ten times a second at the default wait.
    if (reportedMissingInterface_) return;
    reportedMissingInterface_ = true;
    engine::Log::errorf("\"", gameObject().name(),
                        "\" PlayerInteractionWithItems: no GameManager with a uiManager in this scene; nothing is scanned");
}

engine::Ray PlayerInteractionWithItems::GetViewFromCamera() const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return engine::Ray();
    const engine::World& w = world();
    // The size is read on each cast, so the ray stays centred when the screen changes: 1920 by
    // 1080 gives (960, 540).
    return camera->screenPointToRay(
        {static_cast<float>(w.screenWidth()) * 0.5f, static_cast<float>(w.screenHeight()) * 0.5f});
}

bool PlayerInteractionWithItems::castView(float length, engine::GameObject*& hitObject) const {
    engine::Ray ray = GetViewFromCamera();
    // A zero direction means there is no main camera. The length test covers the door check, which
    // subtracts 1.8 from viewDistance: 1.5 would give about -0.3 and counts as a miss. Written
    // this way round, it rejects NaN too.
    if (ray.direction == engine::Vector3::zero() || !(length > 0.0f)) return false;
    engine::RaycastHit hit;
    if (!world().system<engine::PhysicsWorld>().raycast(ray, hit, length, layerContainingObjects)) return false;
    // Written only on a hit, so callers may use it only after true is returned.
    hitObject = &hit.transform->gameObject();
    return true;
}

bool PlayerInteractionWithItems::IsCollectableItem(const engine::GameObject& object) {
    return object.getComponent<ItemCollector>() != nullptr;
}

bool PlayerInteractionWithItems::IsPuzzleItem(const engine::GameObject& object) {
    return object.getComponent<PuzzleEntry>() != nullptr;
}

bool PlayerInteractionWithItems::IsPlacerItem(const engine::GameObject& object) {
    return object.getComponent<ItemPlacer>() != nullptr;
}

// --- item check ---

void PlayerInteractionWithItems::CheckWithRaycast() {
    engine::GameObject* hit = nullptr;
    // OpenDoors is not touched on a miss: the door check casts a shorter ray along the same line,
    // misses too and hides it.
    if (!castView(viewDistance, hit)) {
        UiManager& buttons = ui();
        UiManager::showButton(buttons.ItemPick, false);
        UiManager::showButton(buttons.ItemPlace, false);
        whiteCrossHair();
        return;
    }
    objectUnderView = hit;
    // An object carrying several of these components gets only the first match: a puzzle that is
    // also a collector opens as a puzzle and cannot be picked up here.
    if (IsPuzzleItem(*hit))
        onPuzzleInView(*hit);
    else if (auto* collector = hit->getComponent<ItemCollector>())
        onCollectorInView(*collector);
    else if (auto* placer = hit->getComponent<ItemPlacer>())
        onPlacerInView(*placer);
    else if (auto* drawer = hit->getComponent<InteractableDrawer>())
        onDrawerInView(*drawer);
    else if (!onMirrorPlacerInView(*hit))
        onNothingUsableInView();
}

void PlayerInteractionWithItems::onPuzzleInView(engine::GameObject& object) {
    PuzzleEntry* entry = object.getComponent<PuzzleEntry>();
    // PuzzleEntry does not derive from engine::Component, so the reference holds the component
    // side of the object and the tap casts back to the interface. An entry that is no component
    // gives null here, and its tap does nothing.
    puzzleItem = dynamic_cast<engine::Component*>(entry);
    engine::Ref<PlayerInteractionWithItems> self(this);
    UiManager::bindButton(ui().ItemPick, [self] {
        if (!self || !self->puzzleItem) return;
        hideSpentAction(ui().ItemPick);
        if (auto* puzzle = dynamic_cast<PuzzleEntry*>(self->puzzleItem.get())) puzzle->StartPuzzle();
    });
    if (object.name() == ShadowPuzzleName) {
        engine::Log::info("Shadow Puzzle");
        // Added to the action bound above, so one tap both opens the puzzle and plays the sound.
        UiManager::addAction(ui().ItemPick, shadowPuzzleSound());
    }
    redCrossHair();
    ui().offerAction(ui().ItemPick, entry->action());
}

void PlayerInteractionWithItems::onCollectorInView(ItemCollector& collector) {
    // DropItem reads this reference too when the pick completes, to tie the drop button to the
    // item.
    itemCollector = &collector;
    engine::Ref<PlayerInteractionWithItems> self(this);
    UiManager::bindButton(ui().ItemPick, [self] {
        if (!self || !self->itemCollector) return;
        // The item is on its way to the hand: nothing is left to take.
        hideSpentAction(ui().ItemPick);
        self->itemCollector->onItemPick();
    });
    redCrossHair();
    ui().offerAction(ui().ItemPick, GameAction::Take);
}

void PlayerInteractionWithItems::onPlacerInView(ItemPlacer& placer) {
    itemPlacer = &placer;
    engine::Ref<PlayerInteractionWithItems> self(this);
    UiManager& buttons = ui();
    // Asked again on each scan, so a change of items turns Look into Place, or back, at the next
    // scan that sees the placer.
    if (placer.CheckDepenDancy(items)) {
        UiManager::clearButton(buttons.ItemPlace);
        buttons.offerAction(buttons.ItemPlace, GameAction::Place);
        redCrossHair();
        UiManager::addAction(buttons.ItemPlace, [self] {
            if (!self || !self->itemPlacer) return;
            hideSpentAction(ui().ItemPlace);
            self->itemPlacer->PlaceItem();
        });
        return;
    }
    // An action left from an earlier placer reads itemPlacer at tap time and would now act on this
    // one, which refused the held kind. So the button is cleared as well as hidden.
    UiManager::clearButton(buttons.ItemPlace);
    UiManager::showButton(buttons.ItemPlace, false);
    UiManager::clearButton(buttons.ItemPick);
    UiManager::addAction(buttons.ItemPick, [self] {
        if (!self || !self->itemPlacer) return;
        ItemPlacer& shown = *self->itemPlacer;
        // Started on the placer, so the tool tip's routine belongs to it and not to the scanner.
        shown.startCoroutine(shown.ShowToolTip());
    });
    // The pick button is the only way to the tool tip telling the player what this placer needs.
    buttons.offerAction(buttons.ItemPick, GameAction::Look);
}

void PlayerInteractionWithItems::onDrawerInView(InteractableDrawer& drawer) {
    DrawyerInteraction = &drawer;
    engine::Ref<PlayerInteractionWithItems> self(this);
    UiManager::bindButton(ui().OpenDoors, [self] {
        if (self && self->DrawyerInteraction) self->DrawyerInteraction->OnInteraction();
    });
    redCrossHair();
    // The button is not hidden on a tap, since a drawer can be used again; its label follows
    // isDoorOpen at the next scan.
    ui().offerAction(ui().OpenDoors, drawer.isDoorOpen ? GameAction::Close : GameAction::Open);
}

// True means the object has been dealt with, even when nothing was offered. False sends
// CheckWithRaycast on to onNothingUsableInView.
bool PlayerInteractionWithItems::onMirrorPlacerInView(engine::GameObject& object) {
    if (StaticManager::Instance().isRealWorld) return false;
    auto* placer = object.getComponent<PaintSlot>();
    // Every kind, None included, is at most the torch's value: the test only keeps out values no item has.
    if (!placer || static_cast<int>(items) > static_cast<int>(Items::Torch)) return false;
    mirrorPlacer = placer;
    // A slot that already holds a painting offers no placing, so any buttons left from the
    // previous object are hidden.
    if (placer->holdsPaint()) {
        onNothingUsableInView();
        return true;
    }
    engine::Ref<PlayerInteractionWithItems> self(this);
    UiManager::bindButton(ui().OpenDoors, [self] {
        if (!self || !self->mirrorPlacer) return;
        hideSpentAction(ui().OpenDoors);
        // Passes the kind held at the tap, which may differ from the one tested when the button
        // was bound.
        self->mirrorPlacer->SetPlacerItem(self->items);
    });
    redCrossHair();
    ui().offerAction(ui().OpenDoors, GameAction::Place);
    return true;
}

// SceneSwitch and mirrorInteract are left to the door and mirror checks, which decide them later
// in the same scan.
void PlayerInteractionWithItems::onNothingUsableInView() {
    UiManager& buttons = ui();
    UiManager::showButton(buttons.ItemPlace, false);
    UiManager::showButton(buttons.ItemPick, false);
    UiManager::showButton(buttons.OpenDoors, false);
    whiteCrossHair();
}

// --- door check ---

void PlayerInteractionWithItems::CheckDoorWithRaycast() {
    engine::GameObject* hit = nullptr;
    // The reach is 3.2 - 1.8 = 1.4 in the tutorial and 3.5 - 1.8 = 1.7 after it. A drawer or paint
    // slot 2.5 away is seen by the item check but missed here, which hides OpenDoors again, so
    // those too are used only from door reach.
    if (!castView(viewDistance - DoorReachShortfall, hit)) {
        UiManager& buttons = ui();
        UiManager::showButton(buttons.OpenDoors, false);
        whiteCrossHair();
        UiManager::showButton(buttons.SceneSwitch, false);
        UiManager::showButton(buttons.mirrorInteract, false);
        return;
    }
    objectUnderView = hit;
    if (auto* door = hit->getComponent<DoorManual>()) {
        DoorInteraction = door;
        engine::Ref<PlayerInteractionWithItems> self(this);
        UiManager::bindButton(ui().OpenDoors, [self] {
            if (self && self->DoorInteraction) self->DoorInteraction->OpenOrCloseDoorPlayer();
        });
        redCrossHair();
        ui().offerAction(ui().OpenDoors, door->isOpen ? GameAction::Close : GameAction::Open);
    } else if (hit->name() == MirrorInteractName) {
        onMirrorInteractInView();
    } else {
        // Whatever the item check offered for this object stays; a talk from an earlier look does not.
        UiManager::showButton(ui().mirrorInteract, false);
    }
}

void PlayerInteractionWithItems::onMirrorInteractInView() {
    engine::Ref<PlayerInteractionWithItems> self(this);
    UiManager::bindButton(ui().mirrorInteract, mirrorDialogue());
    // The dialogue starts once: the object then no longer stops the view ray.
    UiManager::addAction(ui().mirrorInteract, [self] {
        // Read at tap time, and each of the three checks overwrites it on a hit, so it names what
        // the latest successful cast struck.
        if (!self || !self->objectUnderView) return;
        if (auto* collider = self->objectUnderView->getComponent<engine::Collider>()) collider->setEnabled(false);
        hideSpentAction(ui().mirrorInteract);
    });
    redCrossHair();
    ui().offerAction(ui().mirrorInteract, GameAction::Talk);
}

// --- mirror check ---

void PlayerInteractionWithItems::CheckMirror() {
    engine::GameObject* hit = nullptr;
    if (!castView(viewDistance, hit)) {
        whiteCrossHair();
        UiManager::showButton(ui().SceneSwitch, false);
        UiManager::showButton(ui().mirrorInteract, false);
        return;
    }
    objectUnderView = hit;
    // For other objects only SceneSwitch is hidden; the crosshair and the talk button keep what
    // the door check left.
    if (hit->name() != MirrorName) {
        UiManager::showButton(ui().SceneSwitch, false);
        return;
    }
    UiManager::bindButton(ui().SceneSwitch, switchScene());
    redCrossHair();
    // While a crossing runs the mirror is still in view, but a second tap could only be refused.
    const Gameplay* gameplay = controller();
    if (gameplay && gameplay->crossingUnderWay()) UiManager::showButton(ui().SceneSwitch, false);
    else ui().offerAction(ui().SceneSwitch, GameAction::Cross);
}

// --- the hand ---

void PlayerInteractionWithItems::ItemInHand() {
    DropItem();
    // Set even when DropItem returned early for want of an interface.
    itemInHand_ = true;
    if (auto* hand = getComponent<PlayerInHandItems>()) hand->EnableHandItem();
}

void PlayerInteractionWithItems::DropItem() {
    engine::Log::info("DropItem");
    // The item calls in from outside the scan, so the test in checkForRayCast does not cover this
    // path and ui() needs its own.
    if (!controller() || !controller()->gameplayInterface()) return;
    // Tied to the item seen now, not to whatever the scanner sees when the button is tapped.
    engine::Ref<ItemCollector> item = itemCollector;
    UiManager::addAction(ui().ItemDrop, [item] {
        if (item) item->onItemDrop();
    });
    UiManager::showButton(ui().ItemDrop, true);
}
