/*
 * Slides a set of parts between two recorded poses and starts the activation lists that go with
 * the direction. isDoorOpen is the shared state: OnInteraction reads it to pick the lists, then
 * OpenCloseDoor reads it to pick clip and targets and flips it last. The open pose comes from
 * scene data, while the closed pose is measured in start, so the parts must stand closed at that
 * moment.
 */
#include "game/player/InteractableDrawer.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/tween/Tween.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/player/TimedActivation.hpp"

void InteractableDrawer::reflect(engine::TypeBuilder<InteractableDrawer>& t) {
    t.base<engine::Component>();
    t.field("itemType", &InteractableDrawer::itemType);
    t.field("openDoorSound", &InteractableDrawer::openDoorSound);
    t.field("closeDoorSound", &InteractableDrawer::closeDoorSound);
    t.field("door", &InteractableDrawer::door);
    t.field("doorOpenValue", &InteractableDrawer::doorOpenValue);
    t.field("isDoorOpen", &InteractableDrawer::isDoorOpen);
    t.field("Sound", &InteractableDrawer::Sound);
    t.field("objectsToEnableOnClose", &InteractableDrawer::objectsToEnableOnClose);
    t.field("objectsToDisableOnClose", &InteractableDrawer::objectsToDisableOnClose);
    t.field("objectsToEnableOnOpen", &InteractableDrawer::objectsToEnableOnOpen);
    t.field("objectsToDisableOnOpen", &InteractableDrawer::objectsToDisableOnOpen);
    t.field("timeForEnableObjectsOnClose", &InteractableDrawer::timeForEnableObjectsOnClose);
    t.field("timeForDisableObjectsOnClose", &InteractableDrawer::timeForDisableObjectsOnClose);
    t.field("timeForEnableObjectsOnOpen", &InteractableDrawer::timeForEnableObjectsOnOpen);
    t.field("timeForDisableObjectsOnOpen", &InteractableDrawer::timeForDisableObjectsOnOpen);
    t.method("OnInteraction", &InteractableDrawer::OnInteraction);
    t.method("OpenCloseDoor", &InteractableDrawer::OpenCloseDoor);
    t.method("ManipulationOnOpen", &InteractableDrawer::ManipulationOnOpen);
    t.method("ManipulationOnClose", &InteractableDrawer::ManipulationOnClose);
}

void InteractableDrawer::awake() {
    // Only reported, not repaired: the slide loop stops at the shorter list. With 3 parts and 2
    // open values, part 2 stays put on opening, and on closing it is tweened to the closed
    // position it already has.
    if (doorOpenValue.size() < door.size())
        engine::Log::errorf("InteractableDrawer on \"", gameObject().name(), "\": doorOpenValue has ",
                            doorOpenValue.size(), " entries for ", door.size(),
                            " parts in door; the parts without one do not move");
    TimedActivation::CheckLists(*this, "objectsToEnableOnClose", objectsToEnableOnClose, "timeForEnableObjectsOnClose",
                                timeForEnableObjectsOnClose);
    TimedActivation::CheckLists(*this, "objectsToDisableOnClose", objectsToDisableOnClose,
                                "timeForDisableObjectsOnClose", timeForDisableObjectsOnClose);
    TimedActivation::CheckLists(*this, "objectsToEnableOnOpen", objectsToEnableOnOpen, "timeForEnableObjectsOnOpen",
                                timeForEnableObjectsOnOpen);
    TimedActivation::CheckLists(*this, "objectsToDisableOnOpen", objectsToDisableOnOpen, "timeForDisableObjectsOnOpen",
                                timeForDisableObjectsOnOpen);
}

// Records the closed pose by index. A null part still gets a zero entry, because skipping it would
// shift the later positions onto the wrong parts. Clearing first keeps a repeated start from
// appending a second set.
void InteractableDrawer::start() {
    doorCloseValue.clear();
    for (const auto& part : door) doorCloseValue.push_back(part ? part->transform().localPosition() : engine::Vector3());
}

// The lists must be started before OpenCloseDoor, which flips isDoorOpen; after it, an opening tap
// would run the close lists.
void InteractableDrawer::OnInteraction() {
    if (isDoorOpen) ManipulationOnClose();
    else ManipulationOnOpen();
    if (Sound) Sound->play();
    OpenCloseDoor();
}

// Can be called without OnInteraction, and then still flips the state, so the next tap goes the
// other way. The named sound does not depend on Sound being set; the one-shot clip needs both
// Sound and a clip for this direction.
void InteractableDrawer::OpenCloseDoor() {
    if (AudioManager::instance) AudioManager::instance->Play(DrawerSound, false);
    const engine::AudioClipPtr& clip = isDoorOpen ? closeDoorSound : openDoorSound;
    if (Sound && clip) Sound->playOneShot(clip);
    // Chosen by the state before the flip: a closed drawer (false) heads for doorOpenValue, an
    // open one for doorCloseValue.
    const std::vector<engine::Vector3>& targets = isDoorOpen ? doorCloseValue : doorOpenValue;
    // Each tween starts from wherever its part is, so a tap mid-slide turns the slide round.
    for (std::size_t i = 0; i < door.size() && i < targets.size(); ++i)
        if (door[i]) engine::Tween::moveLocal(*door[i], targets[i], SlideTime);
    // Flipped as soon as the tweens are started, not when they finish, so during the slide it
    // already tells where the parts are heading. That is what lets a second tap choose the
    // opposite targets.
    isDoorOpen = !isDoorOpen;
}

void InteractableDrawer::ManipulationOnOpen() {
    // Goes through the virtual ObjectManipulation, so a derived drawer that overrides it also
    // changes how the list entries are handled.
    auto entry = [this](engine::Ref<engine::GameObject> object, float delay, bool on) {
        return ObjectManipulation(std::move(object), delay, on);
    };
    TimedActivation::ActivateByFirstOccurrence(*this, objectsToEnableOnOpen, timeForEnableObjectsOnOpen, true, entry);
    TimedActivation::ActivateByFirstOccurrence(*this, objectsToDisableOnOpen, timeForDisableObjectsOnOpen, false, entry);
}

void InteractableDrawer::ManipulationOnClose() {
    auto entry = [this](engine::Ref<engine::GameObject> object, float delay, bool on) {
        return ObjectManipulation(std::move(object), delay, on);
    };
    TimedActivation::ActivateByFirstOccurrence(*this, objectsToEnableOnClose, timeForEnableObjectsOnClose, true, entry);
    TimedActivation::ActivateByFirstOccurrence(*this, objectsToDisableOnClose, timeForDisableObjectsOnClose, false,
                                               entry);
}

engine::Routine InteractableDrawer::ObjectManipulation(engine::Ref<engine::GameObject> object, float delay, bool enable) {
    return TimedActivation::ObjectManipulation(std::move(object), delay, enable);
}
