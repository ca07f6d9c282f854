/*
 * Sends events through GAHandler, AdsGA_Helper and FirebaseAdmobPaidAdEvents, then reads back what
 * reached sdk::AnalyticsLog: the in-memory tap of JSON records, the separate list of design event
 * names, and the JSON lines file. Other tests play out a remote configuration answer that arrives
 * after a delay and ends up in Utilities::EnemySpawnTime. The last one checks when work posted
 * through sdk::Dispatch::nextFrame runs. The log, the spawn time and the adapter name hooks are
 * static state shared by the tests, so cases that run in a loop have to reset what they read.
 */
#include <fstream>
#include <set>
#include <thread>

#include "engine/core/Log.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/AdsGA_Helper.hpp"
#include "game/services/FirebaseAdmobPaidAdEvents.hpp"
#include "game/services/GAHandler.hpp"
#include "game/services/ServicesTypes.hpp"
#include "GameTestSupport.hpp"
#include "sdk/analytics/Dispatch.hpp"
#include "sdk/analytics/GameAnalytics.hpp"

using nlohmann::json;

namespace {

// Adds a filter over the tap and a way to start the analytics with a chosen remote answer.
// GoogleTest builds a new fixture for each test, so the constructor's registration runs before
// each body.
class AnalyticsTest : public GameTest {
protected:
    AnalyticsTest() { registerServicesTypes(); }

    // The records of one kind in the tap, in order.
    static std::vector<json> records(const std::string& sdkName, const std::string& type) {
        // Filters on both keys because one call can leave records for two SDKs: a paid ad
        // impression writes an appmetrics record followed by a design event. The const operator[]
        // of nlohmann::json requires the key to exist, so this relies on each record in the tap
        // having "sdk" and "type".
        std::vector<json> out;
        for (const json& r : sdk::AnalyticsLog::tap())
            if (r["sdk"] == sdkName && r["type"] == type) out.push_back(r);
        return out;
    }

    // Starts the analytics the way the first scene does, with a remote answer.
    GAHandler* startAnalytics(const json& remote) {
        // The answer and its delay are set before the component is added, so the handler finds
        // them from its first moment. The one-second delay is what the waits in the tests are
        // measured against: 0.5 s is too early, 1.2 s is late enough.
        GameSettings::set("/gameAnalytics/remoteConfig", remote);
        GameSettings::set("/gameAnalytics/remoteConfigDelaySeconds", 1.0);
        return world.createGameObject("Analytics")->addComponent<GAHandler>();
    }
};

} // namespace

TEST_F(AnalyticsTest, AdEventNamesForASampleOfValues) {
    // The numbers tie enumerators to the names that are sent. An enumerator inserted in the middle
    // of AdsGAEvents shifts the later values and fails here, for example when 38 no longer gives
    // Admob:iAd:PaidEvent.
    const std::pair<int, const char*> cases[] = {
        {0, "Admob:Initializing"},
        {2, "Admob:iAd:Request"},
        {14, "Admob:iAd:WillDisplay"},
        {28, "Admob:iAd:Clicked"},
        {38, "Admob:iAd:PaidEvent"},
        {39, "Admob:rAd:PaidEvent"},
        {46, "Admob:AppOpenAd:DidRecordImpression"},
        {59, "Admob:Banner:FailToShow"},
        {62, "Admob:iAd:RequestFailed:AplovinNotIntialized"},
        {69, "Admob:rAd:ShowCallFailed:AdNotLoaded"},
    };
    for (auto [value, name] : cases) {
        // Without the clearing, the second pass would compare a list of two names with a list of
        // one.
        sdk::AnalyticsLog::clearTap();
        AdsGA_Helper::GA_Log(static_cast<AdsGAEvents>(value));
        EXPECT_EQ(designEvents(), std::vector<std::string>{name}) << value;
    }
}

