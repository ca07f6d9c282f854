/*
 * Turns a paid-ad callback into a revenue event followed by a design event. The interstitial and
 * rewarded handlers differ in their format tag, their adapter source and their design event, and
 * share HandleAdPaidEvent for the revenue part. The adapter name comes from static functions
 * installed from outside, so the component needs no reference to the ad objects.
 */
#include "game/services/FirebaseAdmobPaidAdEvents.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "game/services/AdsGA_Helper.hpp"
#include "sdk/appmetrics/AppMetrics.hpp"

namespace {

const engine::StaticReset paidEventsReset("game.FirebaseAdmobPaidAdEvents",
                                          [] { FirebaseAdmobPaidAdEvents::resetToLaunchDefaults(); });

// Gives the network name to report. The source is tested first because calling an empty
// std::function throws; a missing source and an empty name both end as UnknownAdapter with a
// warning, so the revenue event is still sent.
std::string adapterOf(const std::function<std::string()>& source, const char* adType) {
    std::string name = source ? source() : std::string();
    if (name.empty()) {
        engine::Log::warningf("GT >> HandleAdPaidEvent: the ", adType, " carries no response information");
        return FirebaseAdmobPaidAdEvents::UnknownAdapter;
    }
    return name;
}

} // namespace

// Drops the installed functions along with whatever they captured. Until new ones are installed,
// reports carry UnknownAdapter.
void FirebaseAdmobPaidAdEvents::resetToLaunchDefaults() {
    interstitialAdapterClassName = nullptr;
    rewardedAdapterClassName = nullptr;
}

void FirebaseAdmobPaidAdEvents::reflect(engine::TypeBuilder<FirebaseAdmobPaidAdEvents>& t) {
    t.base<engine::Component>();
}

void FirebaseAdmobPaidAdEvents::InterstitialAd_OnPaidEvent(const void* /*sender*/, const PaidAdReport& args) {
    engine::Log::info("GT >> Admob:iad:OnPaidEvent");
    HandleAdPaidEvent("iAd", args, adapterOf(interstitialAdapterClassName, "iAd"));
    AdsGA_Helper::GA_Log(AdsGAEvents::InterstitialAdPaidEvent);
}

void FirebaseAdmobPaidAdEvents::RewardedAd_OnPaidEvent(const void* /*sender*/, const PaidAdReport& args) {
    engine::Log::info("GT >> Admob:rad:OnPaidEvent");
    HandleAdPaidEvent("rAd", args, adapterOf(rewardedAdapterClassName, "rAd"));
    AdsGA_Helper::GA_Log(AdsGAEvents::RewardedAdPaidEvent);
}

void FirebaseAdmobPaidAdEvents::HandleAdPaidEvent(const std::string& adType, const PaidAdReport& args,
                                                  const std::string& adAdapter) {
    engine::Log::info("GT >> HandleAdPaidEvent : " + adAdapter);
    // The value stays an integer in micro-units, so no rounding occurs: 1250000 with currency
    // "USD" means 1.25 dollars. The adunitid field carries the format tag, "iAd" or "rAd".
    sdk::AppMetrics::logEvent(EventName, {
                                             {"valuemicros", args.valueMicros},
                                             {"currency", args.currencyCode},
                                             {"precision", static_cast<int64_t>(args.precision)},
                                             {"adunitid", adType},
                                             {"network", adAdapter},
                                         });
}
