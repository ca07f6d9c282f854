/*
 * Queues callbacks for the main thread and runs them when runDue() is called. Actions posted
 * through nextFrame(), or through toMainThread() from another thread, wait in a mutex-guarded
 * list; background() starts a worker and stores a job whose completion waits for a due time on the
 * game clock. The job list has no lock of its own use, so background(), runDue() and the reset
 * belong on the main thread.
 */
#include "sdk/analytics/Dispatch.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define VITRAK_SDK_NO_THREADS 1
#endif

namespace sdk {
namespace {

// Dynamic initialisation of namespace-scope objects runs on the thread that starts the program.
const std::thread::id mainThreadId = std::this_thread::get_id();

struct Job {
    std::thread worker;
    double due = 0.0;
    std::function<void()> completion;
    // A job still queued when the process ends must not leave a running thread behind.
    ~Job() {
        if (worker.joinable()) worker.join();
    }
};

struct DispatchState {
    std::mutex mutex;
    std::vector<std::function<void()>> posted; // from other threads, for the next frame
    std::vector<std::unique_ptr<Job>> jobs;    // main thread only
};

DispatchState& state() {
    static DispatchState s;
    return s;
}

const engine::StaticReset dispatchReset("sdk.Dispatch", [] { Dispatch::resetToLaunchDefaults(); });

// Without a World the clock stays at 0, so a job with no delay is due at once and one with a delay
// of 2 stays queued.
double gameClock() {
    engine::World* w = engine::World::current();
    return w ? w->time().unscaledTime : 0.0;
}

void runGuarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        engine::Log::errorf("SDK callback failed: ", e.what());
    }
}

std::vector<std::unique_ptr<Job>> takeDueJobs() {
    std::vector<std::unique_ptr<Job>> due;
    auto& jobs = state().jobs;
    double now = gameClock();
    for (auto it = jobs.begin(); it != jobs.end();) {
        if ((*it)->due <= now) {
            due.push_back(std::move(*it));
            it = jobs.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

} // namespace

bool Dispatch::onMainThread() { return std::this_thread::get_id() == mainThreadId; }

// On the main thread the action runs before this returns, so the caller must not hold a lock the
// action needs.
void Dispatch::toMainThread(std::function<void()> action) {
    if (onMainThread()) {
        runGuarded(action);
        return;
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    state().posted.push_back(std::move(action));
}

void Dispatch::nextFrame(std::function<void()> action) {
    // Only the main thread touches the World here. An action posted from another thread relies on
    // a DispatchSystem that already exists, or on a direct call to runDue().
    if (onMainThread())
        if (engine::World* w = engine::World::current()) w->system<DispatchSystem>();
    std::lock_guard<std::mutex> lock(state().mutex);
    state().posted.push_back(std::move(action));
}

void Dispatch::background(std::function<void()> work, float delaySeconds, std::function<void()> completion) {
    if (engine::World* w = engine::World::current()) w->system<DispatchSystem>();
    auto job = std::make_unique<Job>();
    job->due = gameClock() + (delaySeconds > 0.0f ? delaySeconds : 0.0f);
    job->completion = std::move(completion);
#ifdef VITRAK_SDK_NO_THREADS
    runGuarded(work);
#else
    job->worker = std::thread([work = std::move(work)] { runGuarded(work); });
#endif
    state().jobs.push_back(std::move(job));
}

void Dispatch::runDue() {
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Swapping the list out lets actions run without the lock. Whatever they post lands in the
        // fresh list and waits for the next pass.
        posted.swap(state().posted);
    }
    for (auto& action : posted) runGuarded(action);
    // Completions may start new jobs, so the due ones are taken out before any of them runs.
    for (auto& job : takeDueJobs()) {
        // The join also makes everything the worker wrote visible to the completion, so the two
        // can share data without a lock.
        if (job->worker.joinable()) job->worker.join();
        runGuarded(job->completion);
    }
}

std::size_t Dispatch::pending() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().posted.size() + state().jobs.size();
}

void Dispatch::resetToLaunchDefaults() {
    std::vector<std::unique_ptr<Job>> jobs;
    jobs.swap(state().jobs);
    // Workers are joined before the posted list is cleared, so that anything they post while
    // finishing is dropped too. The completions never run.
    for (auto& job : jobs)
        if (job->worker.joinable()) job->worker.join();
    std::lock_guard<std::mutex> lock(state().mutex);
    state().posted.clear();
}

} // namespace sdk