TEST_F(AnalyticsTest, AdEventsOutsideTheVocabularySendNothing) {
    engine::LogCapture log;
    // 70 comes right after 69, the highest value in the sample above; -1 and INT32_MIN cover the
    // lower bound, where a check of the upper end alone would let a negative index through.
    for (int value : {70, -1, 1000, INT32_MIN}) AdsGA_Helper::GA_Log(static_cast<AdsGAEvents>(value));
    EXPECT_TRUE(sdk::AnalyticsLog::tap().empty());
    // Unknown values are dropped silently: neither a record nor a log line.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AnalyticsTest, EveryAdEventHasItsOwnName) {
    std::set<std::string> seen;
    for (int v = 0; v < AdsGA_Helper::EventCount; ++v) {
        const char* name = AdsGA_Helper::NameOf(static_cast<AdsGAEvents>(v));
        // Must stop the test on null, because building the std::string for the set from a null
        // pointer is undefined behaviour.
        ASSERT_NE(name, nullptr) << v;
        EXPECT_TRUE(seen.insert(name).second) << "duplicate name " << name << " at " << v;
    }
}

TEST_F(AnalyticsTest, TheTapKeepsTheLatestRecordsAndCountsEveryDesignEvent) {
    // Keeps this flood of records out of the JSON lines file; the test looks at the in-memory side
    // alone.
    sdk::AnalyticsLog::setFileEnabled(false);
    const std::size_t extra = 10;
    // Names count from n0 while seq counts from 1. After capacity + 10 appends the first ten
    // records are gone, so the front is seq 11 and the back is named n followed by capacity + 9.
    for (std::size_t i = 0; i < sdk::AnalyticsLog::tapCapacity + extra; ++i)
        sdk::AnalyticsLog::append("appmetrics", "event", {{"name", std::string("n").append(std::to_string(i))}});
    std::vector<json> tap = sdk::AnalyticsLog::tap();
    ASSERT_EQ(tap.size(), sdk::AnalyticsLog::tapCapacity);
    EXPECT_EQ(tap.front()["seq"], extra + 1) << "the oldest records go first";
    EXPECT_EQ(tap.back()["name"], "n" + std::to_string(sdk::AnalyticsLog::tapCapacity + extra - 1));

    // Five more than the list can hold. The names sent are First, Later:1, Later:2 and so on up to
    // Later:(total - 1), so the five pushed out are First and Later:1 to Later:4, which leaves
    // Later:5 in front.
    const uint64_t total = sdk::AnalyticsLog::designCapacity + 5;
    for (uint64_t i = 0; i < total; ++i) GAHandler::LogDesignEvent(i == 0 ? "First" : "Later:" + std::to_string(i));
    std::vector<std::string> names = sdk::AnalyticsLog::designEvents();
    ASSERT_EQ(names.size(), sdk::AnalyticsLog::designCapacity);
    EXPECT_EQ(names.front(), "Later:5");
    // The counters run apart from the list of names: they cover dropped events too, in total and
    // by name.
    EXPECT_EQ(sdk::AnalyticsLog::designEventCount(), total);
    EXPECT_EQ(sdk::AnalyticsLog::designEventCount("First"), 1u) << "counted though no longer held";
    EXPECT_EQ(sdk::AnalyticsLog::designEventCount("Never"), 0u);

    // One query for the events after a given position. `after` is how many events the caller has
    // already seen, `held` how many names come back, and `dropped` how many unseen ones had
    // already left the list. A null `first` skips the check of the front name.
    struct Case {
        uint64_t after;
        std::size_t held;
        uint64_t dropped;
        const char* first;
    };
    // With after = 0 the caller missed the five names pushed out; with after = 5 it had seen
    // exactly those, so nothing counts as dropped. total - 2 leaves the last two. total + 3 lies
    // beyond the end and must give an empty list, although total - after would wrap around in
    // unsigned arithmetic.
    const Case cases[] = {
        {0, sdk::AnalyticsLog::designCapacity, 5, "Later:5"},
        {5, sdk::AnalyticsLog::designCapacity, 0, "Later:5"},
        {total - 2, 2, 0, nullptr},
        {total, 0, 0, nullptr},
        {total + 3, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that leaves the output untouched fails.
        uint64_t dropped = 99;
        std::vector<std::string> since = sdk::AnalyticsLog::designEventsSince(c.after, &dropped);
        EXPECT_EQ(since.size(), c.held) << c.after;
        EXPECT_EQ(dropped, c.dropped) << c.after;
        if (c.first) {
            EXPECT_EQ(since.front(), c.first) << c.after;
        }
        if (!since.empty()) {
            EXPECT_EQ(since.back(), "Later:" + std::to_string(total - 1)) << c.after;
        }
    }

    // Clearing the tap also resets the design event total and the counts by name.
    sdk::AnalyticsLog::clearTap();
    EXPECT_TRUE(sdk::AnalyticsLog::tap().empty());
    EXPECT_EQ(sdk::AnalyticsLog::designEventCount(), 0u);
    EXPECT_EQ(sdk::AnalyticsLog::designEventCount("First"), 0u);
}

TEST_F(AnalyticsTest, RemoteConfigurationArrivesLaterAndIsAppliedOnce) {
    int loaded = 0;
    GAHandler::OnGAConfigsLoaded_Event.add(engine::Delegate<>::bind(this, [&] { ++loaded; }));
    engine::LogCapture log;
    startAnalytics({{"SpawnTime", "35"}});
    // The initialisation is logged while the component is being added, before a frame has run.
    EXPECT_TRUE(log.contains("GA:Init called"));

    // Half of the one-second delay: the spawn time still has its starting value.
    seconds(0.5f);
    EXPECT_FLOAT_EQ(Utilities::EnemySpawnTime, 20.0f) << "the answer takes its time";
    EXPECT_EQ(loaded, 0);
    world.time().timeScale = 0.0f; // the service answers whatever the game's clock does
    // 0.5 s and 0.6 s make 1.1 s of real time, past the delay. With timeScale at 0 a wait on
    // scaled time would stand still at 0.5 s and the answer would never come.
    seconds(0.6f);
    EXPECT_FLOAT_EQ(Utilities::EnemySpawnTime, 35.0f);
    EXPECT_EQ(loaded, 1);

    sdk::GameAnalytics::pushRemoteConfigs({{"SpawnTime", "50"}});
    // Two frames give a deferred update the chance to land, so the unchanged value means it was
    // ignored and not just late.
    frames(2);
    EXPECT_FLOAT_EQ(Utilities::EnemySpawnTime, 35.0f) << "only the first update of a process counts";
    EXPECT_EQ(loaded, 1);
}

TEST_F(AnalyticsTest, RemoteSpawnTimeValues) {
    struct Case {
        json remote;
        float expected;
        bool warned;
    };
    // 17 stands for "left alone", since no accepted row yields it. The accepted range is 1 to 600
    // with both ends included: "600" is taken, "600.5" keeps 17 and warns. Spaces around a number
    // are tolerated, but other trailing text rejects the whole value, so "35s" does not become 35.
    const Case cases[] = {
        {{{"SpawnTime", "35"}}, 35.0f, false},
        {json::object(), 20.0f, false}, // absent: the default text "20"
        {{{"SpawnTime", "2.5"}}, 2.5f, false},
        {{{"SpawnTime", " 12 "}}, 12.0f, false},
        {{{"SpawnTime", 40}}, 40.0f, false},        // a number in the answer reads as its text
        {{{"SpawnTime", "1"}}, 1.0f, false},        // the shortest countdown taken
        {{{"SpawnTime", "600"}}, 600.0f, false},    // and the longest
        {{{"SpawnTime", "-5"}}, 17.0f, true},       // out of range: the value stays
        {{{"SpawnTime", "0"}}, 17.0f, true},
        {{{"SpawnTime", "0.5"}}, 17.0f, true},
        {{{"SpawnTime", "600.5"}}, 17.0f, true},
        {{{"SpawnTime", "1e30"}}, 17.0f, true},
        {{{"SpawnTime", "1e-50"}}, 17.0f, true},
        {{{"SpawnTime", "-1e60"}}, 17.0f, true},
        {{{"SpawnTime", "inf"}}, 17.0f, true},
        {{{"SpawnTime", "soon"}}, 17.0f, true},     // not a number: the value stays
        {{{"SpawnTime", "35s"}}, 17.0f, true},
        {{{"SpawnTime", ""}}, 17.0f, true},
        {{{"SpawnTime", "nan"}}, 17.0f, true},
        {{{"SpawnTime", "1e60"}}, 17.0f, true},     // beyond a float
        {{{"SpawnTime", "3,5"}}, 17.0f, true},
    };
    for (const Case& c : cases) {
        // Only the first update of a process is applied, so each row needs a fresh start;
        // otherwise the second row would already see loaded stay at 0.
        relaunch();
        Utilities::EnemySpawnTime = 17.0f;
        if (!c.remote.contains("SpawnTime")) Utilities::EnemySpawnTime = 20.0f;
        int loaded = 0;
        GAHandler::OnGAConfigsLoaded_Event.add(engine::Delegate<>::bind(this, [&] { ++loaded; }));
        engine::LogCapture log;
        GAHandler* handler = startAnalytics(c.remote);
        seconds(1.2f);
        EXPECT_FLOAT_EQ(Utilities::EnemySpawnTime, c.expected) << c.remote.dump();
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, "SpawnTime"), c.warned) << c.remote.dump();
        EXPECT_EQ(loaded, 1) << "the configuration counts as applied either way: " << c.remote.dump();
        // Removes this row's handler, so that it does not live on beside the one the next row
        // creates.
        world.destroyImmediate(&handler->gameObject());
    }
}

