/*
 * Runs AdmobAdManager against the configurable ad network and checks what it requests, shows and
 * reports. A typical case boots the manager, lets world time pass until the SDK has started, loads
 * an ad, waits for the answer, shows it and then runs frames so that posted notifications take
 * effect. Results are read from the network's request counts, the analytics tap and captured log
 * lines. Those, the preferences and the settings are global state, so a case that loops over
 * independent rows calls restart() before each one.
 */
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/services/AdSettings.hpp"
#include "game/services/AdmobAdManager.hpp"
#include "game/services/ConsentWithdrawPopup.hpp"
#include "game/services/FirebaseAdmobPaidAdEvents.hpp"
#include "game/services/GDPRPopup.hpp"
#include "game/services/ServicesTypes.hpp"
#include "GameTestSupport.hpp"
#include "sdk/ads/AdNetwork.hpp"
#include "sdk/ads/AdView.hpp"
#include "sdk/ads/FullScreenAd.hpp"
#include "sdk/ads/Mediation.hpp"
#include "sdk/ads/MobileAds.hpp"

using nlohmann::json;
using sdk::ads::AdFormat;

namespace {

// The SDK starts after 0.5 s and answers loads after 1 s (the network's defaults).
constexpr float initSeconds = 0.6f;
constexpr float loadSeconds = 1.1f;

// boot(), states() and restart() set the scene up, network() changes how the ad network behaves,
// and the remaining helpers read results or press the ad's button.
class AdManagerTest : public GameTest {
protected:
    AdManagerTest() { registerServicesTypes(); }

    // The manager's scene object as the first scene holds it; started, and initialised unless told not to.
    AdmobAdManager* boot(bool initialise = true) {
        // The unit ids and the paid-event component are in place before the first frame, because
        // the manager has no ad objects until that frame has run. With initialise false only that
        // one frame passes, which is too short for the SDK to start.
        engine::GameObject* go = world.createGameObject("AdManager");
        auto* manager = go->addComponent<AdmobAdManager>();
        manager->interstitialAdID = "unit/interstitial";
        manager->rewardedAdID = "unit/rewarded";
        go->addComponent<FirebaseAdmobPaidAdEvents>();
        frames(1);
        if (initialise) seconds(initSeconds);
        return manager;
    }

    // Cases that need game states call this before boot(), so the state manager has already had a
    // frame when the ad manager starts.
    GameStateManager* states() {
        auto* gsm = world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
        frames(1);
        return gsm;
    }

    // Writing the setting alone changes only GameSettings; configure() then hands the network the
    // whole set, read back through adNetworkSettings(). It can be called in the middle of a case
    // to make a later load or show behave differently.
    static void network(const std::string& key, const json& value) {
        GameSettings::set(adSettingPointer(key), value);
        sdk::ads::AdNetwork::configure(adNetworkSettings());
    }

    // Returns copies in the order they were sent, covering everything since the tap was last
    // cleared, not only the latest action.
    static std::vector<json> adEvents() {
        std::vector<json> out;
        for (const json& r : sdk::AnalyticsLog::tap())
            if (r["sdk"] == "gameanalytics" && r["type"] == "ad") out.push_back(r);
        return out;
    }
    // Joins action and type, as in "Show/Interstitial", so that a whole sequence can be compared
    // in one expectation.
    static std::vector<std::string> adActions() {
        std::vector<std::string> out;
        for (const json& r : adEvents()) out.push_back(r["adAction"].get<std::string>() + "/" + r["adType"].get<std::string>());
        return out;
    }
    // With 8 events and from 5 this gives the last 3. Clamping makes a mark beyond the end, say 10
    // after the log was emptied, give an empty list instead of an iterator past the end.
    static std::vector<std::string> designEventsSince(std::size_t from) {
        std::vector<std::string> all = designEvents();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }

