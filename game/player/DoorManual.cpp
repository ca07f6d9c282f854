/*
 * Opens and closes a door or cabinet of one or two leaves by tweening its pivots, and keeps
 * colliders and dependent objects in step. OpenOrCloseDoorPlayer chooses between closing, rattling
 * and opening from isOpen and isLocked. OpenDoor and CloseDoor each set isOpen at once, start the
 * tweens, switch the colliders and pass their own object lists to RunLists. start has to run
 * before the first close, because it records the rotations that CloseDoor returns to.
 */
#include "game/player/DoorManual.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/tween/Tween.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/player/OppositeSideDoorOpen.hpp"
#include "game/player/TimedActivation.hpp"

void DoorManual::reflect(engine::TypeBuilder<DoorManual>& t) {
    t.base<engine::Component>();
    t.field("doorOpenTime", &DoorManual::doorOpenTime);
    t.field("doorCloseTime", &DoorManual::doorCloseTime);
    t.field("isOpen", &DoorManual::isOpen);
    t.field("isLocked", &DoorManual::isLocked);
    t.field("isClosedDoor", &DoorManual::isClosedDoor);
    t.field("playOpenCloseSound", &DoorManual::playOpenCloseSound);
    t.field("isDoor", &DoorManual::isDoor);
    t.field("isMainDoor", &DoorManual::isMainDoor);
    t.field("lockedLine", &DoorManual::lockedLine);
    t.field("doorPivot", &DoorManual::doorPivot);
    t.field("doorPivot2", &DoorManual::doorPivot2);
    t.field("doorOpeningValue", &DoorManual::doorOpeningValue);
    t.field("door2OpeningValue", &DoorManual::door2OpeningValue);
    t.field("IsTrigger", &DoorManual::IsTrigger);
    t.field("objectsToEnableOnOpen", &DoorManual::objectsToEnableOnOpen);
    t.field("objectsToDisableOnOpen", &DoorManual::objectsToDisableOnOpen);
    t.field("timeForEnableObjectsOnOpen", &DoorManual::timeForEnableObjectsOnOpen);
    t.field("timeForDisableObjectsOnOpen", &DoorManual::timeForDisableObjectsOnOpen);
    t.field("objectsToEnableOnClose", &DoorManual::objectsToEnableOnClose);
    t.field("objectsToDisableOnClose", &DoorManual::objectsToDisableOnClose);
    t.field("timeForEnableObjectsOnClose", &DoorManual::timeForEnableObjectsOnClose);
    t.field("timeForDisableObjectsOnClose", &DoorManual::timeForDisableObjectsOnClose);
    // The call through this pointer is virtual, so an event on a DiscPuzzleDoor reaches that
    // class's override.
    t.method("OpenOrCloseDoorPlayer", &DoorManual::OpenOrCloseDoorPlayer);
    t.method("LockUnlockDoor", &DoorManual::LockUnlockDoor);
}

// Each object list is checked together with its list of times. The names passed are the ones
// registered in reflect, so a renamed field has to be changed in both places.
void DoorManual::awake() {
    if (!doorPivot) engine::Log::errorf("DoorManual on \"", gameObject().name(), "\": doorPivot is not set; the door cannot move");
    TimedActivation::CheckLists(*this, "objectsToEnableOnOpen", objectsToEnableOnOpen, "timeForEnableObjectsOnOpen",
                                timeForEnableObjectsOnOpen);
    TimedActivation::CheckLists(*this, "objectsToDisableOnOpen", objectsToDisableOnOpen, "timeForDisableObjectsOnOpen",
                                timeForDisableObjectsOnOpen);
    TimedActivation::CheckLists(*this, "objectsToEnableOnClose", objectsToEnableOnClose, "timeForEnableObjectsOnClose",
                                timeForEnableObjectsOnClose);
    TimedActivation::CheckLists(*this, "objectsToDisableOnClose", objectsToDisableOnClose,
                                "timeForDisableObjectsOnClose", timeForDisableObjectsOnClose);
}

// Only the closed rotations are taken from the scene; the open ones are set as fields. A pivot
// that is not set leaves its closing value unread, since CloseDoor skips it.
void DoorManual::start() {
    // Doors are placed closed: the rotation they start with is the closed one.
    if (doorPivot) doorClosingValue = doorPivot->transform().localEulerAngles();
    if (doorPivot2) door2ClosingValue = doorPivot2->transform().localEulerAngles();
    audioManager = AudioManager::instance;
}

// isOpen is tested first, so an open door can be closed even when it is locked; the lock matters
// only for opening. The door sound follows in all three cases, so a locked door can give both its
// line and that sound.
void DoorManual::OpenOrCloseDoorPlayer() {
    if (isOpen) CloseDoor();
    else if (isLocked) {
        Rattle(true);
        SayLockedLine();
    } else
        OpenDoor();
    PlayDoorSound();
}

