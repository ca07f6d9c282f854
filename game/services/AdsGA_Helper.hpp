/*
 * Defines the advertising events and the static helper that reports them to analytics. Callers
 * hand an enum value to GA_Log, NameOf gives the text that belongs to a value, and the private
 * LogGAEvent takes text instead of a value. The class has no data members and its constructor is
 * deleted, so it is used through its static functions alone.
 */
#pragma once
// The fixed vocabulary of advertising life-cycle events. Each value goes out as the design event
// "Admob:" followed by its name.
#include <cstdint>
#include <string>

// Just the first value has an explicit number, so the rest count up from it without gaps:
// ShowInterstitialAd is 10 and rad_show_NotLoaded is 69. A value inserted in the middle shifts all
// that follow it, and the trailing position comments and EventCount then have to change too.
enum class AdsGAEvents : int32_t {
    Initializing = 0,
    Initialized,
    LoadInterstitialAd,
    LoadInterstitialAdAtLoadingScreen,
    LoadVideoAd,
    LoadRewardedAd,
    InterstitialAdLoaded,
    InterstitialAdLoadedAtLoadingScreen,
    VideoAdLoaded,
    RewardedAdLoaded,
    ShowInterstitialAd, // 10
    ShowInterstitialAdAtLoadingScreen,
    ShowVideoAd,
    ShowRewardedAd,
    InterstitialAdWillDisplay,
    InterstitialAdWillDisplayAtLoadingScreen,
    VideoAdWillDisplay,
    RewardedAdWillDisplay,
    InterstitialAdDisplayed,
    InterstitialAdDisplayedAtLoadingScreen,
    VideoAdDisplayed, // 20
    RewardedAdDisplayed,
    InterstitialAdNoInventory,
    InterstitialAdNoInventoryAtLoadingScreen,
    VideoAdNoInventory,
    RewardedAdNoInventory,
    RewardedAdStarted,
    RewardedAdReward,
    InterstitialAdClicked,
    InterstitialAdClickedAtLoadingScreen,
    VideoAdClicked, // 30
    RewardedAdClicked,
    InterstitialAdClosed,
    InterstitialAdClosedAtLoadingScreen,
    VideoAdClosed,
    RewardedAdClosed,
    AdaptersInitialized,
    AdaptersNotInitialized,
    InterstitialAdPaidEvent,
    RewardedAdPaidEvent,
    InterstitialAd_AtLoadingScreen_PaidEvent, // 40
    AppOpenAd_Load,
    AppOpenAd_Show,
    AppOpenAd_Loaded,
    AppOpenAd_WillDisplay,
    AppOpenAd_DidDisplay,
    AppOpenAd_DidRecordImpression,
    AppOpenAd_PaidEvent,
    AppOpenAd_NoInventory,
    AppOpenAd_Closed,
    AppOpenAd_Clicked, // 50
    AppOpenAd_FailToShow,
    BannerAd_Load,
    BannerAd_Show,
    BannerAd_Loaded,
    BannerAd_PaidEvent,
    BannerAd_NoInventory,
    BannerAd_Closed,
    BannerAd_Clicked,
    BannerAd_FailToShow,
    Iad_RequestNoResponse, // 60
    Rad_RequestNoResponse,
    iad_AplovinNotIntialized,
    iad_AlreadyRequestInProcess,
    iad_AlreadyLoaded,
    rad_AplovinNotIntialized,
    rad_AlreadyRequestInProcess,
    rad_AlreadyLoaded,
    iad_show_NotLoaded,
    rad_show_NotLoaded, // 69
};

class AdsGA_Helper {
public:
    AdsGA_Helper() = delete;

    // One more than the last value, 69 + 1 = 70, so a value in the vocabulary satisfies 0 <= value
    // < EventCount. It is written by hand and does not follow the enum.
    static constexpr int EventCount = 70;

    // Sends "Admob:" + the value's name; a value outside the vocabulary sends nothing.
    static void GA_Log(AdsGAEvents log);
    // The name after "Admob:", or null for a value outside the vocabulary.
    static const char* NameOf(AdsGAEvents log);

private:
    // Private because it accepts free text; outside callers go through the enum.
    static void LogGAEvent(const std::string& log);
};