    // As at a fresh start, without the previous case's manager.
    void restart() {
        // The old manager has to be gone before the next boot(), since a manager that finds an
        // earlier one stays inert. On the first row of a loop neither object exists and both
        // lookups are skipped. Only these two names are removed, so an object made under another
        // name survives.
        for (const char* name : {"AdManager", "GameStateManager"})
            if (engine::GameObject* old = world.find(name)) world.destroyImmediate(old);
        relaunch();
    }

    // The ad event the rewarded ad's close sends.
    static json rewardedCloseEvent() {
        // Keeps the last match. If there is none the result is a null JSON value, and indexing it
        // yields null, so a comparison with a placement string fails without throwing.
        json last;
        for (const json& r : adEvents())
            if (r["adAction"] == "Show" && r["adType"] == "RewardedVideo") last = r;
        return last;
    }

    // Presses the button through its onClick event, with no pointer position involved. ASSERT_NE
    // returns from this helper only, so the calling test carries on after a failure here.
    void tapClose() {
        engine::GameObject* button = world.find(sdk::ads::AdView::CloseButtonName);
        ASSERT_NE(button, nullptr) << "no ad on screen";
        button->getComponent<engine::Button>()->onClick.invoke();
    }
};

// Keeps "never told" apart from "told no": an empty optional is "unset", while false is
// "withdrawn".
std::string consentText(const sdk::ads::ConsentRecord& r) {
    return !r.consent ? "unset" : (*r.consent ? "given" : "withdrawn");
}

} // namespace

TEST_F(AdManagerTest, InitialisationTellsTheReadyAdaptersTheConsentActuallyStored) {
    struct Case {
        std::optional<int> stored;
        const char* told;
    };
    // Only a stored 1 counts as consent. An absent value, 0 and the unexpected 2 all reach the
    // adapters as a withdrawal, so "unset" is never the right answer once initialisation is over.
    for (Case c : {Case{std::nullopt, "withdrawn"}, Case{1, "given"}, Case{0, "withdrawn"}, Case{2, "withdrawn"}}) {
        restart();
        // Has to come after restart() and before boot(), whose wait covers the initialisation that
        // passes the answer on.
        if (c.stored) engine::Prefs::setInt("GDPR", *c.stored);
        engine::LogCapture log;
        boot();
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        EXPECT_EQ(consentText(sdk::ads::UnityAds::consentRecord()), c.told);
        EXPECT_EQ(consentText(sdk::ads::AppLovin::consentRecord()), c.told);
        EXPECT_EQ(consentText(sdk::ads::IronSource::consentRecord()), c.told);
        // Comparing the exact list also shows that the adapter logged as not ready gets no consent
        // event.
        EXPECT_EQ(designEvents(), (std::vector<std::string>{"Admob:Initializing", "Admob:Initialized",
                                                             "Admob:Consent:Tapjoy", "Admob:Consent:UnityAds",
                                                             "Admob:Consent:AppLovin", "Admob:Consent:IronSource"}));
        EXPECT_TRUE(log.contains("GT >> Adapter: com.google.ads.mediation.tapjoy.TapjoyMediationAdapter is initialized."));
        EXPECT_TRUE(log.contains("GT >> Adapter: FacebookMediationAdapter: timeout not ready."));
        EXPECT_TRUE(AdmobAdManager::Instance->IS_ADMOB_INITIALIZED);
    }
}

TEST_F(AdManagerTest, ConsentGivenOrWithdrawnLaterReachesTheAdapters) {
    engine::Prefs::setInt("GDPR", 1);
    boot();
    ConsentWithdrawPopup::onConsentWithdrawAcceptPressedEvent.invoke();
    EXPECT_EQ(consentText(sdk::ads::UnityAds::consentRecord()), "withdrawn");
    EXPECT_EQ(consentText(sdk::ads::IronSource::consentRecord()), "withdrawn");
    // The popup events are raised directly, with no popup in the scene, so the stored answer is
    // set by hand before the accept event.
    engine::Prefs::setInt("GDPR", 1);
    GDPRPopup::onGDPRAcceptClickedEvent.invoke();
    EXPECT_EQ(consentText(sdk::ads::AppLovin::consentRecord()), "given");
    // One call each from initialisation, the withdrawal and the new acceptance.
    EXPECT_EQ(sdk::ads::AppLovin::consentRecord().calls, 3);
}

