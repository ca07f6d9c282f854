/*
 * Feeds made-up frame times to a ResolutionGovernor and checks the render scale that results. The
 * table runs single outcomes on a fresh governor with default settings, while the second test
 * follows one governor across several calls to see how long a scale that proved too dear is left
 * alone. Stretches are fed frame by frame in the order listed, and that order decides the outcome.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/render/ResolutionGovernor.hpp"

using namespace engine;

namespace {

struct Stretch {
    int frames;
    double ms;
};

// The scale after feeding the stretches of frame times in order.
float run(ResolutionGovernor& g, const std::vector<Stretch>& stretches) {
    for (const Stretch& s : stretches)
        for (int i = 0; i < s.frames; ++i) g.addFrame(s.ms);
    return g.scale();
}

} // namespace

TEST(ResolutionGovernor, FollowsTheFrameTimeBetweenItsBounds) {
    const struct {
        const char* what;
        std::vector<Stretch> frames;
        float scale;
    } cases[] = {
        {"frames at the display's rate keep full resolution", {{600, 16.7}}, 1.0f},
        {"one window over budget drops a step", {{20, 40.0}}, 0.9f},
        {"a long overload stops at the floor", {{2000, 80.0}}, 0.5f},
        {"a single slow frame in a window is absorbed", {{19, 16.0}, {1, 30.0}, {100, 16.0}}, 1.0f},
        {"one stall of a second in a window is absorbed", {{10, 16.7}, {1, 1000.0}, {9, 16.7}}, 1.0f},
        {"clock glitches count for nothing", {{20, -5.0}, {20, std::numeric_limits<double>::infinity()}}, 1.0f},
        {"the rate recovering climbs back once the dear scale may be tried again",
         {{20, 40.0}, {20, 40.0}, {6000, 12.0}}, 1.0f},
    };
    for (const auto& c : cases) {
        ResolutionGovernor g;
        EXPECT_FLOAT_EQ(run(g, c.frames), c.scale) << c.what;
    }
}

TEST(ResolutionGovernor, DoesNotRetryTheScaleThatWasTooDearWhileItHolds) {
    ResolutionGovernor::Settings s;
    s.holdWindows = 50;
    ResolutionGovernor g(s);
    run(g, {{20, 40.0}}); // 1.0 was too dear: down to 0.9
    ASSERT_FLOAT_EQ(g.scale(), 0.9f);
    // 20 * 40 frames make 40 windows, short of the 50 held; the 20 windows fed next bring the
    // total to 60.
    run(g, {{20 * 40, 16.7}}); // calm, but 1.0 stays untried
    EXPECT_FLOAT_EQ(g.scale(), 0.9f);
    run(g, {{20 * 20, 16.7}}); // the hold runs out and the step up is tried
    EXPECT_FLOAT_EQ(g.scale(), 1.0f);
    // One step down and one up, so the scale did not flicker during the hold.
    EXPECT_EQ(g.changes(), 2);
}
