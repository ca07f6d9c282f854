/*
 * Checks how FBInitializer brings up the social SDK and reports app activations, with the
 * service's delay and outcome set through GameSettings. The first component sends an init request,
 * or activates the app at once if the SDK is already initialised. Later returns to the foreground
 * lead to an activation or, while the SDK is not ready, to another try. Results are read from
 * request counts and the analytics tap, which tests clear before the part they measure.
 */
#include "game/services/FBInitializer.hpp"
#include "game/services/ServicesTypes.hpp"
#include "GameTestSupport.hpp"
#include "sdk/social/Social.hpp"

namespace {

class SocialTest : public GameTest {
protected:
    SocialTest() { registerServicesTypes(); }

    FBInitializer* start() { return world.createGameObject("Facebook")->addComponent<FBInitializer>(); }
    void resume() {
        world.setApplicationPaused(true);
        world.setApplicationPaused(false);
    }
    static int activations() {
        int n = 0;
        // Each comparison yields true or false and so adds 1 or 0; only activateApp records of the
        // social SDK count.
        for (const auto& r : sdk::AnalyticsLog::tap()) n += r["sdk"] == "social" && r["type"] == "activateApp";
        return n;
    }
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(SocialTest, InitialisationCompletesLaterAndThenActivatesTheApp) {
    GameSettings::set("/social/initDelaySeconds", 0.5);
    FBInitializer* fb = start();
    EXPECT_TRUE(fb->gameObject().isPersistent());
    EXPECT_EQ(sdk::Social::initRequests(), 1);
    EXPECT_TRUE(designEvents().empty()) << "nothing before the SDK answers";
    // Two steps of 0.3 s straddle the 0.5 s delay: 0.3 is too early, 0.6 is past it.
    seconds(0.3f);
    EXPECT_FALSE(sdk::Social::isInitialized());
    seconds(0.3f);
    EXPECT_TRUE(sdk::Social::isInitialized());
    EXPECT_EQ(designEvents(), (Events{"Facebook:Initialized", "Facebook:ActivateApp"}));
    EXPECT_EQ(activations(), 1);
}

TEST_F(SocialTest, AnInitialisedSdkIsOnlyActivated) {
    // The test itself initialises the SDK, and that is the one request counted at the end: the
    // component must add none.
    sdk::Social::init(nullptr);
    seconds(1.0f);
    ASSERT_TRUE(sdk::Social::isInitialized());
    sdk::AnalyticsLog::clearTap();
    start();
    EXPECT_EQ(designEvents(), Events{"Facebook:ActivateApp"});
    EXPECT_EQ(activations(), 1);
    EXPECT_EQ(sdk::Social::initRequests(), 1);
}

TEST_F(SocialTest, ResumingWhileTheSdkIsStillUninitialised) {
    GameSettings::set("/social/initCompletes", false); // the service never answers
    start();
    ASSERT_EQ(sdk::Social::initRequests(), 1);
    // The first resume that finds it uninitialised only takes note; every later one tries again.
    const int requestsAfterResume[] = {1, 2, 3};
    for (int expected : requestsAfterResume) {
        resume();
        EXPECT_EQ(sdk::Social::initRequests(), expected);
    }
    world.setApplicationPaused(true);
    EXPECT_EQ(sdk::Social::initRequests(), 3) << "going to the background does nothing";
    EXPECT_TRUE(designEvents().empty());
}

TEST_F(SocialTest, EveryReturnToTheForegroundActivatesAnInitialisedSdk) {
    start();
    // Long enough for the initialisation to finish. The launch's own events are then cleared, so
    // that only the resumes are counted.
    seconds(1.0f);
    sdk::AnalyticsLog::clearTap();
    for (int i = 0; i < 3; ++i) resume();
    EXPECT_EQ(designEvents(), (Events{"Facebook:ActivateApp", "Facebook:ActivateApp", "Facebook:ActivateApp"}));
    EXPECT_EQ(activations(), 3);
}

TEST_F(SocialTest, EveryLoadOfTheFirstSceneSharesTheOneInitializer) {
    FBInitializer* first = start();
    seconds(1.0f);
    // Four more loads of the first scene, each bringing its own copy of the object.
    std::vector<FBInitializer*> copies;
    for (int load = 0; load < 4; ++load) copies.push_back(start());
    for (FBInitializer* copy : copies) EXPECT_FALSE(copy->gameObject().isPersistent()) << "a copy goes with its scene";
    EXPECT_TRUE(first->gameObject().isPersistent());
    EXPECT_EQ(sdk::Social::initRequests(), 1);
    sdk::AnalyticsLog::clearTap();
    // Five components exist by now, so a single activation from one resume shows that the copies
    // don't react.
    resume();
    EXPECT_EQ(designEvents(), Events{"Facebook:ActivateApp"});
    EXPECT_EQ(activations(), 1);
}

TEST_F(SocialTest, AFreshLaunchGetsItsOwnInitializer) {
    start();
    seconds(1.0f);
    relaunch();
    start();
    // The count would be 2 if the earlier launch's request had survived the relaunch.
    EXPECT_EQ(sdk::Social::initRequests(), 1) << "the new process initialises the SDK again";
}