TEST_F(AdManagerTest, LoadsAndShowsBeforeInitialisationAreDroppedAndForgotten) {
    AdmobAdManager* m = boot(false);
    engine::LogCapture log;
    bool called = false;
    m->LoadInterstitial();
    m->LoadRewardedVideo();
    m->ShowInterstitial();
    m->ShowRewardedVideo([&] { called = true; }, [&] { called = true; });
    // Waits out both the start and a full load, so a request that had been queued instead of
    // dropped would have had time to appear.
    seconds(initSeconds + loadSeconds);
    // AdFormat::None asks for the total over all formats, so this one check covers the
    // interstitial and the rewarded load.
    EXPECT_EQ(sdk::ads::AdNetwork::requests(AdFormat::None), 0);
    EXPECT_TRUE(adEvents().empty());
    EXPECT_FALSE(log.contains("GT >> Admob:iad") || log.contains("GT >> Admob:rad"));
    EXPECT_FALSE(m->IsRewardedAdsRequestInProcess());
    EXPECT_FALSE(called);
    m->LoadInterstitial();
    EXPECT_EQ(sdk::ads::AdNetwork::requests(AdFormat::Interstitial), 1) << "once initialised, loads go out";
}

TEST_F(AdManagerTest, TheLoadingScreenShowsAnInterstitialOnlyAfterPauseAndResults) {
    const std::pair<GameState, bool> cases[] = {
        {GameState::PAUSED, true},          {GameState::LEVEL_COMPLETE, true}, {GameState::LEVEL_FAILED, true},
        {GameState::MAINMENU, false},       {GameState::GAMEPLAY, false},      {GameState::SETTINGS, false},
        {GameState::LEVEL_SELECTION, false}, {GameState::IAP_STORE, false},
    };
    // With nothing loaded every show call reports a failed show, which makes each call visible.
    for (auto [from, shows] : cases) {
        // Each row needs an empty event log and a fresh state manager, or the failed show of an
        // earlier row would be counted again.
        restart();
        GameStateManager* gsm = states();
        boot();
        // The MAINMENU row relies on the state a new GameStateManager begins in, so it makes no
        // change before LOADING.
        if (from != GameState::MAINMENU) gsm->ChangeGameState(from);
        EXPECT_TRUE(adEvents().empty()) << "entering " << toString(from) << " shows nothing";
        gsm->ChangeGameState(GameState::LOADING);
        EXPECT_EQ(adActions(), shows ? std::vector<std::string>{"FailedShow/Interstitial"} : std::vector<std::string>{})
            << "LOADING after " << toString(from);
    }
}

TEST_F(AdManagerTest, AnInterstitialAfterPauseIsDrawnReportedAndReplacedOnClose) {
    GameStateManager* gsm = states();
    AdmobAdManager* m = boot();
    m->LoadInterstitial();
    seconds(loadSeconds);
    ASSERT_TRUE(m->IsInterstitialAdReady());
    // Holds on to the ad being shown, so that it can still be compared and queried after the
    // manager has replaced it.
    auto shown = m->interstitial;
    // Taken after the load, so the list checked below starts at the show call and leaves out the
    // initialisation and loading events.
    std::size_t mark = designEvents().size();
    gsm->ChangeGameState(GameState::PAUSED);
    gsm->ChangeGameState(GameState::LOADING);
    EXPECT_EQ(sdk::ads::AdNetwork::showing(), AdFormat::Interstitial);
    EXPECT_TRUE(world.find(sdk::ads::AdView::ObjectName));
    // Notification bodies run a frame after they are raised; a few frames let the whole chain from
    // display to click come through.
    frames(3);
    EXPECT_EQ(designEventsSince(mark), (std::vector<std::string>{"Admob:iAd:ShowCall", "Admob:iAd:WillDisplay",
                                                                  "Admob:iAd:PaidEvent", "Admob:iAd:Displayed",
                                                                  "Admob:iAd:Clicked"}));
    tapClose();
    frames(3);
    EXPECT_EQ(designEvents().back(), "Admob:iAd:Closed");
    EXPECT_EQ(sdk::ads::AdNetwork::showing(), AdFormat::None);
    EXPECT_NE(m->interstitial, shown) << "a new object after the close";
    EXPECT_TRUE(shown->isDestroyed());
    EXPECT_FALSE(m->IsInterstitialAdReady());
    // Closing an interstitial creates a new ad object but sends no request, so the count stays at
    // the 1 from the explicit load. A rewarded ad differs: its close requests the next one at
    // once.
    EXPECT_EQ(sdk::ads::AdNetwork::requests(AdFormat::Interstitial), 1) << "the next one waits for a caller";
    EXPECT_EQ(adActions(), (std::vector<std::string>{"Request/Interstitial", "Loaded/Interstitial",
                                                     "Show/Interstitial", "Clicked/Interstitial"}));
}

