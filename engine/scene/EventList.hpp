#pragma once
// An event list as an editor configures it (a button's click actions, a trigger's responses): persistent
// calls saved with the scene, each naming a target, a component type and a method with an optional
// constant argument, plus listeners the game adds at run time.
//
//   "onClick": [
//     {"target": {"ref": 12}, "component": "GameObject", "method": "SetActive", "arg": false},
//     {"target": {"ref": 7}, "component": "Door", "method": "OpenOrCloseDoorPlayer"}
//   ]
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/MethodArg.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Codec.hpp"

namespace engine {

class Component;
class GameObject;

struct PersistentCall {
    // The game object itself when component is "GameObject", otherwise the component called.
    Ref<Object> target;
    std::string component;
    std::string method;
    MethodArg argument;
};

class EventList {
public:
    using Listener = std::function<void()>;
    // What addListener hands back for removeListener; 0 is never issued.
    struct ListenerId {
        uint64_t value = 0;
        bool operator==(const ListenerId&) const = default;
        explicit operator bool() const { return value != 0; }
    };

    ListenerId addListener(Listener listener);
    bool removeListener(ListenerId id);
    // Run-time listeners only: the calls the scene configured stay.
    void removeAllListeners();
    std::size_t listenerCount() const { return listeners_.size(); }

    void addPersistentCall(PersistentCall call) { calls_.push_back(std::move(call)); }
    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
    std::vector<PersistentCall>& persistentCalls() { return calls_; }

    // Persistent calls in order, then listeners in the order added. Runs a snapshot: what a call adds or
    // removes takes effect from the next invoke. A call whose target is gone is skipped.
    void invoke() const;

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<PersistentCall> calls_;
    std::vector<Entry> listeners_;
    uint64_t nextId_ = 1;
};

// Runs one persistent call; false (and an error logged) when its component or method cannot be found.
bool callPersistent(const PersistentCall& call);

// Persistent calls only, as a list of {"target", "component", "method", "arg"}; run-time listeners are
// not data and are never written.
template <> struct FieldCodec<EventList> {
    static void read(const nlohmann::json& v, EventList& out, ReadContext& ctx);
    static nlohmann::json write(const EventList& list, WriteContext& ctx);
};

} // namespace engine
