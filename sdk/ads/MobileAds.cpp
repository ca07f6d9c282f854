/*
 * Runs the SDK's start-up sequence and passes work on to the main thread. initialize() logs the
 * request, picks the adapter map and hands a closure to raiseLater(); when that fires, the started
 * flag is set, the event is logged and the caller's callback runs.
 */
#include "sdk/ads/MobileAds.hpp"

#include <atomic>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "sdk/ads/AdNetwork.hpp"
#include "sdk/ads/SdkThread.hpp"
#include "sdk/analytics/AnalyticsLog.hpp"
#include "sdk/analytics/Dispatch.hpp"

namespace sdk::ads {
namespace {

std::atomic<bool> initialized{false};
std::atomic<int> initCalls{0};

const engine::StaticReset mobileAdsReset("sdk.ads.MobileAds", [] { MobileAds::resetToLaunchDefaults(); });

} // namespace

void MobileAds::initialize(std::function<void(const InitializationStatus&)> onInitComplete) {
    ++initCalls;
    AdNetworkSettings settings = AdNetwork::settings();
    AnalyticsLog::append("ads", "initialize", nlohmann::json::object());
    AdapterStatusMap adapters = settings.adapters.empty() ? defaultAdapters() : settings.adapters;
    raiseLater(settings.initDelaySeconds, [callback = std::move(onInitComplete), adapters = std::move(adapters)] {
        // Set before the callback, so a handler that asks isInitialized() already gets true.
        initialized = true;
        AnalyticsLog::append("ads", "initialized", {{"adapters", adapters.size()}});
        if (callback) callback(InitializationStatus(adapters));
    });
}

bool MobileAds::isInitialized() { return initialized.load(); }

int MobileAds::initializeCalls() { return initCalls.load(); }

void MobileAds::resetToLaunchDefaults() {
    initialized = false;
    initCalls = 0;
}

void MobileAdsEventExecutor::executeInUpdate(std::function<void()> action) {
    // An empty function would throw when Dispatch calls it and be logged as a failed callback, so
    // it is dropped here.
    if (!action) return;
    Dispatch::nextFrame(std::move(action));
}

} // namespace sdk::ads
