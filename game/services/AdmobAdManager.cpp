/*
 * Drives one interstitial and one rewarded ad through load, show and close, and mirrors each step
 * in the log and in analytics. The first manager enabled claims the static instance and subscribes
 * to game state and consent changes; its first frame then configures the SDK, starts it, creates
 * both ad objects and binds their notifications. A notification passes from a Handle method
 * through Post to a body that changes the manager's state. Loading and showing are refused until
 * the SDK has reported its initialisation. An ad object serves for one showing: closing replaces
 * it, and the replacement must be bound again.
 */
#include "game/services/AdmobAdManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/scene/World.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/services/AdSettings.hpp"
#include "game/services/AdsGA_Helper.hpp"
#include "game/services/ConsentWithdrawPopup.hpp"
#include "game/services/FirebaseAdmobPaidAdEvents.hpp"
#include "game/services/GAHandler.hpp"
#include "game/services/GDPRHandler.hpp"
#include "game/services/GDPRPopup.hpp"
#include "sdk/ads/FullScreenAd.hpp"
#include "sdk/ads/Mediation.hpp"
#include "sdk/ads/MobileAds.hpp"

namespace {

using sdk::GAAdAction;
using sdk::GAAdType;

// Registers the reset of the static members, which outlive any single manager object.
const engine::StaticReset adManagerReset("game.AdmobAdManager", [] { AdmobAdManager::resetToLaunchDefaults(); });

void debug(const std::string& line) { engine::Log::info(line); }

// Fills in the network name for events without an error. The failed-show reports call newAdEvent
// directly, because they pass an error kind as well.
void adEvent(GAAdAction action, GAAdType type, const std::string& placement) {
    sdk::GameAnalytics::newAdEvent(action, type, AdmobAdManager::AdNetworkName, placement);
}

// The consent the player actually gave (stored "GDPR", only 1 counts): the mediation networks must not be
// told "given" for a player who never accepted or has withdrawn.
bool storedConsent() { return GDPRHandler::IsConsentGiven(); }

struct ConsentRow {
    const char* fragment;  // looked for in the adapter's class name, case-sensitive
    void (*setConsent)(bool); // null: the network takes no consent call
    const char* debugLine;
    const char* designEvent;
};

// The first row whose fragment matches wins, so the order would matter if one adapter name
// contained two fragments.
const ConsentRow consentRows[] = {
    {"tapjoy", nullptr, "GT >> Tapjoy consent is send", "Admob:Consent:Tapjoy"},
    {"unity", &sdk::ads::UnityAds::setGDPRConsentMetaData, "GT >> UnityAds consent is send", "Admob:Consent:UnityAds"},
    {"applovin", &sdk::ads::AppLovin::setHasUserConsent, "GT >> Applovin consent is send", "Admob:Consent:AppLovin"},
    {"ironsource", &sdk::ads::IronSource::setConsent, "GT >> IronSource consent is send", "Admob:Consent:IronSource"},
};

// Returns null for an adapter outside the table; callers then skip it. The result points into the
// static table and stays valid for the whole run.
const ConsentRow* consentRowFor(const std::string& adapterClassName) {
    for (const ConsentRow& row : consentRows)
        if (adapterClassName.find(row.fragment) != std::string::npos) return &row;
    return nullptr;
}

PaidAdReport toPaidAdReport(const sdk::ads::AdValueEventArgs& args) {
    return {args.adValue.value, args.adValue.currencyCode, static_cast<int32_t>(args.adValue.precision)};
}

// Takes a pointer to the member rather than the ad itself, so the object is looked up at the time
// of the call. After a close has replaced the ad, the new object answers. Without a manager or an
// ad the result is an empty string.
template <typename Ad> std::string adapterOf(const std::shared_ptr<Ad> AdmobAdManager::*ad) {
    AdmobAdManager* manager = AdmobAdManager::Instance.get();
    if (!manager || !(manager->*ad)) return {};
    return (manager->*ad)->getResponseInfo().getMediationAdapterClassName();
}

// Runs a stored callback once: it is taken out first, so a callback that stores a new one keeps it.
void invokeOnce(std::function<void()>& callback) {
    // Calling an empty std::function would throw, so a show that was given no callback ends here.
    if (!callback) return;
    std::function<void()> run = std::move(callback);
    // A moved-from std::function is left in an unspecified state; only this assignment makes it
    // certainly empty.
    callback = nullptr;
    run();
}

} // namespace