TEST_F(AdManagerTest, ARewardedAdPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* viewer;
        std::vector<std::string> calls;
    };
    // The expected order is part of the check: the displayed callback comes before the reward.
    // Closing early runs neither of them.
    for (const Case& c : {Case{"watch", {"displayed", "reward"}}, Case{"close-early", {}}}) {
        restart();
        network("viewer", c.viewer);
        AdmobAdManager* m = boot();
        m->LoadRewardedVideo();
        seconds(loadSeconds);
        std::vector<std::string> calls;
        m->ShowRewardedVideo([&] { calls.push_back("reward"); }, [&] { calls.push_back("displayed"); });
        EXPECT_EQ(sdk::ads::AdNetwork::showing(), AdFormat::Rewarded);
        // Long enough for the ad to be watched through and closed, and for the load requested at
        // the close to be answered.
        seconds(20.0f);
        SCOPED_TRACE(c.viewer);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(sdk::ads::AdNetwork::showing(), AdFormat::None);
        // For "watch" both sides are false, the callback having been used and cleared; for
        // "close-early" both are true, as it was never called and is still held.
        EXPECT_EQ(static_cast<bool>(m->OnRewardedAdDisplayedCallback), c.calls.empty()) << "kept until replaced";
        // The Show event is sent on closing, whether or not the reward was earned, so both rows
        // must have it.
        EXPECT_EQ(rewardedCloseEvent()["adPlacement"], "RewardedPlacemnetTimer");
        EXPECT_EQ(adEvents().back()["adAction"], "Loaded") << "the next rewarded ad came in";
    }
}

TEST_F(AdManagerTest, CallbacksKeptAfterAnEarlyCloseAreReplacedByTheNextShow) {
    network("viewer", "close-early");
    AdmobAdManager* m = boot();
    int stale = 0, fresh = 0;
    m->LoadRewardedVideo();
    seconds(loadSeconds);
    m->ShowRewardedVideo([&] { ++stale; }, [&] { ++stale; });
    // Three seconds cover the early close, and loadSeconds covers the request which that close
    // sends.
    seconds(3.0f + loadSeconds);
    // Switched only after the first ad has closed, so the first viewing ends early and the second
    // runs to the end.
    network("viewer", "watch");
    ASSERT_TRUE(m->IsRewardedAdReady()) << "the next ad was requested at the close";
    m->ShowRewardedVideo([&] { ++fresh; }, [&] { ++fresh; });
    seconds(20.0f);
    EXPECT_EQ(stale, 0);
    // The reward and the displayed callback each add one, so 2 means that both new callbacks ran
    // exactly once.
    EXPECT_EQ(fresh, 2);
}