TEST_F(AnalyticsTest, ALocalAnswerFileTakesPrecedenceAndABrokenOneIsReported) {
    // The file says 44 and the settings say 35, so the resulting number shows which source won.
    data.write("remote_config.json", R"({"SpawnTime": "44"})");
    startAnalytics({{"SpawnTime", "35"}});
    seconds(1.2f);
    EXPECT_FLOAT_EQ(Utilities::EnemySpawnTime, 44.0f);

    relaunch();
    // The JSON breaks off after the colon, so it cannot be parsed. write returns the path, which
    // the logged error has to contain, and the value falls back to the 35 from the settings.
    std::string broken = data.write("remote_config.json", R"({"SpawnTime": )");
    engine::LogCapture log;
    startAnalytics({{"SpawnTime", "35"}});
    seconds(1.2f);
    EXPECT_FLOAT_EQ(Utilities::EnemySpawnTime, 35.0f);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, broken)) << "the error names the file";
}

TEST_F(AnalyticsTest, FacadeOperationsSendWhatTheyAreGiven) {
    GAHandler::LogProgressionEvent(sdk::GAProgressionStatus::Start, Utilities::World, Utilities::Point,
                                   Utilities::Phase, 3);
    auto progression = records("gameanalytics", "progression");
    ASSERT_EQ(progression.size(), 1u);
    EXPECT_EQ(progression[0]["status"], "Start");
    EXPECT_EQ(progression[0]["progression01"], "Quillomar");
    EXPECT_EQ(progression[0]["progression02"], "Episode1");
    EXPECT_EQ(progression[0]["progression03"], "Mission");
    EXPECT_EQ(progression[0]["score"], 3);

    // The first call passes no error and the second does. The record of the first must lack the
    // noAdReason key altogether, not carry an empty one. adSdkName is not an argument here; the
    // facade adds it.
    GAHandler::LogAdEvent(sdk::GAAdAction::Show, sdk::GAAdType::Interstitial, "InterstitialPlacement");
    GAHandler::LogAdEvent(sdk::GAAdAction::FailedShow, sdk::GAAdType::RewardedVideo, "RewardedPlacement",
                          sdk::GAAdError::NoFill);
    auto ads = records("gameanalytics", "ad");
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[0]["adSdkName"], "Applovin");
    EXPECT_EQ(ads[0]["adPlacement"], "InterstitialPlacement");
    EXPECT_FALSE(ads[0].contains("noAdReason"));
    EXPECT_EQ(ads[1]["noAdReason"], "NoFill");

    GAHandler::LogResourceEvent(sdk::GAResourceFlowType::Source, "Coins", 50.0f, "Reward", "LevelComplete");
    auto resource = records("gameanalytics", "resource");
    ASSERT_EQ(resource.size(), 1u);
    EXPECT_EQ(resource[0]["flowType"], "Source");
    EXPECT_EQ(resource[0]["amount"], 50.0);
}

