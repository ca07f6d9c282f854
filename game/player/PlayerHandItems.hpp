#pragma once
// A second hand holder the player rig may carry. Nothing gives it an item, so its ItemInHand has nothing
// to bind unless a scene event supplies one; a collider tagged "ItemsCollect" leaving its trigger clears it.
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/scene/Component.hpp"
#include "game/flow/Items.hpp"

class ItemCollector;

class PlayerHandItems : public engine::Component {
public:
    static constexpr const char* ItemsCollectTag = "ItemsCollect";

    engine::Ref<engine::Transform> TempItemHolder;
    Items items = Items::None;

    bool itemInHand() const { return itemInHand_; }
    void itemInHand(bool value) { itemInHand_ = value; }

    void ItemInHand();
    void onTriggerExit(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<PlayerHandItems>& t);

private:
    engine::RaycastHit hit;
    engine::Ref<ItemCollector> itemCollector;
    bool itemInHand_ = false;
};
