/*
 * Starts timed activation lists for two moments in an item's life, being picked and being dropped.
 * Each moment has an enable and a disable list with their own delays, all checked once in awake.
 * The pick and drop hooks are virtual: ItemCollector overrides them and calls these versions from
 * inside its own sequence, so the lists run as one step of a larger pick or drop.
 */
#include "game/player/Item.hpp"

#include "game/player/TimedActivation.hpp"

void Item::reflect(engine::TypeBuilder<Item>& t) {
    t.base<engine::Component>();
    t.field("items", &Item::items);
    t.field("objectsToEnableOnPick", &Item::objectsToEnableOnPick);
    t.field("objectsToDisableOnPick", &Item::objectsToDisableOnPick);
    t.field("objectsEnableTimeOnPick", &Item::objectsEnableTimeOnPick);
    t.field("objectsDisableTimeOnPick", &Item::objectsDisableTimeOnPick);
    t.field("objectsToEnableOnDrop", &Item::objectsToEnableOnDrop);
    t.field("objectsToDisableOnDrop", &Item::objectsToDisableOnDrop);
    t.field("objectsEnableTimeOnDrop", &Item::objectsEnableTimeOnDrop);
    t.field("objectsDisableTimeOnDrop", &Item::objectsDisableTimeOnDrop);
    // A pointer to a virtual method still dispatches on the object, so calling this entry on a
    // derived item runs its override.
    t.method("onItemPick", &Item::onItemPick);
    t.method("onItemDrop", &Item::onItemDrop);
    t.method("ActivationObjectsOnPick", &Item::ActivationObjectsOnPick);
    t.method("DeActivationObjectsOnPick", &Item::DeActivationObjectsOnPick);
    t.method("ActivationObjectsOnDrop", &Item::ActivationObjectsOnDrop);
    t.method("DeActivationObjectsOnDrop", &Item::DeActivationObjectsOnDrop);
}

// ItemCollector does not override awake, so its lists are checked here too. A derived class that
// adds its own awake must call this one to keep the check.
void Item::awake() {
    TimedActivation::CheckLists(*this, "objectsToEnableOnPick", objectsToEnableOnPick, "objectsEnableTimeOnPick",
                                objectsEnableTimeOnPick);
    TimedActivation::CheckLists(*this, "objectsToDisableOnPick", objectsToDisableOnPick, "objectsDisableTimeOnPick",
                                objectsDisableTimeOnPick);
    TimedActivation::CheckLists(*this, "objectsToEnableOnDrop", objectsToEnableOnDrop, "objectsEnableTimeOnDrop",
                                objectsEnableTimeOnDrop);
    TimedActivation::CheckLists(*this, "objectsToDisableOnDrop", objectsToDisableOnDrop, "objectsDisableTimeOnDrop",
                                objectsDisableTimeOnDrop);
}

// Keeps no picked state: every call starts both lists again. ItemCollector guards against repeats
// with isPicked before it gets here.
void Item::onItemPick() {
    ActivationObjectsOnPick();
    DeActivationObjectsOnPick();
}

void Item::onItemDrop() {
    ActivationObjectsOnDrop();
    DeActivationObjectsOnDrop();
}

// This and the three methods below are also registered singly, so one list can be run without its
// partner and without picking or dropping the item.
void Item::ActivationObjectsOnPick() {
    TimedActivation::Activate(*this, objectsToEnableOnPick, objectsEnableTimeOnPick, true);
}

void Item::DeActivationObjectsOnPick() {
    TimedActivation::Activate(*this, objectsToDisableOnPick, objectsDisableTimeOnPick, false);
}

void Item::ActivationObjectsOnDrop() {
    TimedActivation::Activate(*this, objectsToEnableOnDrop, objectsEnableTimeOnDrop, true);
}

void Item::DeActivationObjectsOnDrop() {
    TimedActivation::Activate(*this, objectsToDisableOnDrop, objectsDisableTimeOnDrop, false);
}

engine::Routine Item::ObjectManipulation(engine::Ref<engine::GameObject> object, float delay, bool enable) {
    return TimedActivation::ObjectManipulation(std::move(object), delay, enable);
}
