/*
 * Keeps one shared record of settings, a request count and an initialised flag, and logs its steps
 * to AnalyticsLog. init counts the request and hands Dispatch a completion that raises the flag
 * and then runs the caller's callback; while the flag is down, activateApp only warns.
 */
#include "sdk/social/Social.hpp"

#include <atomic>
#include <mutex>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "sdk/analytics/AnalyticsLog.hpp"
#include "sdk/analytics/Dispatch.hpp"

namespace sdk {
namespace {

struct SocialState {
    std::mutex mutex;
    SocialSettings settings;
    std::atomic<bool> initialized{false};
    int requests = 0;
};

SocialState& state() {
    static SocialState s;
    return s;
}

const engine::StaticReset socialReset("sdk.Social", [] { Social::resetToLaunchDefaults(); });

} // namespace

void Social::configure(SocialSettings settings) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().settings = settings;
}

bool Social::isInitialized() { return state().initialized.load(); }

int Social::initRequests() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().requests;
}

void Social::init(std::function<void()> onInitComplete) {
    SocialSettings settings;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        ++state().requests;
        // Copied out so that the logging and Dispatch calls below run without holding the mutex.
        settings = state().settings;
    }
    AnalyticsLog::append("social", "init", nlohmann::json::object());
    // The simulated outage: the request is already counted and logged, but the callback is dropped
    // and will not run.
    if (!settings.initCompletes) return;
    Dispatch::background([] { /* the handshake with the service */ }, settings.initDelaySeconds,
                         [callback = std::move(onInitComplete)] {
                             // Raised before the callback runs, so a callback that calls
                             // activateApp is not refused.
                             state().initialized = true;
                             AnalyticsLog::append("social", "initialized", nlohmann::json::object());
                             if (callback) callback();
                         });
}

void Social::activateApp() {
    if (!isInitialized()) {
        engine::Log::warning("Social: activateApp before init has completed; ignored");
        return;
    }
    AnalyticsLog::append("social", "activateApp", nlohmann::json::object());
}

void Social::resetToLaunchDefaults() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().settings = SocialSettings{};
    state().initialized = false;
    state().requests = 0;
}

} // namespace sdk