// Every ad event names the "admob" network; rewarded ones use the "RewardedPlacemnet" spelling except the
// show sent at the close, which carries the placement the opening set.
TEST_F(AdManagerTest, AdEventsNameTheAdmobNetworkAndTheirPlacement) {
    AdmobAdManager* m = boot();
    m->LoadInterstitial();
    seconds(loadSeconds);
    m->ShowInterstitial();
    seconds(6.0f);
    // The six seconds before this let the first interstitial run its course. Closing it requested
    // nothing, so this second call finds no ad and produces the FailedShow entry in the list
    // below.
    m->ShowInterstitial();
    m->LoadRewardedVideo();
    seconds(loadSeconds);
    m->ShowRewardedVideo([] {}, [] {});
    seconds(20.0f);
    std::vector<std::string> seen;
    for (const json& r : adEvents()) {
        EXPECT_EQ(r["adSdkName"], "admob") << r.dump();
        seen.push_back(r["adAction"].get<std::string>() + "/" + r["adType"].get<std::string>() + " " +
                       r["adPlacement"].get<std::string>());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Request/Interstitial InterstitialPlacement", "Loaded/Interstitial InterstitialPlacement",
                        "Show/Interstitial InterstitialPlacement", "Clicked/Interstitial InterstitialPlacement",
                        "FailedShow/Interstitial InterstitialPlacement", "Request/RewardedVideo RewardedPlacemnet",
                        "Loaded/RewardedVideo RewardedPlacemnet", "RewardReceived/RewardedVideo RewardedPlacemnet",
                        "Show/RewardedVideo RewardedPlacemnetTimer", "Request/RewardedVideo RewardedPlacemnet",
                        "Loaded/RewardedVideo RewardedPlacemnet"}));
    EXPECT_GT(sdk::GameAnalytics::stopTimer("RewardedPlacemnetTimer"), 0) << "the opening starts the timer";
}

TEST_F(AdManagerTest, RewardedRequestsInFlightAreNotRepeatedButInterstitialOnesAre) {
    AdmobAdManager* m = boot();
    m->LoadRewardedVideo();
    // Dropped, because the first rewarded request is still unanswered. Interstitials have no such
    // guard, so the repeated call further down does go out.
    m->LoadRewardedVideo();
    m->LoadInterstitial();
    m->LoadInterstitial();
    EXPECT_TRUE(m->IsRewardedAdsRequestInProcess());
    EXPECT_EQ(sdk::ads::AdNetwork::requests(AdFormat::Rewarded), 1);
    EXPECT_EQ(sdk::ads::AdNetwork::requests(AdFormat::Interstitial), 2);
    seconds(loadSeconds);
    EXPECT_FALSE(m->IsRewardedAdsRequestInProcess());
    m->LoadRewardedVideo();
    m->LoadInterstitial();
    // 1 rewarded and 2 interstitial requests make 3; repeating either load once the ads are in
    // would raise the total.
    EXPECT_EQ(sdk::ads::AdNetwork::requests(AdFormat::None), 3) << "loaded ads are not requested again";
}

TEST_F(AdManagerTest, AClosedRewardedAdIsReplacedAndTheNextRequestIsAlreadyPending) {
    AdmobAdManager* m = boot();
    m->LoadRewardedVideo();
    seconds(loadSeconds);
    auto first = m->rewardBasedVideo;
    m->ShowRewardedVideo([] {}, [] {});
    // The ad is up but not yet watched to the end, so the tap below is what closes it.
    seconds(1.0f);
    tapClose();
    // Enough frames for the close to be handled and the next request sent, yet far less than the
    // second an answer takes. That leaves the new ad pending for the checks below.
    frames(3);
    EXPECT_NE(m->rewardBasedVideo, first);
    EXPECT_FALSE(m->IsRewardedAdReady());
    EXPECT_TRUE(m->IsRewardedAdsRequestInProcess());
    m->LoadRewardedVideo();
    // The first load and the one sent at the close; the explicit call just above adds nothing
    // while that one is in flight.
    EXPECT_EQ(sdk::ads::AdNetwork::requests(AdFormat::Rewarded), 2);
    int ready = 0;
    // Set after the first ad has arrived, so the count covers only its replacement.
    AdmobAdManager::onRewardedAdReadyEvent = [&] { ++ready; };
    seconds(loadSeconds);
    EXPECT_TRUE(m->IsRewardedAdReady());
    EXPECT_EQ(ready, 1);
}

