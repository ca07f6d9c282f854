#include <gtest/gtest.h>

#include <algorithm>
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

TEST(ResolutionGovernor, StepsDownAWindowAtATimeToItsFloor) {
    ResolutionGovernor g;
    std::vector<float> afterEachWindow;
    for (int w = 0; w < 7; ++w) afterEachWindow.push_back(run(g, {{20, 40.0}}));
    const std::vector<float> expected = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.5f, 0.5f};
    ASSERT_EQ(afterEachWindow.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(afterEachWindow[i], expected[i]) << "window " << i;
    EXPECT_EQ(g.changes(), 5);
}

// A device whose frame time follows the scale it draws at (pixels cost in proportion to the area, the
// display paces frames that fit to 60 Hz): full resolution is just too dear, 0.9 fits.
TEST(ResolutionGovernor, OnADeviceOnTheEdgeSettlesBelowItWithoutPumping) {
    auto frameMs = [](float scale) { return std::max(1000.0 / 60.0, 4.0 + 16.0 * scale * scale); };
    ResolutionGovernor::Settings s;
    ResolutionGovernor g(s);
    const int windows = 20 * s.holdWindows;
    int framesAtFull = 0;
    float lowest = 1.0f;
    for (int i = 0; i < windows * s.window; ++i) {
        framesAtFull += g.scale() > 0.95f;
        lowest = std::min(lowest, g.scale());
        g.addFrame(frameMs(g.scale()));
    }
    // Each try of full resolution lasts one window and is followed by a hold before the next.
    const int tries = windows / s.holdWindows + 1;
    EXPECT_GE(g.changes(), 3) << "full resolution is tried again once the hold is over";
    EXPECT_LE(g.changes(), 2 * tries);
    EXPECT_LE(framesAtFull, tries * s.window);
    EXPECT_FLOAT_EQ(lowest, 0.9f) << "it never goes below the scale that fits";
}
