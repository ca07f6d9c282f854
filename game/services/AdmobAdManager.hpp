#pragma once
// The one manager of full-screen advertising. It starts the ads SDK on its first frame, keeps one
// interstitial and one rewarded ad object, loads and shows them when asked, shows an interstitial by itself
// when the game goes to the loading screen from the pause or a result screen, re-creates an ad object once
// its ad has closed, and reports every step to analytics. The SDK raises its notifications on its own
// thread; every handler body is handed to the SDK's event executor, so it runs on the main thread in the
// next frame. Only the paid reports and the initialisation callback run where the SDK calls them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/flow/GameState.hpp"
#include "sdk/analytics/GameAnalytics.hpp"

namespace sdk::ads {
class InterstitialAd;
class RewardedAd;
class InitializationStatus;
struct LoadAdError;
struct AdError;
struct AdValueEventArgs;
struct Reward;
} // namespace sdk::ads

class FirebaseAdmobPaidAdEvents;

using OnRewardedAdReady = std::function<void()>;
using OnRewardUser = std::function<void()>;

class AdmobAdManager : public engine::Component {
public:
    static inline engine::Ref<AdmobAdManager> Instance;
    // Invoked each time a rewarded ad has loaded.
    static inline OnRewardedAdReady onRewardedAdReadyEvent;

    static constexpr const char* InterstitialPlacement = "InterstitialPlacement";
    static constexpr const char* RewardedPlacemnet = "RewardedPlacemnet";
    static constexpr const char* RewardedPlacemnetTimer = "RewardedPlacemnetTimer";
    static constexpr const char* AdNetworkName = "admob";

    std::string interstitialAdID;
    std::string rewardedAdID;
    // Set once the SDK has reported its initialisation; never cleared.
    bool IS_ADMOB_INITIALIZED = false;
    std::shared_ptr<sdk::ads::InterstitialAd> interstitial;
    std::shared_ptr<sdk::ads::RewardedAd> rewardBasedVideo;
    engine::Ref<FirebaseAdmobPaidAdEvents> paidEvents;
    // The displayed callback of the pending rewarded show.
    std::function<void()> OnRewardedAdDisplayedCallback;

    void onEnable() override;
    void start() override;
    void onDestroy() override;

    void LoadInterstitial();
    bool IsInterstitialAdReady() const;
    void ShowInterstitial();
    void LoadRewardedVideo();
    bool IsRewardedAdReady() const;
    // Does nothing at all when no rewarded ad is ready: ask IsRewardedAdReady first. On a reward the
    // displayed callback runs, then the reward callback, each once.
    void ShowRewardedVideo(OnRewardUser _rewardCallback, std::function<void()> OnAdDisplayedCallback);
    bool IsRewardedAdsRequestInProcess() const;

    void Init();
    void CreateAdsObjects(const std::string& intertitialAdId, const std::string& rewardedAdId);
    void BindIntertitialEvents();
    void BindRewardedEvents();
    void BindAdsEvent();

    void OnGameStateChange(GameState state);

    static sdk::GAAdError getLatestAdError(const std::string& error);

    static void reflect(engine::TypeBuilder<AdmobAdManager>& t);
    static void resetToLaunchDefaults();

protected:
    // The reward callback of the pending rewarded show.
    OnRewardUser onRewardUserEvent;

private:
    void OnInitializationComplete(const sdk::ads::InitializationStatus& status);
    void MediationAdapterConsent(const std::string& AdapterClassname);
    // Tells the ready adapters the consent now stored; again whenever the player gives or withdraws it.
    void ApplyMediationConsent(bool consent);
    void SubscribeConsentChanges();
    void Unregister();

    // Bound to the SDK's notifications: each hands its body below to the event executor.
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const sdk::ads::LoadAdError& error);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const sdk::ads::LoadAdError& error);
    void HandleRewardBasedVideoOpened();
    void HandleRewardedAdFailedToShow(const sdk::ads::AdError& error);
    void HandleRewardBasedVideoRewarded(const sdk::ads::Reward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    // The bodies, on the main thread.
    void InterstitialLoaded();
    void InterstitialFailedToLoad(const std::string& error);
    void InterstitialOpened();
    void InterstitialImpression();
    void InterstitialClosed();
    void RewardedLoaded();
    void RewardedFailedToLoad(const std::string& error);
    void RewardedOpened();
    void RewardedFailedToShow();
    void RewardedEarned();
    void RewardedClosed();
    void RewardedClicked();
    void FailedToShowRad();

    // Posts a body to the executor; it runs only while this manager still exists.
    void Post(void (AdmobAdManager::*body)());
    void Post(void (AdmobAdManager::*body)(const std::string&), std::string text);

    bool IS_REWARDED_AD_REQUEST_SEND = false;
    std::string latestInterstitialError;
    std::string latestRewardedErrorMessage;
    std::string currentRewardedVideoPlacement = RewardedPlacemnetTimer;
    // The adapters that reported ready, for consent changes after start-up.
    std::vector<std::string> readyAdapters;
};
