#pragma once
// A sliding drawer (or any part that slides open): every tap flips it and tweens each moving part to its
// open or closed local position over a second, from wherever it is, so a second tap mid-slide reverses
// it. Opening and closing run their timed activation lists and sound up to three times.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Codec.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"

class InteractableDrawer : public engine::Component {
public:
    enum class ItemName : int32_t { NONE = -1, Drawyer = 0 };

    static constexpr float SlideTime = 1.0f;
    static constexpr const char* DrawerSound = "Drawer Open Close";

    ItemName itemType = ItemName::NONE;
    engine::AudioClipPtr openDoorSound;
    engine::AudioClipPtr closeDoorSound;
    // The moving parts and their open local positions, by index.
    std::vector<engine::Ref<engine::GameObject>> door;
    std::vector<engine::Vector3> doorOpenValue;
    bool isDoorOpen = false;
    engine::Ref<engine::AudioSource> Sound;
    std::vector<engine::Ref<engine::GameObject>> objectsToEnableOnClose;
    std::vector<engine::Ref<engine::GameObject>> objectsToDisableOnClose;
    std::vector<engine::Ref<engine::GameObject>> objectsToEnableOnOpen;
    std::vector<engine::Ref<engine::GameObject>> objectsToDisableOnOpen;
    std::vector<float> timeForEnableObjectsOnClose;
    std::vector<float> timeForDisableObjectsOnClose;
    std::vector<float> timeForEnableObjectsOnOpen;
    std::vector<float> timeForDisableObjectsOnOpen;

    void awake() override;
    void start() override;

    // The player's tap (the scanner's drawer action).
    void OnInteraction();
    // The slide and its sounds, without the activation lists.
    void OpenCloseDoor();
    void ManipulationOnOpen();
    void ManipulationOnClose();
    virtual engine::Routine ObjectManipulation(engine::Ref<engine::GameObject> object, float delay, bool enable);

    const std::vector<engine::Vector3>& closedPositions() const { return doorCloseValue; }

    static void reflect(engine::TypeBuilder<InteractableDrawer>& t);

private:
    std::vector<engine::Vector3> doorCloseValue;
};

VITRAK_ENUM_NAMES(InteractableDrawer::ItemName, {{"NONE", -1}, {"Drawyer", 0}});