void AdmobAdManager::resetToLaunchDefaults() {
    Instance = nullptr;
    onRewardedAdReadyEvent = nullptr;
}

void AdmobAdManager::reflect(engine::TypeBuilder<AdmobAdManager>& t) {
    t.base<engine::Component>();
    t.field("interstitialAdID", &AdmobAdManager::interstitialAdID);
    t.field("rewardedAdID", &AdmobAdManager::rewardedAdID);
    t.field("IS_ADMOB_INITIALIZED", &AdmobAdManager::IS_ADMOB_INITIALIZED);
    t.method("LoadInterstitial", &AdmobAdManager::LoadInterstitial);
    t.method("ShowInterstitial", &AdmobAdManager::ShowInterstitial);
    t.method("LoadRewardedVideo", &AdmobAdManager::LoadRewardedVideo);
}

// --- registration and start-up ---

void AdmobAdManager::onEnable() {
    // Also covers a manager that is enabled again while it holds the instance: it must not
    // subscribe a second time.
    if (Instance) return;
    Instance = this;
    world().dontDestroyOnLoad(&gameObject());
    GameStateManager::OnGameStateChangedEvent.add(this, &AdmobAdManager::OnGameStateChange);
    // These lambdas capture nothing and reach the manager through Instance, so they return an
    // empty name once it is cleared.
    FirebaseAdmobPaidAdEvents::interstitialAdapterClassName = [] { return adapterOf(&AdmobAdManager::interstitial); };
    FirebaseAdmobPaidAdEvents::rewardedAdapterClassName = [] { return adapterOf(&AdmobAdManager::rewardBasedVideo); };
    SubscribeConsentChanges();
}

void AdmobAdManager::start() {
    // A later manager stays inert: one SDK, one pair of ad objects.
    if (Instance != this) return;
    // May come back null; the paid handlers test it before each report.
    paidEvents = getComponent<FirebaseAdmobPaidAdEvents>();
    // The settings go in before Init, so that the SDK starts up with them.
    sdk::ads::AdNetwork::configure(adNetworkSettings());
    // The initialisation callback touches neither ad object, so it does not matter that they are
    // created afterwards. A load needs both: the object and the initialised flag.
    Init();
    CreateAdsObjects(interstitialAdID, rewardedAdID);
    BindIntertitialEvents();
    BindRewardedEvents();
}

// The subscriptions point at this object, so they go with it.
void AdmobAdManager::onDestroy() {
    // A second, inert manager must not pass this test, or its destruction would cut off the active
    // one.
    if (Instance == this) Unregister();
}

// Undoes what onEnable and SubscribeConsentChanges set up; a subscription added there needs its
// removal here. Clearing Instance lets a later manager take over in its onEnable.
void AdmobAdManager::Unregister() {
    GameStateManager::OnGameStateChangedEvent.remove(this, &AdmobAdManager::OnGameStateChange);
    GDPRPopup::onGDPRAcceptClickedEvent.removeTarget(this);
    ConsentWithdrawPopup::onConsentWithdrawAcceptPressedEvent.removeTarget(this);
    FirebaseAdmobPaidAdEvents::interstitialAdapterClassName = nullptr;
    FirebaseAdmobPaidAdEvents::rewardedAdapterClassName = nullptr;
    Instance = nullptr;
}

void AdmobAdManager::Init() {
    AdsGA_Helper::GA_Log(AdsGAEvents::Initializing);
    // The callback holds a Ref instead of a bare this pointer, and tests it on arrival, so a
    // manager destroyed in the meantime is skipped.
    engine::Ref<AdmobAdManager> self(this);
    sdk::ads::MobileAds::initialize([self](const sdk::ads::InitializationStatus& status) {
        if (AdmobAdManager* manager = self.get()) manager->OnInitializationComplete(status);
    });
}