TEST_F(AnalyticsTest, BusinessEventsGoOutInUsDollarsWhateverTheInAppTypeSays) {
    engine::LogCapture log;
    GAHandler::LogBusinessEvent("consumable", 100, InAppItemName::COINS, "coins_pack", "receipt-1", "sig-1");
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind with position 0 can match only at the start of the text, which makes it a prefix test.
    // The colons in the next check keep an amount such as 1000 from matching.
    EXPECT_EQ(log.lines()[0].text.rfind("Business Is:: ", 0), 0u) << log.lines()[0].text;
    EXPECT_NE(log.lines()[0].text.find(":100:"), std::string::npos);
    auto business = records("gameanalytics", "business");
    ASSERT_EQ(business.size(), 1u);
    // None of the checked fields holds the "consumable" argument: the currency and the cart type
    // are not passed in, and itemType is the name of the InAppItemName enumerator.
    EXPECT_EQ(business[0]["currency"], "USD");
    EXPECT_EQ(business[0]["amount"], 100);
    EXPECT_EQ(business[0]["itemType"], "COINS");
    EXPECT_EQ(business[0]["itemId"], "coins_pack");
    EXPECT_EQ(business[0]["cartType"], "InAPP");
    EXPECT_EQ(business[0]["receipt"], "receipt-1");
    EXPECT_EQ(business[0]["signature"], "sig-1");
}

