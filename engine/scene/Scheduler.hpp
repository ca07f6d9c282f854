#pragma once
// Delayed invocations by method name and routines, run by the World at fixed points of the frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Routine.hpp"

namespace engine {

class Component;
struct TimeState;

class Scheduler {
public:
    explicit Scheduler(const TimeState& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void invoke(Component& owner, const std::string& method, float delay, float repeatRate);
    void cancelInvoke(Component& owner, const std::string* method);
    bool isInvoking(const Component& owner, const std::string* method) const;

    Coroutine start(Component& owner, Routine routine);
    void stop(Component& owner, uint64_t id);
    void stopAll(Component& owner);
    bool isRunning(uint64_t id) const;

    // Called by the World: after update, and at the end of the frame.
    void runDue();
    void runEndOfFrame();
    // The owner is going away: its invocations and routines end now.
    void forget(Component& owner);
    // Every invocation and routine ends now, without a word to their owners (a killed World).
    void clear();

    std::size_t pendingInvocations() const { return invocations_.size(); }
    std::size_t runningRoutines() const { return routines_.size(); }

private:
    struct Invocation {
        Component* owner;
        std::string method;
        double due;
        float repeatRate;
        bool cancelled;
    };
    struct Entry {
        uint64_t id;
        Component* owner;
        Routine::Handle handle;
        int suspendedFrame;
        bool stopped;
    };

    void resume(size_t index);
    bool ready(const Entry& e) const;
    void sweep();
    void retire(Entry& e);

    const TimeState& time_;
    std::vector<Invocation> invocations_;
    std::vector<Entry> routines_;
    uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
    bool needsSweep_ = false;
};

} // namespace engine
