#pragma once
// What the interstitial and the rewarded ad objects share: one ad-unit identifier, a load that asks the
// simulated network, the loaded flag, a show that opens the full-screen ad view, and the notifications.
// The notifications are raised on the SDK's own thread, as a real SDK does; the main thread waits while
// they run, so handlers that only post their work on see a consistent world.
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "sdk/ads/AdTypes.hpp"

namespace sdk::ads {

class AdView;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(AdFormat format, std::string adUnitId);
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    engine::Event<> onAdLoaded;
    engine::Event<const LoadAdError&> onAdFailedToLoad;
    engine::Event<> onAdOpening;
    engine::Event<> onAdDidRecordImpression;
    engine::Event<const AdValueEventArgs&> onPaidEvent;
    engine::Event<> onAdClosed;
    engine::Event<const AdError&> onAdFailedToShow;

    // Asks the network for an ad; the answer comes after the network's latency.
    void loadAd(const AdRequest& request);
    bool isLoaded() const { return loaded_; }
    // Opens the ad view over the game. An ad is shown once: it is no longer loaded afterwards.
    void show();
    // Drops the ad: pending answers are ignored and an open view closes without a notification.
    void destroy();
    bool isDestroyed() const { return destroyed_; }

    const std::string& adUnitId() const { return adUnitId_; }
    AdFormat format() const { return format_; }
    const ResponseInfo& getResponseInfo() const { return responseInfo_; }

    // Called by the ad view: the viewer watched to the end, or closed the ad.
    void viewerReachedEnd();
    void viewerClosed();

protected:
    // The rewarded ad pays here; the interstitial has nothing to add.
    virtual void raiseEarnedReward() {}

private:
    void deliverLoad(bool filled, const LoadAdError& error, const std::string& adapter);
    void failShow(const std::string& reason);
    // Raises a notification of this ad on the SDK's thread at the next frame, unless the ad is gone by then.
    void raiseSoon(void (FullScreenAd::*notify)());
    void raiseOpened();
    void raiseClosed();
    void raiseReward() { raiseEarnedReward(); }

    AdFormat format_;
    std::string adUnitId_;
    ResponseInfo responseInfo_;
    bool loaded_ = false;
    bool destroyed_ = false;
    bool showingNow_ = false;
    int served_ = 0;
    AdValueEventArgs paid_;
    engine::Ref<AdView> view_;
};

class InterstitialAd : public FullScreenAd {
public:
    explicit InterstitialAd(std::string adUnitId) : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId)) {}
};

class RewardedAd : public FullScreenAd {
public:
    explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdFormat::Rewarded, std::move(adUnitId)) {}

    engine::Event<const Reward&> onUserEarnedReward;

protected:
    void raiseEarnedReward() override;
};

} // namespace sdk::ads
