#pragma once
// Reports the revenue of every paid ad impression to the app-analytics SDK as "paid_ad_impression",
// then the matching "Admob:" design event. The ad manager binds the two handlers to its ad objects' paid
// events; they run on whichever thread the advertising SDK raises them.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

// The ad value of a paid-event report: micro-units of the currency, the currency code and the SDK's
// precision code.
struct PaidAdReport {
    int64_t valueMicros = 0;
    std::string currencyCode;
    int32_t precision = 0;
};

class FirebaseAdmobPaidAdEvents : public engine::Component {
public:
    static constexpr const char* EventName = "paid_ad_impression";
    // Reported as the network when the ad object carries no response information.
    static constexpr const char* UnknownAdapter = "unknown";

    // The mediation adapter class name of the ad manager's current interstitial / rewarded ad object,
    // empty when it has no response information. The ad manager installs these when it registers.
    static inline std::function<std::string()> interstitialAdapterClassName;
    static inline std::function<std::string()> rewardedAdapterClassName;

    void InterstitialAd_OnPaidEvent(const void* sender, const PaidAdReport& args);
    void RewardedAd_OnPaidEvent(const void* sender, const PaidAdReport& args);
    void HandleAdPaidEvent(const std::string& adType, const PaidAdReport& args, const std::string& adAdapter);

    static void reflect(engine::TypeBuilder<FirebaseAdmobPaidAdEvents>& t);
    static void resetToLaunchDefaults();
};
