#pragma once
// The interaction scanner on the player: every CheckingRoutineWait seconds of game time it casts three
// view rays through the centre of the screen (item, door, mirror, in that order, within one frame) and
// from what they strike decides which gameplay action buttons show, what a tap on each does, and whether
// the crosshair is red or white. The player never taps the world: every interaction is a button tap
// while the object is in view.
//
// Bound actions read the "last seen" references below when tapped, not when bound; the drop binding is
// the one exception and holds the item seen at the moment a pick completes.
#include <cstdint>
#include <string>

#include "engine/core/Object.hpp"
#include "engine/core/Ray.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"
#include "game/flow/Items.hpp"
#include "game/flow/UiManager.hpp"

class Item;
class ItemCollector;
class ItemPlacer;
class InteractableDrawer;
class PaintSlot;
class DoorManual;
namespace engine {
class Button;
}

// What a puzzle object offers the scanner: tapping the pick button while it is in view opens its close-up.
// The puzzle entry component implements this next to engine::Component; the scanner finds it on the hit
// object alone (not its parents or children), like every other kind it looks for. The pick button says
// the entry's action while it is bound to the entry.
class PuzzleEntry {
public:
    virtual ~PuzzleEntry() = default;
    virtual void StartPuzzle() = 0;
    virtual GameAction action() const { return GameAction::Use; }
};

class PlayerInteractionWithItems : public engine::Component {
public:
    // The sounds the scanner's own actions play.
    static constexpr const char* ShadowPuzzleSound = "Detective mirror direction";
    static constexpr const char* MirrorDialogueSound = "MirrorDialogue";
    // Ray lengths during the level's tutorial and after it; the door reach is this much shorter.
    static constexpr float TutorialViewDistance = 3.2f;
    static constexpr float PlayViewDistance = 3.5f;
    static constexpr float DoorReachShortfall = 1.8f;

    float CheckingRoutineWait = 0.1f;
    engine::Ref<engine::GameObject> objectUnderView;
    engine::Ref<Item> interactableItem;
    engine::Ref<ItemCollector> itemCollector;
    Items items = Items::None;
    engine::LayerMask layerContainingObjects;
    float viewDistance = 1.5f;

    PlayerInteractionWithItems();

    bool itemInHand() const { return itemInHand_; }
    void itemInHand(bool value) { itemInHand_ = value; }

    void onEnable() override;

    // A ray from the main camera through the centre of the screen; all zero (hitting nothing) without one.
    engine::Ray GetViewFromCamera() const;
    // A carryable item calls this once it has flown into the hand.
    void ItemInHand();

    static bool IsCollectableItem(const engine::GameObject& object);
    static bool IsPuzzleItem(const engine::GameObject& object);
    static bool IsPlacerItem(const engine::GameObject& object);

    // One scan: the three checks back to back.
    void CheckWithRaycast();
    void CheckDoorWithRaycast();
    void CheckMirror();

    static void reflect(engine::TypeBuilder<PlayerInteractionWithItems>& t);

private:
    engine::Routine checkForRayCast();
    void DropItem();
    bool castView(float length, engine::GameObject*& hitObject) const;

    // Item check rows, in the order they are tried.
    void onPuzzleInView(engine::GameObject& object);
    void onCollectorInView(ItemCollector& collector);
    void onPlacerInView(ItemPlacer& placer);
    void onDrawerInView(InteractableDrawer& drawer);
    bool onMirrorPlacerInView(engine::GameObject& object);
    void onNothingUsableInView();
    void onMirrorInteractInView();
    void reportMissingInterface();

    engine::Ref<engine::Component> puzzleItem; // the component implementing PuzzleEntry
    engine::Ref<InteractableDrawer> DrawyerInteraction;
    engine::Ref<PaintSlot> mirrorPlacer;
    engine::Ref<DoorManual> DoorInteraction;
    engine::Ref<ItemPlacer> itemPlacer;
    bool itemInHand_ = false;
    engine::Coroutine routine_;
    bool reportedMissingInterface_ = false;
};
