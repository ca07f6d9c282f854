#include "sdk/ads/SdkThread.hpp"

#include <exception>
#include <thread>

#include "engine/core/Log.hpp"
#include "sdk/analytics/Dispatch.hpp"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define VITRAK_ADS_NO_THREADS 1
#endif

namespace sdk::ads {
namespace {

// An exception escaping a thread would end the process; a failing handler is the game's fault, so it is
// logged and the SDK goes on.
void runGuarded(const std::function<void()>& notify) {
    try {
        notify();
    } catch (const std::exception& e) {
        engine::Log::errorf("Ads SDK: a notification handler failed: ", e.what());
    }
}

} // namespace

void raiseOnSdkThread(std::function<void()> notify) {
#ifdef VITRAK_ADS_NO_THREADS
    runGuarded(notify);
#else
    std::thread sdkThread([&notify] { runGuarded(notify); });
    sdkThread.join();
#endif
}

void raiseLater(float delaySeconds, std::function<void()> notify) {
    Dispatch::background([] { /* the round trip to the ad server */ }, delaySeconds,
                         [notify = std::move(notify)] { raiseOnSdkThread(notify); });
}

} // namespace sdk::ads