TEST_F(AdManagerTest, AFailedShowLeavesTheRewardedAdAndItsCallbacksAlone) {
    AdmobAdManager* m = boot();
    m->LoadRewardedVideo();
    seconds(loadSeconds);
    // Set after the load, so an ad is ready and only the show goes wrong.
    network("showFailure", "InternalError");
    auto ad = m->rewardBasedVideo;
    engine::LogCapture log;
    m->ShowRewardedVideo([] {}, [] {});
    frames(3);
    EXPECT_TRUE(log.contains("GT >> Admob:rad:FailedToShow"));
    EXPECT_EQ(m->rewardBasedVideo, ad);
    EXPECT_TRUE(m->OnRewardedAdDisplayedCallback);
    // Only a close leads to a new request. After a failed show the loaded ad stays in place and
    // the count stays at 1.
    EXPECT_EQ(sdk::ads::AdNetwork::requests(AdFormat::Rewarded), 1);
    EXPECT_EQ(sdk::ads::AdNetwork::showing(), AdFormat::None);
}

TEST_F(AdManagerTest, AFailedShowReportsTheKindOfTheLatestLoadFailure) {
    AdmobAdManager* m = boot();
    // With a fill rate of 0 no load succeeds, so each row can choose the failure it gets.
    network("fillRate", 0);
    // The order of rows matters, because one manager serves them all and the kind from the latest
    // failure is remembered. The null row must come first, before any load has failed. "nofill"
    // follows a recognised kind to show that an unrecognised name resets the result to "Unknown"
    // instead of leaving the old one. Matching is exact: "UnableToPrecached" is the accepted
    // spelling and is reported as "UnableToPrecache", while "UnableToPrecache" itself is not
    // recognised.
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "Unknown"},         {"NoFill", "NoFill"},          {"Offline", "Offline"},
        {"InternalError", "InternalError"}, {"InvalidRequest", "InvalidRequest"},
        {"UnableToPrecached", "UnableToPrecache"}, {"nofill", "Unknown"}, {"Unknown", "Unknown"},
        {"UnableToPrecache", "Unknown"},
    };
    for (auto [failure, kind] : cases) {
        if (failure) {
            network("failure", failure);
            m->LoadInterstitial();
            seconds(loadSeconds);
        }
        // Discards the request and failure events of the load, leaving the failed show as the only
        // ad event.
        sdk::AnalyticsLog::clearTap();
        m->ShowInterstitial();
        ASSERT_EQ(adEvents().size(), 1u);
        EXPECT_EQ(adEvents()[0]["noAdReason"], kind) << (failure ? failure : "no failure yet");
    }
}

TEST_F(AdManagerTest, PaidImpressionsCarryTheNetworksValueAndTheServingAdapter) {
    network("paidValueMicros", 2500);
    network("paidCurrency", "EUR");
    network("paidPrecision", 3);
    network("servingAdapter", "com.google.ads.mediation.unity.UnityMediationAdapter");
    AdmobAdManager* m = boot();
    m->LoadInterstitial();
    m->LoadRewardedVideo();
    seconds(loadSeconds);
    m->ShowInterstitial();
    // Lets the interstitial finish before the rewarded ad is shown.
    seconds(6.0f);
    m->ShowRewardedVideo([] {}, [] {});
    frames(3);
    std::vector<json> revenue;
    for (const json& r : sdk::AnalyticsLog::tap())
        if (r["sdk"] == "appmetrics") revenue.push_back(r["parameters"]);
    ASSERT_EQ(revenue.size(), 2u);
    // Entry 0 is the interstitial and entry 1 the rewarded ad, in the order shown. JSON arrays
    // compare element by element, so the order of the parameters counts too. The adunitid is the
    // short "iAd" or "rAd", not the unit id that boot() assigned.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(revenue[i], json::array({{{"name", "valuemicros"}, {"value", 2500}},
                                           {{"name", "currency"}, {"value", "EUR"}},
                                           {{"name", "precision"}, {"value", 3}},
                                           {{"name", "adunitid"}, {"value", i == 0 ? "iAd" : "rAd"}},
                                           {{"name", "network"},
                                            {"value", "com.google.ads.mediation.unity.UnityMediationAdapter"}}}));
    }
}