TEST_F(AnalyticsTest, PaidAdImpressionsCarryTheirParametersInOrderBeforeTheDesignEvent) {
    // Both hooks are set before the thread starts, because the paid event handlers run on that
    // thread and take the network name from them.
    FirebaseAdmobPaidAdEvents::interstitialAdapterClassName = [] { return std::string("AppLovinMediationAdapter"); };
    FirebaseAdmobPaidAdEvents::rewardedAdapterClassName = [] { return std::string("UnityAdsMediationAdapter"); };
    auto* paid = world.createGameObject("Ads")->addComponent<FirebaseAdmobPaidAdEvents>();
    // The ad SDK raises paid events on its own thread.
    std::thread sdkThread([paid] {
        paid->InterstitialAd_OnPaidEvent(nullptr, {1500, "USD", 1});
        // 2 to the 40th is 1,099,511,627,776, too large for 32 bits, so a narrowing of the micros
        // on the way to the record would show.
        paid->RewardedAd_OnPaidEvent(nullptr, {int64_t{1} << 40, "EUR", 3});
    });
    // Joining before the tap is read ensures that both handlers have returned; one thread raising
    // both events fixes their order.
    sdkThread.join();

    struct Expected {
        json parameters;
        const char* designEvent;
    };
    const Expected expected[] = {
        {json::array({{{"name", "valuemicros"}, {"value", 1500}},
                      {{"name", "currency"}, {"value", "USD"}},
                      {{"name", "precision"}, {"value", 1}},
                      {{"name", "adunitid"}, {"value", "iAd"}},
                      {{"name", "network"}, {"value", "AppLovinMediationAdapter"}}}),
         "Admob:iAd:PaidEvent"},
        {json::array({{{"name", "valuemicros"}, {"value", int64_t{1} << 40}},
                      {{"name", "currency"}, {"value", "EUR"}},
                      {{"name", "precision"}, {"value", 3}},
                      {{"name", "adunitid"}, {"value", "rAd"}},
                      {{"name", "network"}, {"value", "UnityAdsMediationAdapter"}}}),
         "Admob:rAd:PaidEvent"},
    };
    std::vector<json> tap = sdk::AnalyticsLog::tap();
    ASSERT_EQ(tap.size(), 4u);
    // The records come in pairs: i = 1 compares tap[2], the revenue, and tap[3], the design event.
    // The size check above must therefore stop the test when it fails. JSON arrays compare element
    // by element, so the order of the parameters is tested along with their values.
    for (std::size_t i = 0; i < 2; ++i) {
        const json& revenue = tap[2 * i];
        const json& design = tap[2 * i + 1];
        EXPECT_EQ(revenue["sdk"], "appmetrics");
        EXPECT_EQ(revenue["name"], "paid_ad_impression");
        EXPECT_EQ(revenue["parameters"], expected[i].parameters);
        EXPECT_EQ(design["eventId"], expected[i].designEvent) << "the revenue event goes out first";
    }
}

