#pragma once
// The timed activation list: a list of scene objects and a parallel list of delays. Each object is
// switched on or off by a routine of its own, started on the owning component, once its delay of game
// time has passed (a delay of 0 still waits until the next frame). Routines live on the owner, so an
// owner deactivated or destroyed before a delay ends leaves that entry unswitched; an entry whose object
// has gone meanwhile is skipped. Nothing cancels a pending entry when the owner runs the list again.
//
// Owners keep their own lists and their own named operations (Item, ItemPlacer, EnableDisableObject,
// DoorManual, InteractableDrawer); this holder is the one place the behaviour is written.
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Routine.hpp"

class TimedActivation {
public:
    TimedActivation() = delete;

    using Objects = std::vector<engine::Ref<engine::GameObject>>;
    using Delays = std::vector<float>;
    // An owner's own per-entry routine (an overridable ObjectManipulation), given object, delay and state.
    using EntryRoutine = std::function<engine::Routine(engine::Ref<engine::GameObject>, float, bool)>;

    // The per-entry routine: wait, then switch the object if it still exists.
    static engine::Routine ObjectManipulation(engine::Ref<engine::GameObject> object, float delay, bool enable);

    // Fixed-length lists: entry i waits delays[i]. Starts every routine of the list on owner, in list order.
    static void Activate(engine::Component& owner, const Objects& objects, const Delays& delays, bool enable);
    static void Activate(engine::Component& owner, const Objects& objects, const Delays& delays, bool enable,
                         const EntryRoutine& entry);

    // Growable lists (doors, drawers): entry i waits the delay at the index of the first occurrence of its
    // object in the list, so an object listed twice uses its first delay for both entries.
    static void ActivateByFirstOccurrence(engine::Component& owner, const Objects& objects, const Delays& delays,
                                          bool enable);
    static void ActivateByFirstOccurrence(engine::Component& owner, const Objects& objects, const Delays& delays,
                                          bool enable, const EntryRoutine& entry);
    static std::size_t FirstOccurrence(const Objects& objects, std::size_t index);

    // Scene data check for owners to run when they wake: a delay list shorter than its object list is
    // broken data. Logs an error naming the owner's object and both fields and returns false. Entries
    // without a delay are never switched (nothing is read past the delay list).
    static bool CheckLists(const engine::Component& owner, const char* objectsField, const Objects& objects,
                           const char* delaysField, const Delays& delays);
};