// Only constructs the objects: nothing is requested yet and nothing is bound. Calling it again
// drops the previous objects together with their bindings, so the Bind methods have to follow.
void AdmobAdManager::CreateAdsObjects(const std::string& intertitialAdId, const std::string& rewardedAdId) {
    interstitial = std::make_shared<sdk::ads::InterstitialAd>(intertitialAdId);
    rewardBasedVideo = std::make_shared<sdk::ads::RewardedAd>(rewardedAdId);
}

// Runs on the SDK's thread while the main thread waits: it is not posted.
void AdmobAdManager::OnInitializationComplete(const sdk::ads::InitializationStatus& status) {
    debug("GT >> Admob:init");
    // Opens the gate that the load and show methods test. No ad is requested from here; the first
    // load waits for a caller.
    IS_ADMOB_INITIALIZED = true;
    AdsGA_Helper::GA_Log(AdsGAEvents::Initialized);
    // An adapter that is not ready is only logged. It gets no consent now, and since it stays out
    // of readyAdapters, later consent changes pass it by too.
    for (const auto& [className, adapter] : status.getAdapterStatusMap()) {
        if (adapter.initializationState == sdk::ads::AdapterState::NotReady) {
            debug("GT >> Adapter: " + adapter.description + " not ready.");
            continue;
        }
        debug("GT >> Adapter: " + className + " is initialized.");
        // Remembered by class name, because ApplyMediationConsent looks up the table row again at
        // each change.
        readyAdapters.push_back(className);
        MediationAdapterConsent(className);
    }
}

// The log line and the design event go out for every adapter with a row, even where there is no
// call to make. For a name containing "tapjoy" the function pointer is null, so only
// "Admob:Consent:Tapjoy" is reported; for one containing "applovin", setHasUserConsent receives
// the stored consent first.
void AdmobAdManager::MediationAdapterConsent(const std::string& AdapterClassname) {
    const ConsentRow* row = consentRowFor(AdapterClassname);
    if (!row) return;
    if (row->setConsent) row->setConsent(storedConsent());
    debug(row->debugLine);
    GAHandler::LogDesignEvent(row->designEvent);
}

// Sends no design events, unlike the start-up path, and logs one line for the whole round. Before
// any adapter has reported ready there is nothing to tell: the start-up path reads the stored
// consent itself.
void AdmobAdManager::ApplyMediationConsent(bool consent) {
    for (const std::string& className : readyAdapters)
        if (const ConsentRow* row = consentRowFor(className); row && row->setConsent) row->setConsent(consent);
    if (!readyAdapters.empty())
        debug(std::string("GT >> Mediation consent updated: ") + (consent ? "given" : "withdrawn"));
}

// Accept is announced after "GDPR" has been stored; a withdrawal is announced before it is, so it says
// "not given" itself.
void AdmobAdManager::SubscribeConsentChanges() {
    // Passing this as the delegate's target is what lets Unregister drop it with removeTarget. The
    // consent is read inside the lambda, at the time of the click, and not when subscribing.
    GDPRPopup::onGDPRAcceptClickedEvent.add(engine::Delegate<>::bind(this, [this] { ApplyMediationConsent(storedConsent()); }));
    ConsentWithdrawPopup::onConsentWithdrawAcceptPressedEvent.add(
        engine::Delegate<>::bind(this, [this] { ApplyMediationConsent(false); }));
}

// --- bindings ---

// Public, so callable before the first frame has created the objects: nothing to bind then.
void AdmobAdManager::BindIntertitialEvents() {
    // The bindings belong to the ad object and not to the member, so each newly made object needs
    // this call before it is loaded; otherwise its notifications reach no one.
    if (!interstitial) return;
    sdk::ads::InterstitialAd& ad = *interstitial;
    ad.onAdLoaded.add(engine::Delegate<>::bind(this, [this] { HandleOnAdLoaded(); }));
    ad.onAdFailedToLoad.add(engine::Delegate<const sdk::ads::LoadAdError&>::bind(
        this, [this](const sdk::ads::LoadAdError& e) { HandleOnAdFailedToLoad(e); }));
    ad.onAdOpening.add(engine::Delegate<>::bind(this, [this] { HandleOnAdOpened(); }));
    ad.onAdClosed.add(engine::Delegate<>::bind(this, [this] { HandleOnAdClosed(); }));
    ad.onAdDidRecordImpression.add(engine::Delegate<>::bind(this, [this] { HandleOnAdLeavingApplication(); }));
    // Not posted, so the report is made on the thread that raised the event. The arguments are
    // copied into a plain report first.
    ad.onPaidEvent.add(engine::Delegate<const sdk::ads::AdValueEventArgs&>::bind(
        this, [this](const sdk::ads::AdValueEventArgs& args) {
            if (FirebaseAdmobPaidAdEvents* paid = paidEvents.get())
                paid->InterstitialAd_OnPaidEvent(interstitial.get(), toPaidAdReport(args));
        }));
}

