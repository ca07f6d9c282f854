/*
 * Runs short scripts through ScenarioRunner and checks where they fail and what they have done by
 * then. Failures arrive as ScenarioError, whose text holds the script's name and line, and effects
 * are read back from Prefs and the world's frame count. Statics are reset before and after each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/core/Statics.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/Prefs.hpp"

using namespace engine;

namespace {
class ScenarioRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { Statics::resetAll(); }
    void TearDown() override { Statics::resetAll(); }
    World world;
};
} // namespace

TEST_F(ScenarioRunnerTest, BadScriptsFailBeforeAnythingRuns) {
    struct Case {
        const char* script;
        const char* message; // fragment of the error, which starts with the file and line
    };
    // Each script opens with a valid command, so a missing Coins key proves that the whole text is
    // checked before the first line runs. Blank lines and notes count: in the third script the bad
    // line is number 4.
    const Case cases[] = {
        {"prefs set Coins int 3\nfly away\n", "test.scenario:2: unknown command \"fly\""},
        {"prefs set Coins int 3\nexpect weather sunny\n", "test.scenario:2: unknown expectation \"weather\""},
        {"prefs set Coins int 3\n\n# note\nadvance\n", "test.scenario:4: usage: advance"},
        {"prefs set Coins int 3\nnote \"open quote\n", "test.scenario:2: unterminated quoted word"},
        {"prefs set Coins int 3\nexpect\n", "test.scenario:2: expect what?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ScenarioRunner runner(world);
        try {
            runner.runText(c.script, "test.scenario");
            ADD_FAILURE() << "no error";
        } catch (const ScenarioError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(Prefs::hasKey("Coins")) << "nothing ran";
        EXPECT_EQ(world.time().frameCount, 0);
    }
}

TEST_F(ScenarioRunnerTest, RunsCommandsAndStopsAtTheFirstFailedExpectation) {
    ScenarioRunner runner(world);
    const char* script =
        "step 0.05\n"
        "advance 1\n"
        "prefs set Name string \"two words\"\n"
        "expect prefs Name string \"two words\"\n"
        "expect prefs Name string other\n"
        "prefs set Never int 1\n";
    try {
        runner.runText(script, "run.scenario");
        ADD_FAILURE() << "the fifth line should fail";
    } catch (const ScenarioError& e) {
        EXPECT_NE(std::string(e.what()).find("run.scenario:5:"), std::string::npos) << e.what();
    }
    EXPECT_EQ(world.time().frameCount, 20) << "1 s at 0.05 s per frame";
    EXPECT_FALSE(Prefs::hasKey("Never"));
}

TEST_F(ScenarioRunnerTest, BadArgumentsFailTheirLine) {
    // The commands are known ones, so the fault lies in the values: a word for a duration, a
    // negative count, a zero step, 1 for a bool, and a key that does not hold the expected int.
    const char* scripts[] = {"advance soon\n", "frames -3\n", "step 0\n", "prefs set K bool 1\n", "expect prefs K int 1\n"};
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        ScenarioRunner runner(world);
        EXPECT_THROW(runner.runText(script, "args.scenario"), ScenarioError);
    }
}