TEST_F(AdManagerTest, NotificationsArriveOnTheSdkThreadAndTheirBodiesRunOnTheMainThreadNextFrame) {
    struct Seen {
        std::thread::id thread;
        int frame;
    };
    std::mutex mutex;
    std::map<std::string, Seen> seen;
    // The sink runs on whichever thread writes the line, so the map is guarded by the mutex.
    // emplace keeps the first sighting when the same text is logged again.
    int sink = engine::Log::addSink([&](const engine::LogLine& line) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.emplace(line.text, Seen{std::this_thread::get_id(), world.time().frameCount});
    });
    AdmobAdManager* m = boot();
    std::optional<Seen> raised;
    // A second handler on the same event records where and when the SDK raises it; the log line
    // written by the manager's own body is then measured against that.
    m->interstitial->onAdLoaded.add(engine::Delegate<>::bind(this, [&] {
        raised = Seen{std::this_thread::get_id(), world.time().frameCount};
    }));
    m->LoadInterstitial();
    seconds(loadSeconds);
    // Removed before the map is read without the lock, and before the locals it refers to go out
    // of scope.
    engine::Log::removeSink(sink);
    const std::thread::id main = std::this_thread::get_id();
    ASSERT_TRUE(raised);
    EXPECT_NE(raised->thread, main);
    ASSERT_TRUE(seen.count("GT >> Admob:iad:Loaded"));
    EXPECT_EQ(seen["GT >> Admob:iad:Loaded"].thread, main);
    // A notification raised during frame 70 must be logged in frame 71: neither at once nor a few
    // frames later.
    EXPECT_EQ(seen["GT >> Admob:iad:Loaded"].frame, raised->frame + 1);
    ASSERT_TRUE(seen.count("GT >> Admob:init"));
    EXPECT_NE(seen["GT >> Admob:init"].thread, main) << "the initialisation callback is not posted";
}

TEST_F(AdManagerTest, RemoveAdsSilencesInterstitialsOnly) {
    engine::Prefs::setInt("RemoveAds", 1);
    GameStateManager* gsm = states();
    AdmobAdManager* m = boot();
    m->LoadInterstitial();
    m->ShowInterstitial();
    gsm->ChangeGameState(GameState::PAUSED);
    gsm->ChangeGameState(GameState::LOADING);
    // Not even a FailedShow is expected, although nothing is loaded: with RemoveAds set, both the
    // direct call and the one triggered by LOADING end before anything is reported.
    EXPECT_TRUE(adEvents().empty());
    EXPECT_EQ(sdk::ads::AdNetwork::requests(AdFormat::Interstitial), 0);
    int rewards = 0;
    m->LoadRewardedVideo();
    seconds(loadSeconds);
    m->ShowRewardedVideo([&] { ++rewards; }, [] {});
    seconds(20.0f);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdManagerTest, BindingBeforeTheFirstFrameFindsNothingToBind) {
    auto* m = world.createGameObject("AdManager")->addComponent<AdmobAdManager>();
    // No frame has run yet, so the ad objects do not exist; the call must leave them unset and do
    // no harm.
    m->BindAdsEvent();
    EXPECT_FALSE(m->interstitial);
    EXPECT_FALSE(m->rewardBasedVideo);
}

TEST_F(AdManagerTest, ALaterManagerStaysInert) {
    AdmobAdManager* first = boot();
    // Added while the first manager is alive, then given the full start-up time, so a second
    // initialisation would have shown in the call count.
    auto* second = world.createGameObject("AdManager2")->addComponent<AdmobAdManager>();
    seconds(initSeconds);
    EXPECT_EQ(AdmobAdManager::Instance.get(), first);
    EXPECT_FALSE(second->interstitial);
    EXPECT_EQ(sdk::ads::MobileAds::initializeCalls(), 1);
}