// Follows the same rule as the interstitial: once for each new object, ahead of its load. In
// addition to load, open, close and paid events it listens for the reward and for a failed show.
void AdmobAdManager::BindRewardedEvents() {
    if (!rewardBasedVideo) return;
    sdk::ads::RewardedAd& ad = *rewardBasedVideo;
    ad.onAdLoaded.add(engine::Delegate<>::bind(this, [this] { HandleRewardBasedVideoLoaded(); }));
    ad.onAdFailedToLoad.add(engine::Delegate<const sdk::ads::LoadAdError&>::bind(
        this, [this](const sdk::ads::LoadAdError& e) { HandleRewardBasedVideoFailedToLoad(e); }));
    ad.onAdOpening.add(engine::Delegate<>::bind(this, [this] { HandleRewardBasedVideoOpened(); }));
    ad.onAdFailedToShow.add(engine::Delegate<const sdk::ads::AdError&>::bind(
        this, [this](const sdk::ads::AdError& e) { HandleRewardedAdFailedToShow(e); }));
    ad.onUserEarnedReward.add(engine::Delegate<const sdk::ads::Reward&>::bind(
        this, [this](const sdk::ads::Reward& r) { HandleRewardBasedVideoRewarded(r); }));
    ad.onAdClosed.add(engine::Delegate<>::bind(this, [this] { HandleRewardBasedVideoClosed(); }));
    ad.onPaidEvent.add(engine::Delegate<const sdk::ads::AdValueEventArgs&>::bind(
        this, [this](const sdk::ads::AdValueEventArgs& args) {
            if (FirebaseAdmobPaidAdEvents* paid = paidEvents.get())
                paid->RewardedAd_OnPaidEvent(rewardBasedVideo.get(), toPaidAdReport(args));
        }));
}

// Works on whichever objects the members hold now; a missing one is skipped by its own method.
void AdmobAdManager::BindAdsEvent() {
    BindIntertitialEvents();
    BindRewardedEvents();
}

// The Ref is tested when the posted call runs, not when it is queued, so a manager destroyed
// between the two is skipped. The body is a member pointer, which keeps the Handle methods to one
// line and their work off the SDK's thread.
void AdmobAdManager::Post(void (AdmobAdManager::*body)()) {
    sdk::ads::MobileAdsEventExecutor::executeInUpdate([self = engine::Ref<AdmobAdManager>(this), body] {
        if (AdmobAdManager* manager = self.get()) (manager->*body)();
    });
}

// The closure owns its copy of the text, so the body can read it after the notification and its
// arguments are gone.
void AdmobAdManager::Post(void (AdmobAdManager::*body)(const std::string&), std::string text) {
    sdk::ads::MobileAdsEventExecutor::executeInUpdate(
        [self = engine::Ref<AdmobAdManager>(this), body, text = std::move(text)] {
            if (AdmobAdManager* manager = self.get()) (manager->*body)(text);
        });
}

