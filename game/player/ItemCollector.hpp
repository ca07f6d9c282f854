#pragma once
// A carryable item (a paint or the torch). A pick parents it to the hand anchor and flies it into place;
// a drop throws it forward out of the hand, to fall and roll under physics. The shared world state keeps
// where it came to rest in each world and what is in the hand, so the next world scene can rebuild both.
//
// The item object carries a box collider and a rigid body: carried, the collider is a trigger and the body
// kinematic; free, the collider is solid and the body dynamic.
#include "engine/core/Event.hpp"
#include "engine/core/Vector.hpp"
#include "engine/scene/EventList.hpp"
#include "engine/tween/Tween.hpp"
#include "game/player/DependentItems.hpp"
#include "game/player/Item.hpp"

class PlayerInteractionWithItems;

class ItemCollector : public Item {
public:
    // Carried items live on this layer; the scanner's mask decides whether it sees them.
    static constexpr int CarriedLayer = 9;
    // The pick flies the item in this long after the tap; the drop records where it rests this long after.
    static constexpr float SetItemDelay = 0.2f;
    static constexpr float AssignItemPosDelay = 0.7f;
    // The throw aims at the point this far in front of the camera through the centre of the screen.
    static constexpr float ThrowTargetDepth = 10.0f;

    DependentItems HandItemInfo;
    engine::Ref<PlayerInteractionWithItems> InteractionView;
    engine::Ref<engine::Transform> PickParent;
    engine::Vector3 PickScale{1, 1, 1};
    engine::Vector3 DropScale{1, 1, 1};
    engine::Vector3 PickRotation;
    engine::Vector3 PickPosition;
    float PickTime = 0.5f;
    float throwForce = 400.0f;
    engine::EventList OnItemPick;

    // Takes the scanner of the gameplay controller's player.
    void start() override;

    void onItemPick() override;
    void onItemDrop() override;

    // Delayed steps of the pick and of the drop, invoked by name.
    void setItem();
    void AssignItemPos();

    void MoveObject(engine::Vector3 position);
    void ScaleObject(engine::Vector3 scale);
    void RotateObject(engine::Vector3 angles);
    // The fly-to-hand motion has ended: the item is in the hand.
    void OntweenComplete();

    // From the start of a pick to the start of a drop.
    bool carried() const { return isPicked; }

    static void reflect(engine::TypeBuilder<ItemCollector>& t);

private:
    void takeScanner();
    PlayerInteractionWithItems* scanner();
    void setCarriedPhysics(bool carried);
    void throwForward();

    bool isPicked = false;
    engine::Tween flight_;
};
