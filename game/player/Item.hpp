#pragma once
// The base of interactable items: the item's kind and its four timed activation lists, run when the
// item is picked and when it is dropped (enable list first, then disable list).
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"
#include "game/flow/Items.hpp"

class Item : public engine::Component {
public:
    Items items = Items::None;
    std::vector<engine::Ref<engine::GameObject>> objectsToEnableOnPick;
    std::vector<engine::Ref<engine::GameObject>> objectsToDisableOnPick;
    std::vector<float> objectsEnableTimeOnPick;
    std::vector<float> objectsDisableTimeOnPick;
    std::vector<engine::Ref<engine::GameObject>> objectsToEnableOnDrop;
    std::vector<engine::Ref<engine::GameObject>> objectsToDisableOnDrop;
    std::vector<float> objectsEnableTimeOnDrop;
    std::vector<float> objectsDisableTimeOnDrop;

    // Reports activation lists whose delay list is too short.
    void awake() override;

    virtual void onItemPick();
    virtual void onItemDrop();

    void ActivationObjectsOnPick();
    void DeActivationObjectsOnPick();
    void ActivationObjectsOnDrop();
    void DeActivationObjectsOnDrop();

    // The per-entry routine of the lists.
    engine::Routine ObjectManipulation(engine::Ref<engine::GameObject> object, float delay, bool enable);

    static void reflect(engine::TypeBuilder<Item>& t);
};