void AdmobAdManager::HandleOnAdLoaded() { Post(&AdmobAdManager::InterstitialLoaded); }
// The error is turned into text here, while the SDK's object is still valid; only the string
// travels to the next frame.
void AdmobAdManager::HandleOnAdFailedToLoad(const sdk::ads::LoadAdError& error) {
    Post(&AdmobAdManager::InterstitialFailedToLoad, error.toString());
}
void AdmobAdManager::HandleOnAdOpened() { Post(&AdmobAdManager::InterstitialOpened); }
void AdmobAdManager::HandleOnAdClosed() { Post(&AdmobAdManager::InterstitialClosed); }
void AdmobAdManager::HandleOnAdLeavingApplication() { Post(&AdmobAdManager::InterstitialImpression); }
void AdmobAdManager::HandleRewardBasedVideoLoaded() { Post(&AdmobAdManager::RewardedLoaded); }
void AdmobAdManager::HandleRewardBasedVideoFailedToLoad(const sdk::ads::LoadAdError& error) {
    Post(&AdmobAdManager::RewardedFailedToLoad, error.toString());
}
void AdmobAdManager::HandleRewardBasedVideoOpened() { Post(&AdmobAdManager::RewardedOpened); }
// The error is not passed on; the body logs only that the show failed.
void AdmobAdManager::HandleRewardedAdFailedToShow(const sdk::ads::AdError& /*error*/) {
    Post(&AdmobAdManager::RewardedFailedToShow);
}
// The type and amount of the reward are not passed on. What the player receives is decided by the
// callback given to ShowRewardedVideo.
void AdmobAdManager::HandleRewardBasedVideoRewarded(const sdk::ads::Reward& /*reward*/) {
    Post(&AdmobAdManager::RewardedEarned);
}
void AdmobAdManager::HandleRewardBasedVideoClosed() { Post(&AdmobAdManager::RewardedClosed); }
void AdmobAdManager::HandleRewardBasedVideoLeftApplication() { Post(&AdmobAdManager::RewardedClicked); }

// --- interstitial ---

bool AdmobAdManager::IsInterstitialAdReady() const { return interstitial && interstitial->isLoaded(); }

void AdmobAdManager::LoadInterstitial() {
    // The null test has to come first, as the next one goes through the pointer. A player who has
    // removed ads gets no interstitial request; the rewarded methods have no such test, so
    // rewarded ads stay available.
    if (!interstitial || interstitial->isLoaded() || !IS_ADMOB_INITIALIZED || PreferenceHandler::removeAds()) return;
    debug("GT >> Admob:iad:LoadRequest");
    AdsGA_Helper::GA_Log(AdsGAEvents::LoadInterstitialAd);
    interstitial->loadAd(sdk::ads::AdRequest{});
    adEvent(GAAdAction::Request, GAAdType::Interstitial, InterstitialPlacement);
}

void AdmobAdManager::ShowInterstitial() {
    // Leaves without any report: a player who removed ads, or an SDK still starting, does not
    // count as a failed show.
    if (PreferenceHandler::removeAds() || !IS_ADMOB_INITIALIZED) return;
    if (IsInterstitialAdReady()) {
        debug("GT >> Admob:iad:ShowCall");
        AdsGA_Helper::GA_Log(AdsGAEvents::ShowInterstitialAd);
        debug("GT >> Admob:iad:WillDisplay");
        AdsGA_Helper::GA_Log(AdsGAEvents::InterstitialAdWillDisplay);
        interstitial->show();
        return;
    }
    // Reached when no ad is loaded. The reason given is the last load failure this manager
    // recorded; with none recorded the text is empty and the kind is Unknown.
    sdk::GameAnalytics::newAdEvent(GAAdAction::FailedShow, GAAdType::Interstitial, AdNetworkName, InterstitialPlacement,
                                   getLatestAdError(latestInterstitialError));
    debug("GT >> AdEvent:iAd:FailedShow");
}

void AdmobAdManager::InterstitialLoaded() {
    debug("GT >> Admob:iad:Loaded");
    AdsGA_Helper::GA_Log(AdsGAEvents::InterstitialAdLoaded);
    adEvent(GAAdAction::Loaded, GAAdType::Interstitial, InterstitialPlacement);
}

void AdmobAdManager::InterstitialFailedToLoad(const std::string& error) {
    debug("GT >> Admob:iad:NoInventory :: " + error);
    AdsGA_Helper::GA_Log(AdsGAEvents::InterstitialAdNoInventory);
    // Kept for ShowInterstitial, which turns it into an error kind if a show is asked for with
    // nothing loaded.
    latestInterstitialError = error;
}

void AdmobAdManager::InterstitialOpened() {
    debug("GT >> Admob:iad:Displayed");
    AdsGA_Helper::GA_Log(AdsGAEvents::InterstitialAdDisplayed);
    // The interstitial counts as shown when it opens, whereas the rewarded ad sends its Show event
    // on closing.
    adEvent(GAAdAction::Show, GAAdType::Interstitial, InterstitialPlacement);
}

