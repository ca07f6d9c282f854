// The level complete and level failed popups: the coins they pay, the texts they show, their rewarded
// offers through the real ad manager on the SDK stand-in, and their ways out through loading.
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/ui/LevelCompletePopup.hpp"
#include "game/ui/LevelFailedPopup.hpp"
#include "PopupTestWorld.hpp"
#include "sdk/ads/AdNetwork.hpp"

namespace {

using Events = std::vector<std::string>;
using sdk::ads::AdFormat;
using sdk::ads::AdNetwork;

// Fixture for both result popups. Tests start in gameplay with 100 coins, so expected balances are
// worked from that number: level complete adds 10 as it opens, giving 110, while level failed adds
// nothing. A parameterized case gets a fresh fixture; a loop inside one test does not and has to
// undo its own state.
class ResultPopupTest : public PopupTestWorld {
protected:
    // Loads are held before gameplay is entered, so a tap that leaves through loading stays in
    // LOADING and the test can read the state the exit left behind.
    ResultPopupTest() {
        holdLoads();
        PreferenceHandler::coins(100);
        enterGameplay();
    }

    // The frame between the state change and the lookup lets the popup do its opening work. On
    // return the opening payment and the Show event are already made, which is why tests read
    // balances and clear the event log after this call. Passing PopupBase as T serves tests that
    // run over both popups; callers assert the result, since it may be null.
    template <typename T> T* open(GameState state) {
        states->ChangeGameState(state);
        frames(1); // the popup's first frame
        return openPopup<T>();
    }

    // Requests an ad and runs until the manager reports it ready. The result must be asserted
    // before tapping an offer, because the same tap without a ready ad takes the other branch: it
    // requests an ad and pays nothing.
    bool readyRewarded(AdmobAdManager& ads) {
        ads.LoadRewardedVideo();
        return until([&ads] { return ads.IsRewardedAdReady(); });
    }
    bool readyInterstitial(AdmobAdManager& ads) {
        ads.LoadInterstitial();
        return until([&ads] { return ads.IsInterstitialAdReady(); });
    }
    // Until the ad on screen has closed and its callbacks have had their frame.
    bool adOver() {
        // The verdict is stored before the two extra frames, so it tells whether the ad closed,
        // and the frames run either way. Balances and events are read after this call because the
        // reward arrives through those callbacks.
        bool over = until([] { return AdNetwork::showing() == AdFormat::None; });
        frames(2);
        return over;
    }

    // A run in the mirror world, partly played.
    static void playSomeOfTheRun() {
        // The values differ from the ones a reset leaves, so a field the reset misses shows up:
        // needlePos is 1 against 0, currentPuzzle 3 against 0, isRealWorld false against true.
        // CurrentHint 2 also tells a kept hint count from one set back to 0.
        StaticManager& w = StaticManager::Instance();
        w.isRealWorld = false;
        w.CurrentHint = 2;
        w.isTorchPlaced = true;
        w.items = Items::YellowPaint;
        w.itemsDetailsInRealWorld.push_back(ItemsDetails{Items::Torch, {}, {}, false, false});
        GameManager::needlePos = 1;
        PreferenceHandler::currentPuzzle(3);
        PreferenceHandler::isIntroComplete(1);
    }
};

} // namespace

// The opening payment is 10, taking 100 to 110, and the offer is five times that, 50. The label is
// compared with the balance as well, so the coins must be paid before the text is filled in.
TEST_F(ResultPopupTest, LevelCompletePaysAtOnceAndShowsTheOffer) {
    auto* popup = open<LevelCompletePopup>(S::LEVEL_COMPLETE);
    ASSERT_TRUE(popup);
    EXPECT_EQ(PreferenceHandler::coins(), 110);
    EXPECT_EQ(popup->coinsTxt->text, "110");
    EXPECT_EQ(popup->coinsRewardText->text, "+10");
    EXPECT_EQ(popup->rAdRewardText->shown(), "GET 50\nCOINS");
    EXPECT_EQ(eventsStartingWith("LevelComplete:"), Events{"LevelComplete:Show"});
}