// Changes the flag alone. A door that is open stays open, and the lock is felt at the next attempt
// to open it after it has been closed.
void DoorManual::LockUnlockDoor(bool locked) { isLocked = locked; }

// isOpen changes when the swing starts, not when it ends. With a doorOpenTime of 1 second, a tap
// after 0.4 seconds already counts as a tap on an open door and calls CloseDoor.
void DoorManual::OpenDoor() {
    isOpen = true;
    // The opening value is a local rotation to arrive at, like the closing one, and not an angle
    // added to the current rotation.
    if (doorPivot) engine::Tween::rotateLocal(*doorPivot, doorOpeningValue, doorOpenTime);
    if (doorPivot2) engine::Tween::rotateLocal(*doorPivot2, door2OpeningValue, doorOpenTime);
    // The swing side is fixed while the door stands open.
    SetSideTriggersEnabled(false);
    // A cabinet, with isDoor false, keeps the box collider of its first leaf while it is open.
    if (isDoor) SetPivotBoxCollider(false);
    RunLists(objectsToEnableOnOpen, timeForEnableObjectsOnOpen, objectsToDisableOnOpen, timeForDisableObjectsOnOpen);
}

void DoorManual::CloseDoor() {
    if (isDoor) SetPivotBoxCollider(true);
    isOpen = false;
    // Pairs each pivot with its own closed rotation so both leaves go through the same steps; a
    // door with one leaf skips the second.
    for (auto [pivot, closed] : {std::pair{doorPivot, doorClosingValue}, std::pair{doorPivot2, door2ClosingValue}}) {
        if (!pivot) continue;
        engine::Tween::rotateLocal(*pivot, closed, doorCloseTime);
        // Reaches further than SetPivotBoxCollider: it covers a collider of whatever shape, the
        // second leaf as well, and cabinets too.
        if (auto* collider = pivot->getComponent<engine::Collider>()) collider->setEnabled(true);
    }
    RunLists(objectsToEnableOnClose, timeForEnableObjectsOnClose, objectsToDisableOnClose, timeForDisableObjectsOnClose);
    // Restored as the closing swing starts, so the side can be decided again before the next
    // opening.
    SetSideTriggersEnabled(true);
}

// Shakes the position along x only and leaves isOpen and the rotation alone. A locked door asks
// for both leaves, the unsolved disc puzzle door for the first only.
void DoorManual::Rattle(bool bothLeaves) {
    engine::Vector3 amount(RattleAmount, 0.0f, 0.0f);
    if (doorPivot) engine::Tween::shakePosition(*doorPivot, amount, RattleTime);
    if (bothLeaves && doorPivot2) engine::Tween::shakePosition(*doorPivot2, amount, RattleTime);
}

// A door with no line set stays without speech when locked; the rattle and the door sound do not
// depend on it.
void DoorManual::SayLockedLine() {
    if (!lockedLine.empty() && AudioManager::instance) AudioManager::instance->Play(lockedLine, false);
}

void DoorManual::PlayDoorSound() {
    if (AudioManager::instance) AudioManager::instance->Play(isDoor ? DoorSound : CabinetSound, false);
}

// Searches the children on each call instead of keeping a list, so it works on whichever side
// triggers are found at that moment. Only their box colliders are switched, and a side without one
// is skipped.
void DoorManual::SetSideTriggersEnabled(bool enabled) {
    for (OppositeSideDoorOpen* side : getComponentsInChildren<OppositeSideDoorOpen>())
        if (auto* box = side->getComponent<engine::BoxCollider>()) box->setEnabled(enabled);
}

void DoorManual::SetPivotBoxCollider(bool enabled) {
    if (!doorPivot) return;
    if (auto* box = doorPivot->getComponent<engine::BoxCollider>()) box->setEnabled(enabled);
}

// Shared by opening and closing, which differ only in the lists they pass. The enabling list is
// handed over before the disabling one, and each object's delay comes from the times list beside
// it.
void DoorManual::RunLists(const std::vector<engine::Ref<engine::GameObject>>& enable, const std::vector<float>& enableTimes,
                          const std::vector<engine::Ref<engine::GameObject>>& disable,
                          const std::vector<float>& disableTimes) {
    // Lets TimedActivation build each object's routine through this door's own method. The object
    // is taken by value so that it can be moved on.
    auto entry = [this](engine::Ref<engine::GameObject> object, float delay, bool on) {
        return ObjectManipulationOnDoor(std::move(object), delay, on);
    };
    TimedActivation::ActivateByFirstOccurrence(*this, enable, enableTimes, true, entry);
    TimedActivation::ActivateByFirstOccurrence(*this, disable, disableTimes, false, entry);
}

// Not a coroutine itself, as it has no co_await: it hands back the routine that TimedActivation
// creates, and the object reference is moved into that call.
engine::Routine DoorManual::ObjectManipulationOnDoor(engine::Ref<engine::GameObject> object, float delay, bool enable) {
    return TimedActivation::ObjectManipulation(std::move(object), delay, enable);
}
