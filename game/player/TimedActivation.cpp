/*
 * Runs a list of objects and a list of delays as one routine per entry. The short overloads hand
 * ObjectManipulation to the long ones, which copy both lists and start the routines on the owner.
 * The two families differ only in how an entry finds its delay.
 */
#include "game/player/TimedActivation.hpp"

#include "engine/core/Log.hpp"

// The object is taken by value because the reference must live in the routine across the wait.
engine::Routine TimedActivation::ObjectManipulation(engine::Ref<engine::GameObject> object, float delay, bool enable) {
    co_await engine::wait(delay);
    if (object) object->setActive(enable);
}

void TimedActivation::Activate(engine::Component& owner, const Objects& objects, const Delays& delays, bool enable) {
    Activate(owner, objects, delays, enable, &TimedActivation::ObjectManipulation);
}

void TimedActivation::Activate(engine::Component& owner, const Objects& objects, const Delays& delays, bool enable,
                               const EntryRoutine& entry) {
    // The lists are copied before the first routine runs: an entry's routine may change the owner's lists.
    const Objects list = objects;
    const Delays times = delays;
    // Stops at the shorter list: with three objects and two delays, the third object gets no
    // routine.
    for (std::size_t i = 0; i < list.size() && i < times.size(); ++i)
        owner.startCoroutine(entry(list[i], times[i], enable));
}

void TimedActivation::ActivateByFirstOccurrence(engine::Component& owner, const Objects& objects,
                                                const Delays& delays, bool enable) {
    ActivateByFirstOccurrence(owner, objects, delays, enable, &TimedActivation::ObjectManipulation);
}

void TimedActivation::ActivateByFirstOccurrence(engine::Component& owner, const Objects& objects,
                                                const Delays& delays, bool enable, const EntryRoutine& entry) {
    const Objects list = objects;
    const Delays times = delays;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // For objects A, B, A and delays 1, 2 the third entry finds A at 0 and waits 1, although
        // index 2 has no delay.
        std::size_t at = FirstOccurrence(list, i);
        if (at < times.size()) owner.startCoroutine(entry(list[i], times[at], enable));
    }
}

// Gives back index itself when no earlier entry matches. The index must lie within the list.
std::size_t TimedActivation::FirstOccurrence(const Objects& objects, std::size_t index) {
    for (std::size_t i = 0; i < index && i < objects.size(); ++i)
        if (objects[i] == objects[index]) return i;
    return index;
}

bool TimedActivation::CheckLists(const engine::Component& owner, const char* objectsField, const Objects& objects,
                                 const char* delaysField, const Delays& delays) {
    // Surplus delays pass, since no entry reads them.
    if (delays.size() >= objects.size()) return true;
    engine::Log::errorf("\"", owner.gameObject().name(), "\" ", owner.typeName(), ": ", delaysField, " has ",
                        delays.size(), " delays for the ", objects.size(), " objects of ", objectsField,
                        "; the objects without a delay are never switched");
    return false;
}
