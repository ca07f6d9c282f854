/*
 * Steps a looping trail of footprints through simulated time and compares which prints are lit.
 * makeTrail wires a Footsteps component to inactive prints under a parent, and activating its
 * object starts the routine. From there the tests either let it loop or mark the player as
 * detected and watch how it ends: by finishing its pass, or by switching the parent off. The
 * scheduler's count of running routines tells a trail that has ended from one that is merely dark.
 */
#include <string>

#include "engine/core/Log.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/Footsteps.hpp"
#include "game/player/InteractionTypes.hpp"
#include "GameTestSupport.hpp"

namespace {

class FootstepsTest : public GameTest {
protected:
    FootstepsTest() { registerInteractionTypes(); }

    // A trail of `count` footprints under one parent; the component sits on its own object.
    Footsteps* makeTrail(int count, float step) {
        trail = world.createGameObject("Trail");
        // A separate object holds the component, so switching the trail off does not also disable
        // the component that drives it. One test below joins the two on purpose.
        engine::GameObject* go = world.createGameObject("Trail start");
        go->setActive(false);
        auto* steps = go->addComponent<Footsteps>();
        steps->time = step;
        steps->parent = trail;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* print = world.createGameObject("Print" + std::to_string(i), &trail->transform());
            print->setActive(false);
            steps->footsteps.push_back(print);
        }
        go->setActive(true);
        return steps;
    }

    // Which footprints are lit, as "x.x." (x lit).
    std::string lit(const Footsteps& steps) const {
        std::string out;
        for (const auto& print : steps.footsteps) out += print->activeSelf() ? 'x' : '.';
        return out;
    }

    engine::GameObject* trail = nullptr;
};

TEST_F(FootstepsTest, TwoNeighboursAreLitAtATimeAndTheTrailStartsOverAfterTheLast) {
    Footsteps* steps = makeTrail(3, 0.5f);
    const std::vector<std::pair<float, std::string>> timeline{
        {0.25f, "x.."}, {0.75f, "xx."}, {1.25f, ".x."}, {1.75f, ".xx"}, {2.25f, "..x"}, {2.75f, "x.."},
    };
    // The timeline holds absolute times, so each wait is the difference from the last. Samples
    // fall midway between changes, 0.25 s after one and before the next, which keeps frame
    // rounding from deciding the result.
    float now = 0.0f;
    for (const auto& [at, want] : timeline) {
        seconds(at - now);
        now = at;
        EXPECT_EQ(lit(*steps), want) << "at " << at << " s";
    }
}

TEST_F(FootstepsTest, APlayerArrivingDuringTheLastFootprintEndsTheTrailWithItsPass) {
    Footsteps* steps = makeTrail(3, 0.5f);
    seconds(2.25f); // on the last footprint
    engine::GameObject* player = world.createGameObject("Player");
    player->setTag("Player");
    auto* capsule = player->addComponent<engine::CapsuleCollider>();
    steps->onTriggerEnter(*capsule);
    seconds(3.0f);
    EXPECT_EQ(lit(*steps), "...");
    EXPECT_TRUE(trail->activeSelf()) << "the pass ended before another footprint came";
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
}

TEST_F(FootstepsTest, APlayerArrivingMidTrailSwitchesTheTrailOffAtTheNextFootprint) {
    Footsteps* steps = makeTrail(4, 0.5f);
    seconds(0.25f);
    engine::GameObject* other = world.createGameObject("Crate");
    steps->onTriggerEnter(*other->addComponent<engine::BoxCollider>());
    EXPECT_FALSE(steps->playerDetect) << "only the player counts";
    // Set directly, without a second trigger call. The next print is due at 1 s, and the check
    // falls at 1.25 s.
    steps->playerDetect = true;
    seconds(1.0f);
    EXPECT_FALSE(trail->activeSelf());
}

TEST_F(FootstepsTest, ATrailWhoseParentHoldsTheComponentEndsAtOnceWhenSwitchedOff) {
    Footsteps* steps = makeTrail(3, 0.5f);
    // Replaced after the routine has started, so switching the parent off now also switches off
    // the object the routine runs on.
    steps->parent = &steps->gameObject();
    seconds(0.25f);
    steps->playerDetect = true;
    seconds(1.0f); // the next footprint, at 1 s, switches the component's own object off
    EXPECT_FALSE(steps->gameObject().activeSelf());
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
    seconds(2.0f);
    // At 1 s the first print goes dark and the second stays lit. The routine stops there, before
    // the third is lit, and the pattern is frozen.
    EXPECT_EQ(lit(*steps), ".x.") << "no footprint changes once the routine has stopped";
}

TEST_F(FootstepsTest, AnEmptyTrailIsReportedAndNeverRuns) {
    engine::LogCapture log;
    Footsteps* steps = makeTrail(0, 0.5f);
    frames(2);
    // Asked for explicitly as well, since the empty list must hold back a direct call and not only
    // the automatic start.
    steps->ShowFootsteps();
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "\"Trail start\" Footsteps: footsteps is empty"));
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
}

} // namespace