TEST_F(ResultPopupTest, LevelCompleteRewardedWatchedPaysFiveTimesInOrderAndAgainOnASecondWatch) {
    AdmobAdManager* ads = addAdManager("watch");
    ASSERT_TRUE(ads);
    auto* popup = open<LevelCompletePopup>(S::LEVEL_COMPLETE);
    ASSERT_TRUE(popup);
    // Taken before the first watch, because the reward moves this object vertically and must leave
    // x alone. Finding y at 639 after both watches shows that it is set to a fixed place and does
    // not shift further with a second reward.
    const float x = popup->rewardCoinsObject->anchoredPosition().x;
    // Balances after each watch: 110 + 50 = 160, then 160 + 50 = 210. Both passes use the same
    // popup, so a reward must not use up the offer.
    for (int coins : {160, 210}) {
        SCOPED_TRACE(coins);
        ASSERT_TRUE(readyRewarded(*ads));
        // Cleared per pass, so the exact list below holds the events of this one tap, in order.
        // The names mix 5xReward and 2xReward and are compared literally.
        sdk::AnalyticsLog::clearTap();
        tap(*popup, "GetCoinsButton");
        ASSERT_TRUE(adOver());
        EXPECT_EQ(PreferenceHandler::coins(), coins);
        EXPECT_EQ(popup->coinsTxt->text, std::to_string(coins));
        EXPECT_EQ(popup->rewardCoinsObject->anchoredPosition().y, 639.0f);
        EXPECT_EQ(popup->rewardCoinsObject->anchoredPosition().x, x);
        EXPECT_EQ(popup->coinsRewardText->text, "+10");
        EXPECT_EQ(eventsStartingWith("LevelComplete:"),
                  (Events{"LevelComplete:5xReward:Tap", "LevelComplete:2xReward:OnAdAvailable",
                          "LevelComplete:5xReward:OnAdDisplayed", "LevelComplete:5xReward:RewardUser"}));
    }
}

// The store is pushed over level complete and popped again: the state below is announced again and a
// second popup opens over the first, for the same completed run. Only a new completion pays again.
TEST_F(ResultPopupTest, LevelCompletePaysItsOpeningCoinsOncePerCompletedRun) {
    auto* first = open<LevelCompletePopup>(S::LEVEL_COMPLETE);
    ASSERT_TRUE(first);
    ASSERT_EQ(PreferenceHandler::coins(), 110);
    // Two visits, so that a popup opened by a second return is held to the same rule as the first.
    // The balance must stay at 110 both times, not climb to 120 and 130.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        // The store button is not shown (there is no store screen); the popup's store event still enters it.
        auto* shown = openPopup<LevelCompletePopup>();
        ASSERT_TRUE(shown);
        shown->OnButtonPressed("IAP_Store");
        ASSERT_EQ(current(), S::IAP_STORE);
        back(); // no popup of the store's own: a plain back step, which announces LEVEL_COMPLETE again
        frames(1);
        auto* again = openPopup<LevelCompletePopup>();
        ASSERT_TRUE(again);
        EXPECT_NE(again, first);
        EXPECT_EQ(PreferenceHandler::coins(), 110);
        EXPECT_EQ(again->coinsTxt->text, "110");
        EXPECT_EQ(again->coinsRewardText->text, "+10") << "the reward of the run is still shown";
        EXPECT_EQ(again->rAdRewardText->shown(), "GET 50\nCOINS");
    }
    // The next run, its scene loaded through loading (which takes this run's popups with the old scene),
    // pays again.
    while (auto* popup = findPopup<LevelCompletePopup>()) {
        // The loop ends when no popup of this type is found, so it relies on the frame after the
        // destroy to take the popup out of the search.
        world.destroy(&popup->gameObject());
        frames(1);
    }
    // Entering gameplay is what makes the next completion a new one: 110 + 10 = 120. Opening the
    // popup again without it would be another view of the same run.
    enterGameplay();
    ASSERT_TRUE(open<LevelCompletePopup>(S::LEVEL_COMPLETE));
    EXPECT_EQ(PreferenceHandler::coins(), 120);
}

