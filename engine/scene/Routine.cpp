/*
 * Builds the awaitables that routines co_await and logs exceptions that escape a routine. Each
 * factory fills a WaitState with a kind and whatever value that kind uses; awaiting it moves the
 * state into the routine's promise.
 */
#include "engine/scene/Routine.hpp"

#include <exception>

#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // A throwing routine ends; the frame goes on.
    try {
        // Rethrows the exception in flight so the handlers below can sort it by type.
        throw;
    } catch (const std::exception& e) {
        Log::errorf("routine ended by an exception: ", e.what());
    } catch (...) {
        Log::error("routine ended by an unknown exception");
    }
}

namespace {
// Without a current World, waits count from a default TimeState.
const TimeState& clock() {
    static const TimeState none{};
    World* w = World::current();
    return w ? w->time() : none;
}
} // namespace

WaitAwaiter wait(float seconds) {
    WaitState s;
    s.kind = WaitKind::Seconds;
    // Fixed when wait is called, not when the result is awaited: 0.5f at time 10 gives 10.5.
    s.until = clock().time + seconds;
    return {std::move(s)};
}

WaitAwaiter waitRealtime(float seconds) {
    WaitState s;
    s.kind = WaitKind::Realtime;
    s.until = clock().unscaledTime + seconds;
    return {std::move(s)};
}

WaitAwaiter nextFrame() { return {WaitState{WaitKind::NextFrame, 0.0, {}, {}, 0}}; }
WaitAwaiter endOfFrame() { return {WaitState{WaitKind::EndOfFrame, 0.0, {}, {}, 0}}; }

WaitAwaiter waitUntil(std::function<bool()> predicate) {
    return {WaitState{WaitKind::Until, 0.0, std::move(predicate), {}, 0}};
}

WaitAwaiter waitFor(std::shared_ptr<AsyncOperation> operation) {
    return {WaitState{WaitKind::Operation, 0.0, {}, std::move(operation), 0}};
}

WaitAwaiter waitFor(Coroutine routine) { return {WaitState{WaitKind::Routine, 0.0, {}, {}, routine.id}}; }

} // namespace engine