// Bound to the impression notification, though it reports a click.
void AdmobAdManager::InterstitialImpression() {
    debug("GT >> Admob:iad:Clicked");
    AdsGA_Helper::GA_Log(AdsGAEvents::InterstitialAdClicked);
    adEvent(GAAdAction::Clicked, GAAdType::Interstitial, InterstitialPlacement);
}

// The next interstitial waits for a caller's LoadInterstitial.
void AdmobAdManager::InterstitialClosed() {
    debug("GT >> Admob:iad:Closed");
    AdsGA_Helper::GA_Log(AdsGAEvents::InterstitialAdClosed);
    // This body runs from the executor and not inside the ad's own notification, so the old object
    // can be destroyed and released here.
    interstitial->destroy();
    interstitial = std::make_shared<sdk::ads::InterstitialAd>(interstitialAdID);
    // The new object starts without subscribers; without this call the next load would finish
    // unnoticed.
    BindIntertitialEvents();
}

// --- rewarded ---

bool AdmobAdManager::IsRewardedAdReady() const { return rewardBasedVideo && rewardBasedVideo->isLoaded(); }

bool AdmobAdManager::IsRewardedAdsRequestInProcess() const { return IS_REWARDED_AD_REQUEST_SEND; }

void AdmobAdManager::LoadRewardedVideo() {
    // The in-process flag allows one request at a time. It is cleared when the load succeeds or
    // fails, so a repeated call in between does nothing and is not reported as a request.
    if (!rewardBasedVideo || rewardBasedVideo->isLoaded() || !IS_ADMOB_INITIALIZED || IS_REWARDED_AD_REQUEST_SEND)
        return;
    debug("GT >> Admob:rad:LoadRequest");
    adEvent(GAAdAction::Request, GAAdType::RewardedVideo, RewardedPlacemnet);
    AdsGA_Helper::GA_Log(AdsGAEvents::LoadRewardedAd);
    rewardBasedVideo->loadAd(sdk::ads::AdRequest{});
    // Setting the flag after loadAd is sound because the bodies that clear it are posted to a
    // later frame; even an immediate answer cannot clear it before it is set.
    IS_REWARDED_AD_REQUEST_SEND = true;
}

void AdmobAdManager::ShowRewardedVideo(OnRewardUser _rewardCallback, std::function<void()> OnAdDisplayedCallback) {
    // Returns before the callbacks are stored, so a refused show leaves an earlier pair untouched.
    if (!IsRewardedAdReady() || !IS_ADMOB_INITIALIZED) return;
    debug("GT >> Admob:rad:ShowCall");
    AdsGA_Helper::GA_Log(AdsGAEvents::ShowRewardedAd);
    // Both callbacks are in place before show, since the reward may arrive at any time after it.
    // They replace a pair left over from a showing that earned no reward.
    onRewardUserEvent = std::move(_rewardCallback);
    OnRewardedAdDisplayedCallback = std::move(OnAdDisplayedCallback);
    debug("GT >> Admob:rad:WillDisplay");
    AdsGA_Helper::GA_Log(AdsGAEvents::RewardedAdWillDisplay);
    rewardBasedVideo->show();
}

void AdmobAdManager::RewardedLoaded() {
    debug("GT >> Admob:rad:Loaded");
    // Cleared before the ready event fires, so a listener that asks IsRewardedAdsRequestInProcess
    // gets false.
    IS_REWARDED_AD_REQUEST_SEND = false;
    AdsGA_Helper::GA_Log(AdsGAEvents::RewardedAdLoaded);
    adEvent(GAAdAction::Loaded, GAAdType::RewardedVideo, RewardedPlacemnet);
    if (onRewardedAdReadyEvent) onRewardedAdReadyEvent();
}

void AdmobAdManager::RewardedFailedToLoad(const std::string& error) {
    debug("GT >> Admob:rad:NoInventory :: " + error);
    // Makes a new request possible, but none is sent from here: trying again is up to the caller.
    IS_REWARDED_AD_REQUEST_SEND = false;
    AdsGA_Helper::GA_Log(AdsGAEvents::RewardedAdNoInventory);
    latestRewardedErrorMessage = error;
}

