#pragma once
// Entry point of the advertising SDK stand-in: initialisation with the adapters' status map, and the
// event executor that brings work from the SDK's thread to the game's main thread.
#include <functional>

#include "sdk/ads/AdTypes.hpp"

namespace sdk::ads {

class MobileAds {
public:
    // Starts the SDK. After the network's initDelaySeconds the callback runs on the SDK's own thread (the
    // main thread waits for it), with every adapter's status.
    static void initialize(std::function<void(const InitializationStatus&)> onInitComplete);
    static bool isInitialized();
    static int initializeCalls();

    static void resetToLaunchDefaults();
};

class MobileAdsEventExecutor {
public:
    // Runs the action on the main thread during the next frame update, whichever thread posts it.
    static void executeInUpdate(std::function<void()> action);
};

} // namespace sdk::ads