// While a rewarded advertisement covers a result popup the back key is the advertisement's, so the popup
// stays and pays through itself. Should the popup go all the same while the advertisement plays, the
// reward the SDK reports earned is still credited, once, without the popup.
TEST_F(ResultPopupTest, ARewardEarnedUnderTheBackKeyOrAfterThePopupHasGoneIsPaidOnce) {
    AdmobAdManager* ads = addAdManager("watch");
    ASSERT_TRUE(ads);
    struct Case {
        GameState state;
        bool popupGoes; // removed by its back operation while the ad is on screen
        int coins;      // the balance after the ad, from 100 before the popup opened
    };
    // Level complete gives 100 + 10 + 50 = 160 and level failed 100 + 1000 = 1100, whether or not
    // the popup survives. A lost reward would read 110 or 100, a doubled one 210 or 2100.
    const Case cases[] = {
        {S::LEVEL_COMPLETE, false, 160},
        {S::LEVEL_FAILED, false, 1100},
        {S::LEVEL_COMPLETE, true, 160},
        {S::LEVEL_FAILED, true, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(toString(c.state)) + (c.popupGoes ? ", popup gone" : ", back key"));
        // Each case completes a run of its own: nothing of the last one is on screen.
        if (auto* old = findPopup<LevelCompletePopup>()) world.destroy(&old->gameObject());
        frames(1);
        // Set after the old popup is gone and before the new one opens, so the opening payment of
        // this case falls on top of exactly 100.
        PreferenceHandler::coins(100);
        PopupBase* popup = open<PopupBase>(c.state);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(readyRewarded(*ads));
        const int before = PreferenceHandler::coins();
        tap(*popup, "GetCoinsButton");
        // The ad must really be on screen before the back step; otherwise the key would reach the
        // popup and the case would test something else.
        ASSERT_TRUE(until([] { return AdNetwork::showing() == AdFormat::Rewarded; }));
        if (c.popupGoes) {
            // From here on the popup may be destroyed, so the raw pointer is not touched again in
            // this case. The later checks that use it are guarded by popupGoes.
            popup->OnBackButtonPressed();
        } else {
            back();
        }
        frames(1);
        ASSERT_EQ(AdNetwork::showing(), AdFormat::Rewarded) << "the back key does not close the ad either";
        if (!c.popupGoes) {
            EXPECT_EQ(current(), c.state);
            EXPECT_EQ(menus->currentPopup(), popup);
        }
        EXPECT_EQ(PreferenceHandler::coins(), before) << "nothing is paid before the end";
        ASSERT_TRUE(adOver());
        // Extra frames after the ad's callbacks, so that a second, late payment would be in the
        // balance when it is compared.
        frames(30);
        EXPECT_EQ(PreferenceHandler::coins(), c.coins);
        // Skipped when the popup's own back operation has already run, since another step would go
        // below the state that the case started from.
        if (!c.popupGoes) states->BackState();
        frames(1);
    }
}

TEST_F(ResultPopupTest, TheOffersWithoutAReadyAdRequestOneAndPayNothing) {
    struct Case {
        GameState state;
        Events events;
    };
    const Case cases[] = {
        {S::LEVEL_COMPLETE, {"LevelComplete:5xReward:Tap", "LevelComplete:2xReward:OnAdNotAvailable"}},
        {S::LEVEL_FAILED, {"LevelFail:1000Coins:OnAdNotAvailable"}},
    };
    AdmobAdManager* ads = addAdManager("watch", 0.0);
    ASSERT_TRUE(ads);
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.state));
        PopupBase* popup = open<PopupBase>(c.state);
        ASSERT_TRUE(popup);
        ASSERT_FALSE(ads->IsRewardedAdReady());
        // A request already running would blur the count below. Waiting until none is in process
        // means the one extra request comes from the tap.
        ASSERT_TRUE(until([ads] { return !ads->IsRewardedAdsRequestInProcess(); }));
        // Read after the popup has opened, so the 10 coins of level complete are already in it and
        // do not look like a payment by the offer.
        const int coins = PreferenceHandler::coins();
        const int requests = AdNetwork::requests(AdFormat::Rewarded);
        sdk::AnalyticsLog::clearTap();
        tap(*popup, "GetCoinsButton");
        EXPECT_EQ(eventsStartingWith(c.state == S::LEVEL_COMPLETE ? "LevelComplete:" : "LevelFail:"), c.events);
        EXPECT_EQ(AdNetwork::requests(AdFormat::Rewarded), requests + 1) << "one is requested for later";
        EXPECT_EQ(PreferenceHandler::coins(), coins);
        states->BackState();
        frames(1);
    }
}

