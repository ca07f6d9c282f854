/*
 * Runs short scenario scripts against a world holding one GameStateManager and checks both that
 * they pass and how they fail. Each test hands script text to run(), which turns a thrown
 * ScenarioError into its message, so an empty string means success. State commands act on the
 * manager, while event checks read what GAHandler logged. The position those checks have reached
 * carries over from one run() call to the next within a test, so the order of calls matters.
 */
#include "engine/platform/ScenarioRunner.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/services/GAHandler.hpp"
#include "GameTestSupport.hpp"

namespace {

class ScenarioCommandsTest : public GameTest {
protected:
    ScenarioCommandsTest() {
        registerGameTypes();
        registerGameScenarioCommands();
        world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
        frames(1);
    }

    // The failure text, or empty when the script passed.
    std::string run(const std::string& script) {
        engine::ScenarioRunner runner(world);
        try {
            runner.runText(script, "test.scenario");
        } catch (const engine::ScenarioError& e) {
            return e.what();
        }
        return {};
    }
};

} // namespace

TEST_F(ScenarioCommandsTest, StatesAndTheStackCanBeDrivenAndChecked) {
    EXPECT_EQ(run("state SETTINGS\nexpect stack MAINMENU SETTINGS\nback\nexpect state MAINMENU\n"
                  "back\nexpect state GAME_QUIT\nexpect previous MAINMENU\n"),
              "");
}

TEST_F(ScenarioCommandsTest, FailuresNameTheLineAndWhatWasFound) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"expect state PAUSED\n", "test.scenario:1: the state is MAINMENU, expected PAUSED"},
        {"state SETTINGS\nexpect stack MAINMENU\n", "test.scenario:2: the stack is \"MAINMENU\" \"SETTINGS\""},
        {"state PAUSE\n", "test.scenario:1: unknown game state \"PAUSE\""},
        {"expect pref IsSoundOn false\n", "test.scenario:1: IsSoundOn is true, expected false"},
        {"expect pref Volume 3\n", "test.scenario:1: unknown preference \"Volume\""},
        {"expect spawn-time 35\n", "test.scenario:1: EnemySpawnTime is 20"},
    };
    for (const Case& c : cases) {
        std::string failure = run(c.script);
        // rfind with position 0 can match at the start only, so this tests a prefix: the message
        // must open with the expected text and may go on after it.
        EXPECT_EQ(failure.rfind(c.message, 0), 0u) << c.script << " gave: " << failure;
    }
}

TEST_F(ScenarioCommandsTest, DesignEventsAreExpectedInOrder) {
    for (const char* name : {"A:One", "B:Two", "C:Three"}) GAHandler::LogDesignEvent(name);
    EXPECT_EQ(run("expect events A:One C:Three\n"), "") << "others may come between";
    // B:Two lies before C:Three, which the previous call matched last, so it can't be found any
    // more.
    EXPECT_EQ(run("expect events B:Two\n").rfind("test.scenario:1: design event \"B:Two\" was not sent in that order", 0), 0u)
        << "the next check reads on from the last event matched";
    GAHandler::LogDesignEvent("D:Four");
    EXPECT_EQ(run("expect events D:Four\nexpect no-event E:Five\n"), "");
    // Unlike the ordered check, no-event also counts events already read past, so A:One still
    // makes it fail.
    EXPECT_NE(run("expect no-event A:One\n"), "");
    EXPECT_NE(run("expect events C:Three B:Two\n"), "") << "out of order";
}

TEST_F(ScenarioCommandsTest, DesignEventChecksReadOnPastWhatTheTapHasLetGo) {
    GAHandler::LogDesignEvent("Old:First");
    EXPECT_EQ(run("expect events Old:First\n"), "");
    // Fifty more than the tap can hold, so Old:First is pushed out.
    for (std::size_t i = 0; i < sdk::AnalyticsLog::designCapacity + 50; ++i) GAHandler::LogDesignEvent("Filler");
    GAHandler::LogDesignEvent("New:Last");
    EXPECT_EQ(run("expect events Filler New:Last\n"), "") << "the check reads on from the latest events held";
    GAHandler::LogDesignEvent("After");
    EXPECT_EQ(run("expect events-exactly After\n"), "") << "the cursor moved past what was let go";
    EXPECT_NE(run("expect no-event Old:First\n"), "") << "an event the tap let go was still sent";

    // All of these are unread and they are one more than fits. The oldest is dropped before the
    // check can see it, which gives the count of 1 in the message.
    for (std::size_t i = 0; i < sdk::AnalyticsLog::designCapacity + 1; ++i) GAHandler::LogDesignEvent("Filler");
    std::string failure = run("expect events-exactly Filler\n");
    EXPECT_NE(failure.find("1 earlier ones no longer held"), std::string::npos) << failure;
}