void AdmobAdManager::RewardedOpened() {
    debug("GT >> Admob:rad:Displayed");
    AdsGA_Helper::GA_Log(AdsGAEvents::RewardedAdDisplayed);
    // The same string is the key of the timer and the placement that RewardedClosed sends with its
    // Show event.
    currentRewardedVideoPlacement = RewardedPlacemnetTimer;
    sdk::GameAnalytics::startTimer(RewardedPlacemnetTimer);
}

// The stored callbacks stay, the object is not replaced and nothing is loaded.
void AdmobAdManager::RewardedFailedToShow() { debug("GT >> Admob:rad:FailedToShow"); }

void AdmobAdManager::RewardedEarned() {
    debug("GT >> give reward to user after watching rAd");
    // The displayed callback is held back until the reward is earned; opening the ad does not run
    // it. Either callback may be empty, and the reward is still reported.
    invokeOnce(OnRewardedAdDisplayedCallback);
    invokeOnce(onRewardUserEvent);
    AdsGA_Helper::GA_Log(AdsGAEvents::RewardedAdReward);
    adEvent(GAAdAction::RewardReceived, GAAdType::RewardedVideo, RewardedPlacemnet);
}

// The new object is not loaded, so the next request goes out at once.
void AdmobAdManager::RewardedClosed() {
    debug("GT >> Admob:rad:Closed");
    // Must come before the clear below, which empties the placement this event carries.
    adEvent(GAAdAction::Show, GAAdType::RewardedVideo, currentRewardedVideoPlacement);
    currentRewardedVideoPlacement.clear();
    AdsGA_Helper::GA_Log(AdsGAEvents::RewardedAdClosed);
    // From here IsRewardedAdReady is false until the load requested below has finished.
    rewardBasedVideo = std::make_shared<sdk::ads::RewardedAd>(rewardedAdID);
    BindRewardedEvents();
    // Comes after the binding, so that the outcome of this load reaches the handlers and clears
    // the in-process flag.
    LoadRewardedVideo();
}

// Bound to no notification: the SDK raises no click for rewarded ads that the game listens to.
void AdmobAdManager::RewardedClicked() {
    debug("GT >> On Ad Clicked");
    AdsGA_Helper::GA_Log(AdsGAEvents::RewardedAdClicked);
}

// Called by no step: kept for a failed-show report of the rewarded ad should one be wanted.
void AdmobAdManager::FailedToShowRad() {
    sdk::GameAnalytics::newAdEvent(GAAdAction::FailedShow, GAAdType::RewardedVideo, AdNetworkName, RewardedPlacemnet,
                                   getLatestAdError(latestRewardedErrorMessage));
    debug("GT >> AdEvent:rAd:FailedShow");
}

// --- the automatic interstitial and the error kinds ---

void AdmobAdManager::OnGameStateChange(GameState state) {
    // Relies on previousGameState already holding the state being left when the event is raised.
    // Going from LEVEL_COMPLETE to LOADING asks for an interstitial; reaching LOADING from a state
    // not listed below does not. ShowInterstitial makes the remaining checks, so nothing is tested
    // twice here.
    if (state != GameState::LOADING || !GameStateManager::Instance) return;
    GameState previous = GameStateManager::Instance->previousGameState;
    if (previous == GameState::PAUSED || previous == GameState::LEVEL_COMPLETE || previous == GameState::LEVEL_FAILED)
        ShowInterstitial();
}

// Compares the whole text, including case: "NoFill" gives NoFill, while an empty string or a
// longer message containing that word gives Unknown.
sdk::GAAdError AdmobAdManager::getLatestAdError(const std::string& error) {
    static const std::pair<const char*, sdk::GAAdError> kinds[] = {
        {"Offline", sdk::GAAdError::Offline},
        {"NoFill", sdk::GAAdError::NoFill},
        {"InternalError", sdk::GAAdError::InternalError},
        {"InvalidRequest", sdk::GAAdError::InvalidRequest},
        {"UnableToPrecached", sdk::GAAdError::UnableToPrecache},
    };
    for (const auto& [text, kind] : kinds)
        if (error == text) return kind;
    return sdk::GAAdError::Unknown;
}
