#pragma once
// How the stand-in SDKs hand results back to the game: the work runs on a worker thread, as a real SDK's
// network round trip would, and the completion runs on the main thread in a later frame. Completions are
// due a given span of unscaled game time after the request, so a headless run delivers them at the same
// frame every time; a worker that is somehow not done by then is waited for.
#include <functional>

#include "engine/scene/World.hpp"

namespace sdk {

class Dispatch {
public:
    static bool onMainThread();
    // Runs the action on the main thread: at once when called there, otherwise at the next frame.
    static void toMainThread(std::function<void()> action);
    // Runs the action on the main thread at the next frame, whichever thread posts it (an SDK's event
    // executor: a handler never runs inside the call that raised it).
    static void nextFrame(std::function<void()> action);
    // Runs work on a worker thread (inline where the platform has no threads) and completion on the main
    // thread once delaySeconds of unscaled time have passed. Call from the main thread.
    static void background(std::function<void()> work, float delaySeconds, std::function<void()> completion);

    // Runs what is due. The DispatchSystem calls it every frame; tests without frames may call it too.
    static void runDue();
    static std::size_t pending();
    // Drops everything queued; worker threads are joined first.
    static void resetToLaunchDefaults();
};

// Pumps Dispatch in the input phase of the World it lives in; background() creates it on first use.
class DispatchSystem : public engine::WorldSystem {
public:
    using engine::WorldSystem::WorldSystem;
    void input() override { Dispatch::runDue(); }
};

} // namespace sdk
