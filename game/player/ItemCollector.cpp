#include "game/player/ItemCollector.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/World.hpp"
#include "engine/tween/Tween.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"
#include "game/player/PlayerInteractionWithItems.hpp"
#include "game/services/GAHandler.hpp"

namespace {
constexpr const char* TorchPickEvent = "Gameplay:Puzzle:ShadowPuzzle:TorchPick";
constexpr const char* TorchDropEvent = "Gameplay:Puzzle:ShadowPuzzle:TorchDrop";

engine::Ref<engine::Button> dropButton() {
    UiManager* ui = Gameplay::Current ? Gameplay::Current->gameplayInterface() : nullptr;
    return ui ? ui->ItemDrop : engine::Ref<engine::Button>{};
}

std::vector<ItemsDetails>& currentWorldRecords() {
    StaticManager& world = StaticManager::Instance();
    return world.isRealWorld ? world.itemsDetailsInRealWorld : world.itemsDetailsInMirrorWorld;
}

std::vector<DroppedItemEntry>& currentWorldDropped() {
    StaticManager& world = StaticManager::Instance();
    return world.isRealWorld ? world.InRealWorld : world.InMirrorWorld;
}

void forgetRecordsOf(Items kind) {
    auto& records = currentWorldRecords();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [kind](const ItemsDetails& r) { return r.ItemName == kind; }),
                  records.end());
}
} // namespace

void ItemCollector::reflect(engine::TypeBuilder<ItemCollector>& t) {
    t.base<Item>();
    t.field("HandItemInfo", &ItemCollector::HandItemInfo);
    t.field("InteractionView", &ItemCollector::InteractionView);
    t.field("PickParent", &ItemCollector::PickParent);
    t.field("PickScale", &ItemCollector::PickScale);
    t.field("DropScale", &ItemCollector::DropScale);
    t.field("PickRotation", &ItemCollector::PickRotation);
    t.field("PickPosition", &ItemCollector::PickPosition);
    t.field("PickTime", &ItemCollector::PickTime);
    t.field("throwForce", &ItemCollector::throwForce);
    t.field("OnItemPick", &ItemCollector::OnItemPick);
    t.method("onItemPick", &ItemCollector::onItemPick);
    t.method("onItemDrop", &ItemCollector::onItemDrop);
    t.method("setItem", &ItemCollector::setItem);
    t.method("AssignItemPos", &ItemCollector::AssignItemPos);
    t.method("OntweenComplete", &ItemCollector::OntweenComplete);
}

void ItemCollector::start() { takeScanner(); }

void ItemCollector::takeScanner() {
    engine::GameObject* player = Gameplay::Current ? Gameplay::Current->playerObject() : nullptr;
    if (!player) return;
    if (auto* scanner = player->getComponent<PlayerInteractionWithItems>())
        InteractionView = scanner;
}

PlayerInteractionWithItems* ItemCollector::scanner() {
    // The restore of a freshly loaded world may pick an item before the item's own start has run.
    if (!InteractionView) takeScanner();
    return InteractionView.get();
}

void ItemCollector::onItemPick() {
    if (isPicked) return;
    gameObject().setLayer(CarriedLayer);
    setCarriedPhysics(true);
    PlayerInteractionWithItems* view = scanner();
    if (view && view->itemInHand()) {
        // One item at a time: the one held is thrown out of the hand before this one is taken.
        view->itemInHand(false);
        if (auto drop = dropButton()) drop->onClick.invoke();
    }
    transform().setParent(PickParent.get(), true);
    Item::onItemPick();
    if (view) view->items = items;
    if (items == Items::Torch) GAHandler::LogDesignEvent(TorchPickEvent);
    isPicked = true;
    invoke("setItem", SetItemDelay);
}