TEST_F(AnalyticsTest, PaidAdImpressionWithoutResponseInformationStillCounts) {
    auto* paid = world.createGameObject("Ads")->addComponent<FirebaseAdmobPaidAdEvents>();
    engine::LogCapture log;
    // No adapter hook is set in this test, so there is no network name to report. Parameter 4 is
    // the network, and it falls back to "unknown" while both records still go out.
    paid->InterstitialAd_OnPaidEvent(nullptr, {200, "USD", 0});
    auto revenue = records("appmetrics", "event");
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_EQ(revenue[0]["parameters"][4]["value"], "unknown");
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "no response information"));
    EXPECT_EQ(designEvents(), std::vector<std::string>{"Admob:iAd:PaidEvent"});
}

TEST_F(AnalyticsTest, EveryRecordLandsInTheJsonLinesLogToo) {
    GAHandler::LogDesignEvent("MainMenu:Settings:Tap");
    AdsGA_Helper::GA_Log(AdsGAEvents::Initializing);
    GAHandler::LogDesignEvent("LevelComplete:Show");
    // The file is read right after the calls, so a record has to be on disk by the time its call
    // returns. Each line is parsed as a JSON object of its own, and at() throws if a line has no
    // eventId.
    std::ifstream in(sdk::AnalyticsLog::filePath());
    ASSERT_TRUE(in) << sdk::AnalyticsLog::filePath();
    std::vector<std::string> names;
    std::string line;
    while (std::getline(in, line)) names.push_back(json::parse(line).at("eventId"));
    EXPECT_EQ(names, (std::vector<std::string>{"MainMenu:Settings:Tap", "Admob:Initializing", "LevelComplete:Show"}));
    EXPECT_EQ(names, designEvents());
}

TEST_F(AnalyticsTest, NextFrameWorkWaitsForAFrameFromEitherThread) {
    std::vector<std::string> ran;
    frames(1); // the World is current
    sdk::Dispatch::nextFrame([&] { ran.push_back("main"); });
    // The worker is joined at once, so its post surely follows the one from the main thread and
    // the order can be checked. The actions hold references to `ran`, which therefore has to
    // outlive the frames that run them.
    std::thread([&] { sdk::Dispatch::nextFrame([&] { ran.push_back("worker"); }); }).join();
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the call that posts it";
    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "worker"})) << "in the order posted, on the next frame";
    // The first frame runs the outer action, which merely posts the inner one, so `ran` stays at
    // two entries until the second frame. A queue that kept draining until empty would run both in
    // one frame.
    sdk::Dispatch::nextFrame([&] {
        sdk::Dispatch::nextFrame([&] { ran.push_back("posted while running"); });
    });
    frames(1);
    EXPECT_EQ(ran.size(), 2u) << "work posted by a running action waits for the frame after";
    frames(1);
    EXPECT_EQ(ran.back(), "posted while running");
}
