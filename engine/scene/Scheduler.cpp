#include "engine/scene/Scheduler.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/scene/AsyncOperation.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Time.hpp"

namespace engine {

Scheduler::~Scheduler() {
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
}

// --- invocations ---

void Scheduler::invoke(Component& owner, const std::string& method, float delay, float repeatRate) {
    invocations_.push_back({&owner, method, time_.time + std::max(0.0f, delay), repeatRate, false});
    ++owner.scheduled_;
}

void Scheduler::cancelInvoke(Component& owner, const std::string* method) {
    for (auto& inv : invocations_) {
        if (inv.cancelled || inv.owner != &owner) continue;
        if (method && inv.method != *method) continue;
        inv.cancelled = true;
        --owner.scheduled_;
        needsSweep_ = true;
    }
}

bool Scheduler::isInvoking(const Component& owner, const std::string* method) const {
    for (const auto& inv : invocations_)
        if (!inv.cancelled && inv.owner == &owner && (!method || inv.method == *method)) return true;
    return false;
}

// --- routines ---

Coroutine Scheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    uint64_t id = nextId_++;
    routines_.push_back({id, &owner, h, time_.frameCount, false});
    ++owner.scheduled_;
    // Like the engines the game was designed on, a routine runs up to its first wait at once.
    resume(routines_.size() - 1);
    return {id};
}

void Scheduler::retire(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    --e.owner->scheduled_;
    needsSweep_ = true;
}

void Scheduler::stop(Component& owner, uint64_t id) {
    for (auto& e : routines_)
        if (e.id == id && e.owner == &owner) retire(e);
}

void Scheduler::stopAll(Component& owner) {
    for (auto& e : routines_)
        if (e.owner == &owner) retire(e);
}

bool Scheduler::isRunning(uint64_t id) const {
    for (const auto& e : routines_)
        if (e.id == id) return !e.stopped;
    return false;
}

void Scheduler::forget(Component& owner) {
    cancelInvoke(owner, nullptr);
    stopAll(owner);
    // The owner's memory is about to go: no entry may keep pointing at it.
    if (resumeDepth_ == 0) sweep();
}

void Scheduler::clear() {
    invocations_.clear();
    // Destroying a frame runs its locals' destructors, which may stop or start routines: take them out first.
    while (!routines_.empty()) {
        std::vector<Entry> all = std::move(routines_);
        routines_.clear();
        for (Entry& e : all)
            if (e.handle) e.handle.destroy();
    }
}

void Scheduler::resume(size_t index) {
    Routine::Handle h = routines_[index].handle;
    ++resumeDepth_;
    h.promise().wait = {};
    h.resume();
    --resumeDepth_;
    // The vector may have grown while the routine ran; look the entry up again.
    Entry& e = routines_[index];
    e.suspendedFrame = time_.frameCount;
    if (!h.done()) return;
    uint64_t finishedId = e.id;
    retire(e);
    // A routine waiting on this one goes on at once, as if the inner one had been part of it.
    for (size_t j = 0; j < routines_.size(); ++j) {
        Entry& waiter = routines_[j];
        if (waiter.stopped || waiter.handle == h) continue;
        const WaitState& w = waiter.handle.promise().wait;
        if (w.kind == WaitKind::Routine && w.routineId == finishedId) resume(j);
    }
}

bool Scheduler::ready(const Entry& e) const {
    const WaitState& w = e.handle.promise().wait;
    // Nothing resumes in the frame it suspended in, except at that frame's end.
    if (w.kind != WaitKind::EndOfFrame && e.suspendedFrame >= time_.frameCount) return false;
    switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return time_.time >= w.until - 1e-9;
    case WaitKind::Realtime: return time_.unscaledTime >= w.until - 1e-9;
    case WaitKind::EndOfFrame: return false;
    case WaitKind::Until: return !w.predicate || w.predicate();
    case WaitKind::Operation: return !w.operation || w.operation->isDone();
    case WaitKind::Routine: return !isRunning(w.routineId);
    }
    return true;
}

void Scheduler::runDue() {
    ++resumeDepth_; // entries stay put while this walk runs, whatever the calls below do
    // Invocations first, in the order they were made.
    size_t n = invocations_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invocations_[i].cancelled || invocations_[i].due > time_.time + 1e-9) continue;
        Component* owner = invocations_[i].owner;
        std::string method = invocations_[i].method;
        if (invocations_[i].repeatRate > 0.0f) {
            invocations_[i].due += invocations_[i].repeatRate;
        } else {
            invocations_[i].cancelled = true;
            --owner->scheduled_;
            needsSweep_ = true;
        }
        owner->callMethod(method);
    }
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        if (routines_[i].stopped) continue;
        if (routines_[i].handle.promise().wait.kind == WaitKind::EndOfFrame) continue;
        if (ready(routines_[i])) resume(i);
    }
    --resumeDepth_;
    sweep();
}

void Scheduler::runEndOfFrame() {
    ++resumeDepth_;
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        if (routines_[i].stopped) continue;
        if (routines_[i].handle.promise().wait.kind == WaitKind::EndOfFrame) resume(i);
    }
    --resumeDepth_;
    sweep();
}

void Scheduler::sweep() {
    if (!needsSweep_ || resumeDepth_ > 0) return;
    needsSweep_ = false;
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled; });
    // Destroying a frame runs its locals' destructors, which may stop other routines: collect first.
    std::vector<Routine::Handle> finished;
    std::erase_if(routines_, [&](const Entry& e) {
        if (!e.stopped) return false;
        finished.push_back(e.handle);
        return true;
    });
    for (auto h : finished) h.destroy();
}

} // namespace engine
