/*
 * Takes one ad through load, show and close, raising events for the game and logging requests,
 * shows and closes. A load must deliver before show can open a view, and each show uses up the
 * loaded ad. Outcomes go to raiseLater with a weak reference, so a pending one does not keep the
 * ad alive and is dropped once the ad is destroyed. The view reports back through viewerReachedEnd
 * and viewerClosed.
 */
#include "sdk/ads/FullScreenAd.hpp"

#include "engine/core/Log.hpp"
#include "sdk/ads/AdNetwork.hpp"
#include "sdk/ads/AdView.hpp"
#include "sdk/ads/SdkThread.hpp"
#include "sdk/analytics/AnalyticsLog.hpp"

namespace sdk::ads {
namespace {

// The error codes a real SDK gives with each reason, so reports look as they would in the field.
int codeOf(const std::string& reason) {
    // Reasons are matched exactly; any other one, such as "AdNotReady", gets 4.
    if (reason == "InternalError") return 0;
    if (reason == "InvalidRequest") return 1;
    if (reason == "Offline") return 2;
    if (reason == "NoFill") return 3;
    return 4;
}

AdError errorFor(const std::string& reason) {
    AdError e;
    e.code = codeOf(reason);
    e.message = reason;
    return e;
}

void record(const char* type, const FullScreenAd& ad, nlohmann::json fields = nlohmann::json::object()) {
    fields["format"] = toString(ad.format());
    fields["adUnitId"] = ad.adUnitId();
    AnalyticsLog::append("ads", type, std::move(fields));
}

} // namespace

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId) : format_(format), adUnitId_(std::move(adUnitId)) {}

// An open view notices by itself that its ad is gone; taking it down here could run inside the World's
// own tear-down.
FullScreenAd::~FullScreenAd() = default;

void FullScreenAd::loadAd(const AdRequest& /*request*/) {
    if (destroyed_) {
        engine::Log::warningf("Ads SDK: load on a destroyed ", toString(format_), " ad (", adUnitId_, ") ignored");
        return;
    }
    // Settings and fill are settled at the request, so a later configure does not change an answer
    // already on its way.
    AdNetworkSettings settings = AdNetwork::settings();
    bool filled = AdNetwork::takeFill(format_);
    record("request", *this, {{"filled", filled}});
    LoadAdError error;
    static_cast<AdError&>(error) = errorFor(settings.failure);
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    raiseLater(settings.latencySeconds, [self, filled, error, adapter = settings.servingAdapter] {
        if (auto ad = self.lock()) ad->deliverLoad(filled, error, adapter);
    });
}

void FullScreenAd::deliverLoad(bool filled, const LoadAdError& error, const std::string& adapter) {
    if (destroyed_) return;
    // A failed load leaves loaded_ alone, so an ad delivered earlier can still be shown.
    if (!filled) {
        responseInfo_ = ResponseInfo();
        onAdFailedToLoad.invoke(error);
        return;
    }
    loaded_ = true;
    responseInfo_ = ResponseInfo(adapter, adUnitId_ + "#" + std::to_string(++served_));
    onAdLoaded.invoke();
}

void FullScreenAd::show() {
    if (destroyed_ || showingNow_) return;
    AdNetworkSettings settings = AdNetwork::settings();
    if (!loaded_) return failShow("AdNotReady");
    // Used up before the simulated failure is tested, so a show that fails that way also needs a
    // new load.
    loaded_ = false;
    if (!settings.showFailure.empty()) return failShow(settings.showFailure);
    showingNow_ = true;
    AdNetwork::countShow(format_);
    AdNetwork::setShowing(format_);
    record("show", *this);
    // Kept in a member since raiseOpened runs later and takes no arguments; it holds the terms in
    // force at the show.
    paid_.adValue = AdValue{settings.paidPrecision, settings.paidValueMicros, settings.paidCurrency};
    view_ = AdView::open(shared_from_this(), settings);
    raiseSoon(&FullScreenAd::raiseOpened);
}

void FullScreenAd::failShow(const std::string& reason) {
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    raiseLater(0.0f, [self, error = errorFor(reason)] {
        if (auto ad = self.lock(); ad && !ad->destroyed_) ad->onAdFailedToShow.invoke(error);
    });
}

// The locked pointer keeps the ad alive while its handlers run, even if one of them drops the last
// outside reference.
void FullScreenAd::raiseSoon(void (FullScreenAd::*notify)()) {
    std::weak_ptr<FullScreenAd> self = weak_from_this();
    raiseLater(0.0f, [self, notify] {
        if (auto ad = self.lock(); ad && !ad->destroyed_) ((*ad).*notify)();
    });
}

void FullScreenAd::raiseOpened() {
    onAdOpening.invoke();
    onAdDidRecordImpression.invoke();
    onPaidEvent.invoke(paid_);
}

void FullScreenAd::raiseClosed() { onAdClosed.invoke(); }

// In AdView::update the end is handled before the close, so the reward is queued ahead of
// raiseClosed.
void FullScreenAd::viewerReachedEnd() {
    if (showingNow_) raiseSoon(&FullScreenAd::raiseReward);
}

// showingNow_ is cleared before the closed event is queued, so it no longer blocks show when the
// handler runs.
void FullScreenAd::viewerClosed() {
    if (!showingNow_) return;
    showingNow_ = false;
    view_ = nullptr;
    record("closed", *this);
    raiseSoon(&FullScreenAd::raiseClosed);
}

// Notifications already queued test destroyed_ and fall silent. dismiss does not call
// viewerClosed, so no closed event follows.
void FullScreenAd::destroy() {
    destroyed_ = true;
    loaded_ = false;
    showingNow_ = false;
    if (AdView* view = view_.get()) view->dismiss();
    view_ = nullptr;
}

// Reads the settings when the reward is raised, unlike the paid value, which is fixed at the show.
void RewardedAd::raiseEarnedReward() {
    AdNetworkSettings settings = AdNetwork::settings();
    onUserEarnedReward.invoke(Reward{settings.rewardType, settings.rewardAmount});
}

} // namespace sdk::ads
