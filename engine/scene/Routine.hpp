#pragma once
// Routines: C++20 coroutines run by the World's scheduler on behalf of a component.
//
//   engine::Routine blink() {
//       while (true) { lamp->setActive(!lamp->activeSelf()); co_await engine::wait(0.5f); }
//   }
//   startCoroutine(blink());
//
// Awaitables: wait(seconds) on scaled time (a wait of 0 still lasts until the next frame), nextFrame(),
// endOfFrame(), waitRealtime(seconds), waitUntil(predicate), waitFor(asyncOperation), and waitFor(coroutine)
// for another routine to finish.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Coroutine.hpp"
#include "engine/core/MethodArg.hpp"

namespace engine {

class AsyncOperation;

enum class WaitKind { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, Operation, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0; // scaled or unscaled time, by kind
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
    uint64_t routineId = 0;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Hands the frame over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What startCoroutine returns: an id for stopCoroutine and waitFor.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};

// Seconds of scaled game time; the absolute due time is taken from the clock when the wait starts.
WaitAwaiter wait(float seconds);
WaitAwaiter waitRealtime(float seconds);
WaitAwaiter nextFrame();
WaitAwaiter endOfFrame();
WaitAwaiter waitUntil(std::function<bool()> predicate);
WaitAwaiter waitFor(std::shared_ptr<AsyncOperation> operation);
WaitAwaiter waitFor(Coroutine routine);

} // namespace engine
