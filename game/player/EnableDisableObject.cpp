/*
 * Hands two object lists, each with its own delay list, to TimedActivation: one to switch objects
 * on, one to switch them off. The lists are checked in awake and run once from start, and both
 * runs are registered by name so they can be called again later.
 */
#include "game/player/EnableDisableObject.hpp"

#include "game/player/TimedActivation.hpp"

void EnableDisableObject::reflect(engine::TypeBuilder<EnableDisableObject>& t) {
    t.base<engine::Component>();
    t.field("objectsToEnable", &EnableDisableObject::objectsToEnable);
    t.field("objectsToDisable", &EnableDisableObject::objectsToDisable);
    t.field("objectsEnableTime", &EnableDisableObject::objectsEnableTime);
    t.field("objectsDisableTime", &EnableDisableObject::objectsDisableTime);
    t.method("ActivationObjects", &EnableDisableObject::ActivationObjects);
    t.method("DeActivationObjects", &EnableDisableObject::DeActivationObjects);
}

void EnableDisableObject::awake() {
    // The quoted names match those given in reflect, so a report points at the field to correct.
    // Each object needs a delay in the list paired with it.
    TimedActivation::CheckLists(*this, "objectsToEnable", objectsToEnable, "objectsEnableTime", objectsEnableTime);
    TimedActivation::CheckLists(*this, "objectsToDisable", objectsToDisable, "objectsDisableTime", objectsDisableTime);
}

void EnableDisableObject::start() {
    ActivationObjects();
    DeActivationObjects();
}

void EnableDisableObject::ActivationObjects() {
    TimedActivation::Activate(*this, objectsToEnable, objectsEnableTime, true);
}

void EnableDisableObject::DeActivationObjects() {
    TimedActivation::Activate(*this, objectsToDisable, objectsDisableTime, false);
}

// The two list methods above pass their lists straight to TimedActivation and do not call this
// wrapper.
engine::Routine EnableDisableObject::ObjectManipulation(engine::Ref<engine::GameObject> object, float delay,
                                                        bool enable) {
    return TimedActivation::ObjectManipulation(std::move(object), delay, enable);
}