void ItemCollector::setItem() {
    // Dropped before its flight began (the drop button shows at once after a crossing): flying the free
    // item in would carry it off to the hand pose in world space, re-arm the drop button and forget the drop.
    if (!isPicked) return;
    engine::Ref<ItemCollector> self(this);
    // Two kinds of tween, since a second value tween on the same object would replace the first.
    flight_ = engine::Tween::value(gameObject(), transform().localPosition(), PickPosition, PickTime)
                  .setEase(engine::Ease::Linear)
                  .setOnUpdate([self](engine::Vector3 p) {
                      if (self) self->MoveObject(p);
                  })
                  .setOnComplete([self] {
                      if (self) self->OntweenComplete();
                  });
    engine::Tween::scale(gameObject(), PickScale, PickTime)
        .setEase(engine::Ease::Linear)
        .setOnUpdate([self](engine::Vector3 s) {
            if (self) self->ScaleObject(s);
        });
    forgetRecordsOf(items);
    auto& dropped = currentWorldDropped();
    dropped.erase(std::remove_if(dropped.begin(), dropped.end(),
                                 [this](const DroppedItemEntry& e) { return e.item == this; }),
                  dropped.end());
}

void ItemCollector::MoveObject(engine::Vector3 position) { transform().setLocalPosition(position); }

void ItemCollector::ScaleObject(engine::Vector3 scale) { transform().setLocalScale(scale); }

void ItemCollector::RotateObject(engine::Vector3 angles) { transform().setLocalEulerAngles(angles); }

void ItemCollector::OntweenComplete() {
    // The rotation is not flown: it snaps once the item is in place.
    transform().setLocalEulerAngles(PickRotation);
    OnItemPick.invoke();
    StaticManager::Instance().items = items;
    if (PlayerInteractionWithItems* view = scanner()) view->ItemInHand();
}

void ItemCollector::onItemDrop() {
    if (!isPicked) return;
    // A drop during the flight (possible right after a crossing, when the drop button shows at once)
    // ends the flight: otherwise it would go on moving the free item and re-arm the drop button. A drop
    // before the flight began is met in setItem.
    flight_.cancel();
    gameObject().setLayer(CarriedLayer);
    transform().setParent(nullptr, true);
    engine::Tween::scale(gameObject(), DropScale, PickTime);
    Item::onItemDrop();
    setCarriedPhysics(false);
    throwForward();
    if (auto drop = dropButton()) {
        UiManager::showButton(drop, false);
        UiManager::clearButton(drop);
    }
    isPicked = false;
    currentWorldDropped().push_back(DroppedItemEntry{engine::Ref<ItemCollector>(this), items});
    StaticManager& world = StaticManager::Instance();
    if (items == Items::Torch && !world.isTorchPlaced) GAHandler::LogDesignEvent(TorchDropEvent);
    world.items = Items::None;
    invoke("AssignItemPos", AssignItemPosDelay);
}

void ItemCollector::AssignItemPos() {
    forgetRecordsOf(items);
    ItemsDetails record;
    record.ItemName = items;
    record.position = transform().localPosition();
    record.rotation = transform().rotation();
    if (StaticManager::Instance().isRealWorld) engine::Log::infof(toString(items), "    ", record.position);
    currentWorldRecords().push_back(record);
}

void ItemCollector::setCarriedPhysics(bool carried) {
    if (auto* box = getComponent<engine::BoxCollider>()) box->setIsTrigger(carried);
    if (auto* body = getComponent<engine::Rigidbody>()) body->setIsKinematic(carried);
}

void ItemCollector::throwForward() {
    auto* body = getComponent<engine::Rigidbody>();
    engine::Camera* camera = engine::Camera::main();
    if (!body || !camera) return;
    const engine::World& w = world();
    engine::Vector3 centre(static_cast<float>(w.screenWidth()) * 0.5f, static_cast<float>(w.screenHeight()) * 0.5f,
                           ThrowTargetDepth);
    engine::Vector3 direction = (camera->screenToWorldPoint(centre) - transform().position()).normalized();
    // Scaled by the frame time as the throw always has been: a slower frame rate throws harder.
    body->addForce(direction * throwForce * engine::Time::deltaTime(), engine::ForceMode::VelocityChange);
}