TEST_F(ResultPopupTest, ARewardedAdClosedEarlyPaysNothingAndSendsNoRewardEvents) {
    AdmobAdManager* ads = addAdManager("close-early");
    ASSERT_TRUE(ads);
    struct Case {
        GameState state;
        Events events;
    };
    // The available event is sent when the ad is started, so it appears even here. The displayed
    // and reward events belong to an ad watched to its end and must be missing.
    const Case cases[] = {
        {S::LEVEL_COMPLETE, {"LevelComplete:5xReward:Tap", "LevelComplete:2xReward:OnAdAvailable"}},
        {S::LEVEL_FAILED, {"LevelFail:1000Coins:OnAdAvailable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.state));
        PopupBase* popup = open<PopupBase>(c.state);
        ASSERT_TRUE(popup);
        ASSERT_TRUE(readyRewarded(*ads));
        const int coins = PreferenceHandler::coins();
        sdk::AnalyticsLog::clearTap();
        tap(*popup, "GetCoinsButton");
        ASSERT_TRUE(adOver());
        EXPECT_EQ(PreferenceHandler::coins(), coins);
        EXPECT_EQ(eventsStartingWith(c.state == S::LEVEL_COMPLETE ? "LevelComplete:" : "LevelFail:"), c.events);
        // The cast is null for level complete, which leaves this check to level failed. An ad
        // closed early must not count as watched there, because that flag suppresses the popup's
        // own interstitial.
        if (auto* failed = dynamic_cast<LevelFailedPopup*>(popup)) {
            EXPECT_FALSE(failed->radShown());
        }
        states->BackState();
        frames(1);
    }
}

namespace {

struct ResultExit {
    GameState popup;
    const char* button;
    const char* target;
    Events events;         // the popup's own, after the click
    bool newPlaythrough;   // "Puzzle" and "introScene" back to 0, the hint count kept
    int levelAfter;        // from level 29
};

// Shown by gtest with each case: the popup and the button, not the struct's bytes.
void PrintTo(const ResultExit& exit, std::ostream* out) { *out << toString(exit.popup) << " " << exit.button; }

class ResultExitTest : public ResultPopupTest, public ::testing::WithParamInterface<ResultExit> {};

} // namespace

TEST_P(ResultExitTest, LeavesThroughLoadingWithItsReset) {
    const ResultExit& c = GetParam();
    AdmobAdManager* ads = addAdManager("watch");
    ASSERT_TRUE(ads);
    // Level 29 is the last one, where a step forward wraps to 1. An exit that advanced the level
    // by mistake would therefore show 1 here instead of 29.
    Utilities::currentSelectedLevel = 29;
    PopupBase* popup = open<PopupBase>(c.popup);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(readyInterstitial(*ads));
    // Done after the popup is open, so the state being reset is in place at the moment of the tap.
    playSomeOfTheRun();
    engine::Time::setTimeScale(0.0f); // as a failed run's end may leave it
    sdk::AnalyticsLog::clearTap();
    const int shown = AdNetwork::shows(AdFormat::Interstitial);

    tap(*popup, c.button);
    EXPECT_EQ(current(), S::LOADING);
    EXPECT_EQ(states->previousGameState, c.popup);
    EXPECT_EQ(Utilities::nextSceneToLoadPath, c.target);
    EXPECT_EQ(eventsStartingWith(c.popup == S::LEVEL_COMPLETE ? "LevelComplete:" : "LevelFail:"), c.events);
    EXPECT_EQ(AdNetwork::shows(AdFormat::Interstitial), shown + 1) << "one interstitial on the way out";
    EXPECT_EQ(Utilities::currentSelectedLevel, c.levelAfter);

    const StaticManager& w = StaticManager::Instance();
    EXPECT_TRUE(w.isRealWorld);
    EXPECT_FALSE(w.isTorchPlaced);
    EXPECT_EQ(w.items, Items::None);
    EXPECT_TRUE(w.itemsDetailsInRealWorld.empty());
    EXPECT_EQ(GameManager::needlePos, 0);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), c.newPlaythrough ? 0 : 3);
    EXPECT_EQ(PreferenceHandler::isIntroComplete(), c.newPlaythrough ? 0 : 1);
    // The hint count runs opposite to the two preferences above. Leaving level complete clears
    // puzzle and intro to 0 but keeps the hint at 2; leaving level failed keeps 3 and 1 but sets
    // the hint to 0.
    EXPECT_EQ(w.CurrentHint, c.newPlaythrough ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, ResultExitTest,
    ::testing::Values(
        ResultExit{GameState::LEVEL_COMPLETE, "RestartButton", Utilities::GAMEPLAY_SCENE_PATH,
                   {"LevelComplete:Restart"}, true, 29},
        ResultExit{GameState::LEVEL_COMPLETE, "HomeButton", Utilities::MAINMENU_SCENE_PATH, {"LevelComplete:Home"}, true,
                   29},
        ResultExit{GameState::LEVEL_FAILED, "RestartButton", Utilities::GAMEPLAY_SCENE_PATH, {"LevelFail:Retry"}, false,
                   29},
        ResultExit{GameState::LEVEL_FAILED, "HomeButton", Utilities::MAINMENU_SCENE_PATH, {"LevelFail:Home"}, false, 29},
        ResultExit{GameState::LEVEL_FAILED, "NextButton", Utilities::GAMEPLAY_SCENE_PATH, {}, false, 29}),
    [](const ::testing::TestParamInfo<ResultExit>& exit) {
        // Builds names such as CompleteHomeButton and FailedNextButton. They must be unique within
        // the suite and free of spaces, so a second row for the same popup and button would need a
        // longer name.
        return std::string(exit.param.popup == GameState::LEVEL_COMPLETE ? "Complete" : "Failed") + exit.param.button;
    });

namespace {

struct LevelStep {
    int from, to;
};

class LevelCompleteNextTest : public ResultPopupTest, public ::testing::WithParamInterface<LevelStep> {};

} // namespace

// Next carries the run over where Restart and Home reset it: the mirror world and puzzle 3 set by
// playSomeOfTheRun survive. The needle position is the exception and goes from 1 back to 0.
TEST_P(LevelCompleteNextTest, KeepsTheRunAndWrapsTheLevelAfterTheLast) {
    Utilities::currentSelectedLevel = GetParam().from;
    auto* popup = open<LevelCompletePopup>(S::LEVEL_COMPLETE);
    ASSERT_TRUE(popup);
    playSomeOfTheRun();
    sdk::AnalyticsLog::clearTap();
    tap(*popup, "NextButton");
    EXPECT_EQ(Utilities::currentSelectedLevel, GetParam().to);
    EXPECT_EQ(current(), S::LOADING);
    EXPECT_EQ(Utilities::nextSceneToLoadPath, Utilities::GAMEPLAY_SCENE_PATH);
    EXPECT_EQ(eventsStartingWith("LevelComplete:"), Events{"LevelComplete:Next"});
    EXPECT_FALSE(StaticManager::Instance().isRealWorld) << "no reset";
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 3);
    EXPECT_EQ(GameManager::needlePos, 0) << "the next run's clock counts its needles from none";
}

