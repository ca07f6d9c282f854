#pragma once
// The simulated ad network behind the stand-in SDK: how long it takes to answer, how often it fills, what
// it says when it does not, what an impression pays, and how the simulated viewer treats a shown ad. Every
// delay is unscaled game time, so a headless run answers at the same frame every time.
#include <string>
#include <vector>

#include "sdk/ads/AdTypes.hpp"

namespace sdk::ads {

enum class AdViewer {
    Watch,      // watches to the end; the ad closes by itself then
    CloseEarly, // closes the ad after closeEarlySeconds
    Person,     // nobody simulated: the ad stays until its close button is tapped
};

const char* toString(AdViewer viewer);
// Null-free parse: false for a word that names no viewer.
bool parseViewer(const std::string& word, AdViewer& out);

struct AdNetworkSettings {
    float initDelaySeconds = 0.5f;
    float latencySeconds = 1.0f;
    // Share of load requests that get an ad, 0..1. Spread evenly over the requests, not drawn at random.
    float fillRate = 1.0f;
    // The reason a request that gets no ad reports.
    std::string failure = "NoFill";
    // Non-empty: every show fails with this reason instead of opening the ad.
    std::string showFailure;
    // The adapter that serves filled requests (its class name).
    std::string servingAdapter = "com.google.ads.mediation.applovin.AppLovinMediationAdapter";
    int64_t paidValueMicros = 1500;
    std::string paidCurrency = "USD";
    AdValuePrecision paidPrecision = AdValuePrecision::Estimated;
    std::string rewardType = "Reward";
    double rewardAmount = 1.0;
    // How long an interstitial runs before the watching viewer is done, and a rewarded ad's countdown.
    float interstitialSeconds = 5.0f;
    float rewardedSeconds = 15.0f;
    AdViewer viewer = AdViewer::Watch;
    float closeEarlySeconds = 2.0f;
    // The mediation adapters and how they start; the defaults when empty.
    AdapterStatusMap adapters;
};

// The adapters a mediation setup of this game reports: four known networks ready, the network SDK itself,
// and one adapter that did not start.
AdapterStatusMap defaultAdapters();

class AdNetwork {
public:
    static void configure(AdNetworkSettings settings);
    static AdNetworkSettings settings();

    // Decides whether the next load request is filled, and counts it.
    static bool takeFill(AdFormat format);
    static int requests(AdFormat format); // AdFormat::None: all of them
    static int shows(AdFormat format);
    static void countShow(AdFormat format);

    // The format of the ad on screen now, None when no ad view is open.
    static AdFormat showing();
    static void setShowing(AdFormat format);

    static void resetToLaunchDefaults();
};

} // namespace sdk::ads