TEST_F(AdManagerTest, ThePrefabCarriesTheManagerAndThePaidEventReporter) {
    auto prefab = engine::Resources::load("Managers/AdManager");
    ASSERT_TRUE(prefab);
    engine::GameObject* go = engine::Resources::instantiate(*prefab, world);
    ASSERT_NE(go, nullptr);
    auto* m = go->getComponent<AdmobAdManager>();
    ASSERT_NE(m, nullptr);
    // Checked before any frame runs, so the ids must come from the prefab itself. The link to the
    // paid-event reporter is checked after a frame, when the manager has had the chance to look it
    // up.
    EXPECT_FALSE(m->interstitialAdID.empty());
    EXPECT_FALSE(m->rewardedAdID.empty());
    frames(1);
    EXPECT_TRUE(m->paidEvents);
}

TEST_F(AdManagerTest, BadNetworkSettingsAreNamedAndReplacedByDefaults) {
    const std::pair<const char*, json> cases[] = {
        {"fillRate", 3}, {"latencySeconds", -1}, {"viewer", "blink"}, {"paidPrecision", 9}};
    for (const auto& [key, value] : cases) {
        // Clears the bad value of the previous row, so each row has a single wrong setting. The
        // file path is set again because the expected error message names settings.json.
        GameSettings::resetToLaunchDefaults();
        GameSettings::setFilePath(data.path() + "/settings.json");
        GameSettings::set(adSettingPointer(key), value);
        engine::LogCapture log;
        sdk::ads::AdNetworkSettings s = adNetworkSettings();
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "settings.json: /ads/" + std::string(key))) << key;
        // A default-constructed object serves as the reference, so the test need not repeat the
        // default numbers. All four fields are compared in every row, which also shows that one
        // bad value leaves the others alone.
        sdk::ads::AdNetworkSettings d;
        EXPECT_EQ(s.fillRate, d.fillRate);
        EXPECT_EQ(s.latencySeconds, d.latencySeconds);
        EXPECT_EQ(s.viewer, d.viewer);
        EXPECT_EQ(s.paidPrecision, d.paidPrecision);
    }
}

// The stand-in ad's close button must read as one from its first frame: its X against the button it sits
// on, and the button against the panel behind it.
TEST_F(AdManagerTest, TheAdsCloseButtonStandsOutFromItsLabelAndThePage) {
    AdmobAdManager* m = boot();
    m->LoadInterstitial();
    seconds(loadSeconds);
    m->ShowInterstitial();
    frames(2);
    ASSERT_NE(world.find(sdk::ads::AdView::CloseButtonName), nullptr) << "no ad on screen";
    std::map<std::string, engine::Color> drawn;
    for (const engine::UiDrawItem& item : world.system<engine::UiSystem>().drawList())
        drawn[item.graphic->gameObject().name()] = item.color;
    // Indexing a map with a missing name would insert a default colour and let the comparisons run
    // on it, so all three names are checked first.
    ASSERT_TRUE(drawn.count(sdk::ads::AdView::CloseButtonName) && drawn.count("AdCloseLabel") && drawn.count("AdBackdrop"));
    // Rec. 601 weights; they add up to 1, so colour components from 0 to 1 give a brightness in
    // the same range.
    auto luma = [](const engine::Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
    const float button = luma(drawn[sdk::ads::AdView::CloseButtonName]);
    // This difference is signed: the X must be lighter than its button, so a button at 0.2 needs a
    // label above 0.6. Against the backdrop only the distance counts, and the button may be the
    // lighter or the darker of the two.
    EXPECT_GT(luma(drawn["AdCloseLabel"]) - button, 0.4f) << "the X reads on the button";
    EXPECT_GT(std::fabs(button - luma(drawn["AdBackdrop"])), 0.1f) << "the button reads on the page";
}