// An ordinary step and the wrap: after 29 comes 1, neither 30 nor 0.
INSTANTIATE_TEST_SUITE_P(Levels, LevelCompleteNextTest, ::testing::Values(LevelStep{5, 6}, LevelStep{29, 1}));

TEST_F(ResultPopupTest, TheStoreEventEntersTheStoreStateThoughNoButtonShowsIt) {
    struct Case {
        GameState popup;
        const char* event;
    };
    for (const Case& c : {Case{S::LEVEL_COMPLETE, "LevelComplete:Store:Tap"}, Case{S::LEVEL_FAILED, "LevelFail:Store:Tap"}}) {
        SCOPED_TRACE(c.event);
        PopupBase* popup = open<PopupBase>(c.popup);
        ASSERT_TRUE(popup);
        sdk::AnalyticsLog::clearTap();
        // There is no store screen to open, so the button is not shown.
        engine::GameObject* store = child(popup->gameObject(), "StoreButton");
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->activeInHierarchy());
        // The event goes in through the concrete type, and one of the two casts matches for a
        // given state. Calling the handler directly stands in for a tap, as the button is
        // inactive.
        if (auto* complete = dynamic_cast<LevelCompletePopup*>(popup)) complete->OnButtonPressed("IAP_Store");
        if (auto* failed = dynamic_cast<LevelFailedPopup*>(popup)) failed->OnButtonPressed("IAP_Store");
        EXPECT_EQ(current(), S::IAP_STORE);
        EXPECT_EQ(designEvents(), Events{c.event});
        // Two steps: the first leaves the store for the result state, the second leaves the result
        // state, so the next case does not stack on this one.
        states->BackState();
        states->BackState();
        frames(1);
    }
}

