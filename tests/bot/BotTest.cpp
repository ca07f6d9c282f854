// The autoplay player's own parts: the rule for how the saved step may move, the walkable lattice it
// plans over, and the watch that keeps the first broken rule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "apps/headless/bot/StepTable.hpp"
#include "apps/headless/bot/Watch.hpp"
#include "apps/headless/bot/WaypointGraph.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/World.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace {

using bot::StepContext;
using engine::Vector3;

TEST(StepTable, AllowsOnlyTheMovesOfAPlaythrough) {
    struct Case {
        int from, to;
        StepContext context;
        bool allowed;
        const char* why;
    };
    // The same move can be right in one context and wrong in another, so the table pairs each move
    // with one of these four: 3 -> 0 is refused in the plain real world but allowed for a new
    // game.
    const StepContext real{true, false, false};
    const StepContext mirror{false, false, false};
    const StepContext newGame{true, true, false};
    const StepContext complete{true, false, true};
    const Case cases[] = {
        {0, 0, real, true, "a write that keeps the step"},
        {0, 1, real, true, "the clock, in the real world"},
        {0, 1, mirror, false, "the clock is not in the mirror world"},
        {1, 2, mirror, true, "the shadow"},
        {2, 3, mirror, true, "the disc"},
        {3, 4, mirror, true, "the dial"},
        {1, 2, real, false, "the shadow is not in the real world"},
        {3, 4, real, false, "the dial solved after a reset put the flag back to real"},
        {1, 3, mirror, false, "two steps at once"},
        {2, 1, mirror, false, "backwards"},
        {4, 5, mirror, false, "past the last step"},
        {4, 0, real, true, "the run reset after the dial"},
        {3, 0, real, false, "a reset mid-playthrough"},
        {3, 0, newGame, true, "a new game"},
        {2, 0, complete, true, "the level complete popup"},
        {0, -1, real, false, "below 0"},
    };
    for (const Case& c : cases) {
        // checkStepMove answers with the reason for a refusal, so an empty optional means the move
        // is allowed.
        bool allowed = !bot::checkStepMove(c.from, c.to, c.context).has_value();
        EXPECT_EQ(allowed, c.allowed) << c.from << " -> " << c.to << ": " << c.why;
    }
}

// The message has to carry both the move and the world it was tried in, since it is all a reader
// of a failed run gets from the rule.
TEST(StepTable, SaysWhatWasWrong) {
    auto why = bot::checkStepMove(1, 2, {true, false, false});
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find("1 -> 2"), std::string::npos) << *why;
    EXPECT_NE(why->find("real world"), std::string::npos) << *why;
}

// A 6 x 4 m room with a floor, and a wall across its middle (x = 0) with a gap at its north end.
class WaypointGraphTest : public ::testing::Test {
protected:
    WaypointGraphTest() {
        // Centred at y -0.05 and 0.1 thick, so the floor's top is at y 0, the height the tests ask
        // for nodes at.
        box("Floor", {0, -0.05f, 0}, {6, 0.1f, 4});
        box("Wall", {0, 1.4f, -0.5f}, {0.15f, 2.8f, 3.0f}); // z -2 .. 1: the gap is z 1 .. 2
        settings.minX = -3, settings.maxX = 3, settings.minZ = -2, settings.maxZ = 2;
    }
    engine::GameObject* box(const std::string& name, Vector3 at, Vector3 size) {
        engine::GameObject* g = world.createGameObject(name);
        g->transform().setPosition(at);
        g->addComponent<engine::BoxCollider>()->setSize(size);
        return g;
    }
    // By default no collider is passable, so the wall blocks. The graph is built from the settings
    // as they stand at the call, which lets a test change them and build again.
    bot::WaypointGraph build(const bot::WaypointGraph::Passable& passable = [](const engine::Collider&) { return false; }) {
        return bot::WaypointGraph::build(world, settings, passable);
    }
    engine::World world;
    bot::GraphSettings settings;
};

TEST_F(WaypointGraphTest, GoesRoundAWallThroughItsGap) {
    bot::WaypointGraph g = build();
    int west = g.nearest({-2, 0, -1.5f}), east = g.nearest({2, 0, -1.5f});
    ASSERT_GE(west, 0);
    ASSERT_GE(east, 0);
    // The small reach matters: with a wider one, nearest could answer with a free node beside the
    // wall.
    EXPECT_LT(g.nearest({0, 0, -1}, 0.1f), 0) << "no node inside the wall";
    EXPECT_FALSE(g.straight(g.position(west), g.position(east)));
    std::vector<int> path = g.path(west, east);
    ASSERT_FALSE(path.empty());
    bool throughGap = false;
    for (int n : path) {
        Vector3 p = g.position(n);
        // Nodes within 0.3 m of x = 0 count as crossing the wall's line. At least one must lie
        // beyond z 1, and none may lie short of it.
        if (std::fabs(p.x) < 0.3f) throughGap = throughGap || p.z > 1.0f;
        EXPECT_FALSE(std::fabs(p.x) < 0.3f && p.z < 1.0f) << "through the wall at z " << p.z;
    }
    EXPECT_TRUE(throughGap);
    // The distances are indexed by node, so the entry for east is the walk from west to it. The
    // bound below is 2 * 3.40 - 0.1, about 6.7 m, well above the 4 m of a straight line.
    float walked = g.distancesFrom(west)[static_cast<std::size_t>(east)];
    // Straight across is 4 m; by the gap (its south edge at z 1, plus the walker's clearance) at least
    // twice the diagonal from z -1.5 to z 1.25 over 2 m.
    EXPECT_GT(walked, 2 * std::hypot(2.0f, 2.75f) - 0.1f) << "up to the gap and back down";
    // A diagonal step between neighbouring cells is about 1.41 cells long and passes; skipping a
    // cell would be 2 and fail.
    for (std::size_t i = 1; i < path.size(); ++i)
        EXPECT_LE((g.position(path[i]) - g.position(path[i - 1])).magnitude(), settings.cell * 1.5f) << "a neighbour step";
}

