#pragma once
// A hinged door (a room door or a cabinet door, one or two leaves) that swings by tweening the local
// rotation of its hinge objects. A locked door rattles instead of opening. Closing runs the close lists
// (timed activation), opening the open lists. Doors are placed closed: the closed rotations are taken
// when the door starts.
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"

class AudioManager;

class DoorManual : public engine::Component {
public:
    static constexpr float RattleAmount = 0.05f;
    static constexpr float RattleTime = 0.5f;
    static constexpr const char* DoorSound = "DoorSound";
    static constexpr const char* CabinetSound = "CabinateSound";

    float doorOpenTime = 2.0f;
    float doorCloseTime = 2.0f;
    bool isOpen = false;
    bool isLocked = false;
    bool isClosedDoor = false;
    bool playOpenCloseSound = true;
    // A room door: the door sound, and its pivot's box collider is off while open. Otherwise a cabinet.
    bool isDoor = false;
    bool isMainDoor = false;
    // The named sound of the line said when the player tries this door while it is locked; empty: none.
    std::string lockedLine;
    engine::Ref<engine::GameObject> doorPivot;
    engine::Ref<engine::GameObject> doorPivot2;
    // Open local rotations (Euler degrees) of the two hinges.
    engine::Vector3 doorOpeningValue;
    engine::Vector3 door2OpeningValue;
    bool IsTrigger = false;
    std::vector<engine::Ref<engine::GameObject>> objectsToEnableOnOpen;
    std::vector<engine::Ref<engine::GameObject>> objectsToDisableOnOpen;
    std::vector<float> timeForEnableObjectsOnOpen;
    std::vector<float> timeForDisableObjectsOnOpen;
    std::vector<engine::Ref<engine::GameObject>> objectsToEnableOnClose;
    std::vector<engine::Ref<engine::GameObject>> objectsToDisableOnClose;
    std::vector<float> timeForEnableObjectsOnClose;
    std::vector<float> timeForDisableObjectsOnClose;

    void awake() override;
    void start() override;

    // The player's tap (the scanner's door action); the disc-puzzle door overrides it.
    virtual void OpenOrCloseDoorPlayer();
    void LockUnlockDoor(bool locked);
    engine::Routine ObjectManipulationOnDoor(engine::Ref<engine::GameObject> object, float delay, bool enable);

    engine::Vector3 closedRotation() const { return doorClosingValue; }
    engine::Vector3 closedRotation2() const { return door2ClosingValue; }

    static void reflect(engine::TypeBuilder<DoorManual>& t);

protected:
    void OpenDoor();
    void CloseDoor();
    // A short shake along x of the first hinge, and of the second when bothLeaves.
    void Rattle(bool bothLeaves);
    void SayLockedLine();
    void PlayDoorSound();

private:
    void SetSideTriggersEnabled(bool enabled);
    void SetPivotBoxCollider(bool enabled);
    void RunLists(const std::vector<engine::Ref<engine::GameObject>>& enable, const std::vector<float>& enableTimes,
                  const std::vector<engine::Ref<engine::GameObject>>& disable, const std::vector<float>& disableTimes);

    engine::Vector3 doorClosingValue;
    engine::Vector3 door2ClosingValue;
    engine::Ref<AudioManager> audioManager;
};