// Level failed pays nothing on opening, so the label starts at 100 and the reward brings it to
// 1100. The doubled displayed event is part of the expected list, and dropping either one fails
// the comparison.
TEST_F(ResultPopupTest, LevelFailedRewardSendsItsDisplayedEventTwiceAndPaysAThousand) {
    AdmobAdManager* ads = addAdManager("watch");
    ASSERT_TRUE(ads);
    auto* popup = open<LevelFailedPopup>(S::LEVEL_FAILED);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->coinsTxt->text, "100");
    EXPECT_EQ(eventsStartingWith("LevelFail:"), Events{"LevelFail:Show"});
    ASSERT_TRUE(readyRewarded(*ads));
    sdk::AnalyticsLog::clearTap();
    tap(*popup, "GetCoinsButton");
    ASSERT_TRUE(adOver());
    EXPECT_EQ(PreferenceHandler::coins(), 1100);
    EXPECT_EQ(popup->coinsTxt->text, "1100");
    EXPECT_TRUE(popup->radShown());
    EXPECT_EQ(eventsStartingWith("LevelFail:"),
              (Events{"LevelFail:1000Coins:OnAdAvailable", "LevelFail:1000Coins:OnAdDisplayed",
                      "LevelFail:1000Coins:OnAdDisplayed", "LevelFail:1000Coins:RewardUser"}));
}

TEST_F(ResultPopupTest, LevelFailedShowsItsOwnInterstitialOnlyWithoutAWatchedReward) {
    AdmobAdManager* ads = addAdManager("watch");
    ASSERT_TRUE(ads);
    auto* popup = open<LevelFailedPopup>(S::LEVEL_FAILED);
    ASSERT_TRUE(popup);
    struct Case {
        bool watchedReward;
        int shows;
    };
    // Both cases share one popup, and the watched flag stays with it, so the case without a reward
    // has to run first.
    for (const Case& c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.watchedReward);
        if (c.watchedReward) {
            ASSERT_TRUE(readyRewarded(*ads));
            popup->OnButtonPressed("GetCoins");
            ASSERT_TRUE(adOver());
            ASSERT_TRUE(popup->radShown());
        }
        // An interstitial is ready in both cases, so zero shows in the second one is the popup's
        // decision and not the lack of an ad.
        ASSERT_TRUE(readyInterstitial(*ads));
        const int before = AdNetwork::shows(AdFormat::Interstitial);
        popup->ShowIad();
        EXPECT_EQ(AdNetwork::shows(AdFormat::Interstitial), before + c.shows);
        // Clears the screen for the next case. The result is ignored because in the second case no
        // ad was shown.
        adOver();
    }
}

// No ad manager is added here, so the offers must cope with its absence: neither pays nor changes
// the state, and Restart still reaches loading with the balance at 100.
TEST_F(ResultPopupTest, WithoutAnAdManagerTheOffersAndExitsStillWork) {
    auto* failed = open<LevelFailedPopup>(S::LEVEL_FAILED);
    ASSERT_TRUE(failed);
    failed->OnButtonPressed("GetCoins");
    failed->OnButtonPressed("SkipLevel");
    EXPECT_EQ(current(), S::LEVEL_FAILED);
    tap(*failed, "RestartButton");
    EXPECT_EQ(current(), S::LOADING);
    EXPECT_EQ(PreferenceHandler::coins(), 100);
}