TEST_F(WaypointGraphTest, APassableColliderIsWalkedThroughAndOffTheFloorIsNot) {
    // Only the wall is let through, by its object's name, so the same straight line that the
    // previous test found blocked must now be open.
    bot::WaypointGraph g = build([](const engine::Collider& c) { return c.gameObject().name() == "Wall"; });
    int west = g.nearest({-2, 0, -1.5f}), east = g.nearest({2, 0, -1.5f});
    EXPECT_TRUE(g.straight(g.position(west), g.position(east)));
    settings.maxX = 5; // beyond the floor's edge at x = 3
    bot::WaypointGraph wider = build();
    EXPECT_LT(wider.nearest({4, 0, 0}, 0.1f), 0) << "no floor there";
    // A route to a spot off the floor must come back empty.
    EXPECT_TRUE(wider.path(wider.nearest({-2, 0, 0}), wider.nearest({4, 0, 0})).empty());
}

TEST_F(WaypointGraphTest, NamesTheNearestWaypoint) {
    bot::WaypointGraph g = build();
    g.addWaypoint("West Chair", "spot", {-2, 0, 0});
    g.addWaypoint("Inside The Wall", "spot", {0, 0, -0.5f}); // its node is the nearest free one
    g.addWaypoint("East Lamp", "spot", {2, 0, 0});
    ASSERT_NE(g.nearestWaypoint({1.5f, 0, 0.2f}), nullptr);
    // The lamp is about 0.54 m from this point, while the waypoint placed inside the wall is about
    // 1.66 m away.
    EXPECT_EQ(g.nearestWaypoint({1.5f, 0, 0.2f})->name, "East Lamp");
    EXPECT_EQ(g.nearestWaypoint({-2.2f, 0, 0})->name, "West Chair");
}

} // namespace

namespace {

// The watch on its own: preference writes and log lines as the game would make them, no scene.
class WatchTest : public ::testing::Test {
protected:
    // Each test starts from a launched session with no fault noted.
    WatchTest() { watch.launched(); }
    // One test silences the console; restoring it here works even when an assertion ends that test
    // early.
    ~WatchTest() override { engine::Log::setConsoleEnabled(true); }
    static engine::PrefsMap prefs(int step, int coins) {
        return {{PreferenceHandler::PuzzleKey, step}, {PreferenceHandler::CoinsKey, coins}};
    }
    bot::Watch watch;
};

TEST_F(WatchTest, KeepsTheFirstBrokenRuleUntilANewSession) {
    watch.stored(prefs(0, 10));
    watch.stored(prefs(1, 25)); // the clock, in the real world; a reward
    // The streamed text is evaluated only when the check fails, so the empty optional is not read
    // on a pass.
    EXPECT_FALSE(watch.fault().has_value()) << *watch.fault();
    // Jumps from step 1 to 3 with the coins unchanged, so only the step rule can be broken here.
    watch.stored(prefs(3, 25));
    ASSERT_TRUE(watch.fault().has_value());
    EXPECT_NE(watch.fault()->find("1 -> 3"), std::string::npos) << *watch.fault();
    // The coins drop from 25 to 5, which would be a fault by itself, but an earlier fault is
    // already held.
    watch.stored(prefs(3, 5));
    EXPECT_NE(watch.fault()->find("1 -> 3"), std::string::npos) << "the first one stays: " << *watch.fault();
    watch.clearFault();
    EXPECT_FALSE(watch.fault().has_value());
}

TEST_F(WatchTest, CoinsThatFallWithNothingBoughtAreAFault) {
    watch.stored(prefs(0, 40));
    watch.stored(prefs(0, 30));
    ASSERT_TRUE(watch.fault().has_value());
    EXPECT_NE(watch.fault()->find("coins fell from 40 to 30"), std::string::npos) << *watch.fault();
}

TEST_F(WatchTest, AnErrorLoggedIsAFaultOfTheSessionThatLoggedIt) {
    // Keeps the deliberate error out of the test's output; the watch must still see it.
    engine::Log::setConsoleEnabled(false);
    engine::Log::warning("a warning is not a fault");
    watch.afterFrame();
    EXPECT_FALSE(watch.fault().has_value());
    engine::Log::error("the house fell down");
    watch.afterFrame();
    ASSERT_TRUE(watch.fault().has_value());
    EXPECT_EQ(*watch.fault(), "error logged: the house fell down");
    watch.clearFault();
    // Another look at the log must not bring back the error that belonged to the cleared session.
    watch.afterFrame();
    EXPECT_FALSE(watch.fault().has_value()) << "the next session starts clean";
}

} // namespace
