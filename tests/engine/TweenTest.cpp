/*
 * Tests tweens from the easing curves up to the components that play them. The curve tests call
 * the evaluation function directly; the others start a tween on an object, step a world by fixed
 * frame times and look at the transform, the callbacks and the frame of completion. A tween only
 * advances when the world is stepped, so step counts stand for time: 30 steps of 1/60 s make half
 * a second. The last group drives the same kind of motion through components that start when their
 * object is activated and take their settings from fields.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationTypes.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"
#include "engine/tween/TransformTween.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenSystem.hpp"

using namespace engine;

namespace {

// Receives completion calls by name and notes the frame and argument of each.
class Receiver : public Component {
public:
    // Completion calls look methods up by these strings, so a method left out here could not be
    // reached by name.
    static void reflect(TypeBuilder<Receiver>& t) {
        t.base<Component>();
        t.method("Done", &Receiver::Done);
        t.method("DoneWith", &Receiver::DoneWith);
    }
    std::vector<int> frames;
    std::vector<int> args;
    void Done() { frames.push_back(Time::frameCount()); }
    void DoneWith(int value) {
        frames.push_back(Time::frameCount());
        args.push_back(value);
    }
};

// Compares each axis on its own, so a failure shows which one is off along with both whole
// vectors.
void expectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before each test, so the same type is registered again and again within one
        // process. The world is new each time, which lets tests expect absolute frame numbers.
        TypeRegistry::add<Receiver>("TweenTestReceiver");
        go = world.createGameObject("mover");
    }
    Transform& t() { return go->transform(); }
    TweenSystem& tweens() { return world.system<TweenSystem>(); }

    World world;
    GameObject* go = nullptr;
};

} // namespace

// The expected values follow from the usual curve formulas. Out-expo at 0.1 is 1 - 2^(-10 * 0.1) =
// 0.5, and in-out-bounce at 0.25 is half of in-bounce at 0.5, 0.234375 / 2 = 0.1171875. Back and
// elastic curves leave the range 0 to 1 on purpose, so results in between must not be clamped.
TEST(TweenEaseTest, CurvesMatchKnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},         {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::InOutQuad, 0.75f, 0.875f},    {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},      {Ease::InQuint, 0.5f, 0.03125f},     {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.75f, 0.984375f}, {Ease::InSine, 0.5f, 0.2928932f},    {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutExpo, 0.1f, 0.5f},          {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},    {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutElastic, 0.5f, 1.015625f},  {Ease::InElastic, 0.5f, -0.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},    {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(TweenEaseTest, EveryCurveIsPinnedAtItsEndsAndClampsOutside) {
    // The loop walks the enum by number, so a curve placed before Linear or after InOutBounce
    // would escape this test.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        const auto ease = static_cast<Ease>(e);
        // Compared exactly, not within a tolerance: tweens must land on their target without a
        // rounding remainder. A NaN time counts as the start.
        EXPECT_EQ(evaluateEase(ease, 0.0f), 0.0f) << "ease " << e;
        EXPECT_EQ(evaluateEase(ease, 1.0f), 1.0f) << "ease " << e;
        EXPECT_EQ(evaluateEase(ease, -0.5f), 0.0f) << "ease " << e;
        EXPECT_EQ(evaluateEase(ease, 1.5f), 1.0f) << "ease " << e;
        EXPECT_EQ(evaluateEase(ease, std::nanf("")), 0.0f) << "ease " << e;
    }
}

// Each kind lands exactly on its target on the last frame of its time, not a frame early or late,
// and is halfway (linear ease) at half time. At 50 frames per second the float steps add up to a
// hair under the tween's time.
TEST_F(TweenTest, EndValueAndTimingAtCommonFrameRates) {
    struct Kind {
        const char* name;
        std::function<Tween(GameObject&)> start;
        std::function<Vector3(Transform&)> read;
        Vector3 half;
        Vector3 end;
    };
    const Kind kinds[] = {
        {"moveLocal", [](GameObject& g) { return Tween::moveLocal(g, {4, -2, 8}, 1.0f); },
         [](Transform& tr) { return tr.localPosition(); }, {2, -1, 4}, {4, -2, 8}},
        {"rotateLocal", [](GameObject& g) { return Tween::rotateLocal(g, {0, 90, 0}, 1.0f); },
         [](Transform& tr) { return tr.localEulerAngles(); }, {0, 45, 0}, {0, 90, 0}},
        {"scale", [](GameObject& g) { return Tween::scale(g, {3, 3, 3}, 1.0f); },
         [](Transform& tr) { return tr.localScale(); }, {2, 2, 2}, {3, 3, 3}},
    };
    for (int fps : {60, 50, 30}) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + " at " + std::to_string(fps) + " fps");
            // The object is shared by all nine runs and a tween starts from the current transform,
            // so what the previous run left behind has to be undone first.
            t().setLocalPosition(Vector3::zero());
            t().setLocalRotation(Quaternion::identity());
            t().setLocalScale(Vector3::one());
            int completedAt = -1;
            kind.start(*go).setEase(Ease::Linear).setOnComplete([&] { completedAt = Time::frameCount(); });
            // The frame counter runs on across the cases, so completion is measured from here.
            const int startFrame = Time::frameCount();
            world.stepFrames(fps / 2, 1.0f / static_cast<float>(fps));
            expectNear(kind.read(t()), kind.half);
            // Together with the first half this makes fps - 1 steps, for example 30 + 29 = 59 at
            // 60 fps. The single step after it must be the one that completes.
            world.stepFrames(fps / 2 - 1, 1.0f / static_cast<float>(fps));
            EXPECT_EQ(completedAt, -1) << "one frame before the end";
            EXPECT_TRUE(Tween::isTweening(*go));
            world.step(1.0f / static_cast<float>(fps));
            EXPECT_EQ(completedAt, startFrame + fps);
            expectNear(kind.read(t()), kind.end, 1e-5f);
            EXPECT_FALSE(Tween::isTweening(*go));
        }
    }
}

TEST_F(TweenTest, DefaultEaseIsOutExpo) {
    Tween::moveLocal(*go, {10, 0, 0}, 1.0f);
    world.stepFrames(6, 1.0f / 60); // t = 0.1: out-expo is at one half
    EXPECT_NEAR(t().localPosition().x, 5.0f, 1e-3f);
}

// The start value is not reported: the first call comes after one step, at (1/60) / 0.5 = 1/30 of
// the way. The last step reports the exact target, which makes 30 calls for 30 steps.
TEST_F(TweenTest, ValueTweenReportsEveryStepAndEndsOnTarget) {
    std::vector<Vector3> seen;
    bool completed = false;
    Tween::value(*go, {0, 0, 0}, {1, 2, 3}, 0.5f)
        .setEase(Ease::Linear)
        .setOnUpdate([&](Vector3 v) { seen.push_back(v); })
        .setOnComplete([&] { completed = true; });
    world.stepFrames(30, 1.0f / 60);
    ASSERT_EQ(seen.size(), 30u);
    expectNear(seen.front(), Vector3{1, 2, 3} * (1.0f / 30));
    EXPECT_EQ(seen.back(), (Vector3{1, 2, 3}));
    EXPECT_TRUE(completed);
    EXPECT_EQ(t().localPosition(), Vector3::zero()) << "a value tween moves nothing";
}

TEST_F(TweenTest, SameKindOnSameObjectReplacesTheRunningTween) {
    bool firstCompleted = false;
    bool secondCompleted = false;
    Tween first = Tween::moveLocal(*go, {10, 0, 0}, 1.0f).setEase(Ease::Linear).setOnComplete([&] {
        firstCompleted = true;
    });
    world.stepFrames(30, 1.0f / 60);
    // The second tween must start from this point, x = 5, and not from the origin. After one step
    // it should be at x = 5 * 59/60, about 4.917, and y = 5/60, about 0.083.
    const Vector3 handedOver = t().localPosition();
    Tween second = Tween::moveLocal(*go, {0, 5, 0}, 1.0f).setEase(Ease::Linear).setOnComplete([&] {
        secondCompleted = true;
    });
    EXPECT_FALSE(first.isRunning());
    EXPECT_TRUE(second.isRunning());
    world.step(1.0f / 60);
    expectNear(t().localPosition(), Vector3::lerpUnclamped(handedOver, {0, 5, 0}, 1.0f / 60));
    world.stepFrames(60, 1.0f / 60);
    EXPECT_FALSE(firstCompleted) << "a replaced tween ends silently";
    EXPECT_TRUE(secondCompleted);
    EXPECT_EQ(t().localPosition(), (Vector3{0, 5, 0}));
}

// Replacement depends on object and kind together, so two kinds on one object and the same kind on
// two objects make three running tweens.
TEST_F(TweenTest, OtherKindsAndOtherObjectsRunSideBySide) {
    GameObject* other = world.createGameObject("other");
    Tween::moveLocal(*go, {1, 0, 0}, 1.0f);
    Tween::scale(*go, {2, 2, 2}, 1.0f);
    Tween::moveLocal(*other, {0, 1, 0}, 1.0f);
    EXPECT_EQ(tweens().runningCount(), 3u);
    world.stepFrames(60, 1.0f / 60);
    EXPECT_EQ(t().localPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(t().localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(other->transform().localPosition(), (Vector3{0, 1, 0}));
}

TEST_F(TweenTest, ShakeJoltsWithinItsAmountAndEndsExactlyWhereItStarted) {
    const Vector3 start{1.25f, -2.5f, 3.75f};
    const Vector3 amount{0.5f, 0.25f, 1.0f};
    t().setLocalPosition(start);
    Tween::shakePosition(*go, amount, 1.0f);
    bool moved = false;
    // The bounds are checked for 59 steps, while the shake is still running. Step 60 ends it, and
    // the position must then equal the start exactly, with no rounding left over from the jolts.
    for (int i = 0; i < 59; ++i) {
        world.step(1.0f / 60);
        Vector3 d = t().localPosition() - start;
        moved = moved || d != Vector3::zero();
        EXPECT_LE(std::fabs(d.x), amount.x);
        EXPECT_LE(std::fabs(d.y), amount.y);
        EXPECT_LE(std::fabs(d.z), amount.z);
    }
    EXPECT_TRUE(moved);
    world.step(1.0f / 60);
    EXPECT_EQ(t().localPosition(), start);
    EXPECT_FALSE(Tween::isTweening(*go));
}

TEST_F(TweenTest, ShakeRestartedOrCancelledMidwayStillReturnsToItsStart) {
    const Vector3 start{2, 0, -1};
    t().setLocalPosition(start);
    Tween::shakePosition(*go, {1, 1, 1}, 1.0f);
    world.stepFrames(20, 1.0f / 60);
    Tween::shakePosition(*go, {1, 1, 1}, 1.0f); // from the rest position, not from mid-jolt
    // No step lies between the restart and this check, so the old jolt has to be taken back within
    // the call itself. Otherwise the displaced position would become the new rest position and the
    // object would drift with every restart.
    EXPECT_EQ(t().localPosition(), start);
    world.stepFrames(20, 1.0f / 60);
    Tween::cancel(*go);
    EXPECT_EQ(t().localPosition(), start);
}

TEST_F(TweenTest, ShakeKeepsMotionMadeElsewhereWhileItRuns) {
    Tween::shakePosition(*go, {0.1f, 0.1f, 0.1f}, 0.5f);
    world.stepFrames(10, 1.0f / 60);
    // The move is added to a jolted position. The shake must therefore take out only its own
    // offset at the end, since putting back a remembered start would lose the step of 1 in y.
    t().setLocalPosition(t().localPosition() + Vector3{0, 1, 0}); // the player walked
    world.stepFrames(30, 1.0f / 60);
    expectNear(t().localPosition(), {0, 1, 0}, 1e-5f);
}

TEST_F(TweenTest, ZeroTimeScaleFreezesScaledTweensButNotUnscaledOnes) {
    GameObject* menu = world.createGameObject("menu");
    GameObject* shaken = world.createGameObject("shaken");
    Tween::moveLocal(*go, {1, 0, 0}, 0.5f);
    Tween::shakePosition(*shaken, {1, 1, 1}, 0.5f);
    Tween::moveLocal(*menu, {1, 0, 0}, 0.5f).setIgnoreTimeScale();
    // Five scaled steps run before the freeze and 25 after it, together the 30 that half a second
    // needs. The menu tween also counts the 60 frozen steps and is finished long before the scale
    // returns.
    world.stepFrames(5, 1.0f / 60);
    const Vector3 movedTo = t().localPosition();
    const Vector3 joltedTo = shaken->transform().localPosition();
    world.time().timeScale = 0.0f;
    world.stepFrames(60, 1.0f / 60);
    EXPECT_EQ(t().localPosition(), movedTo);
    EXPECT_EQ(shaken->transform().localPosition(), joltedTo) << "a frozen shake does not jitter";
    EXPECT_EQ(menu->transform().localPosition(), (Vector3{1, 0, 0}));
    world.time().timeScale = 1.0f;
    world.stepFrames(25, 1.0f / 60);
    EXPECT_EQ(t().localPosition(), (Vector3{1, 0, 0}));
    EXPECT_EQ(shaken->transform().localPosition(), Vector3::zero());
}

TEST_F(TweenTest, LoopTypesAndCounts) {
    struct Case {
        const char* name;
        LoopType type;
        int count;
        float at;        // seconds
        float expectedX; // linear 0 -> 1 over 1 s
        bool running;
    };
    const Case cases[] = {
        {"clamp ignores a count", LoopType::Clamp, 5, 1.5f, 1.0f, false},
        {"restart, second pass", LoopType::Restart, 2, 1.5f, 0.5f, true},
        {"restart ends on the target", LoopType::Restart, 2, 2.5f, 1.0f, false},
        {"ping-pong on its way back", LoopType::PingPong, 1, 1.25f, 0.75f, true},
        {"ping-pong ends at the start", LoopType::PingPong, 1, 2.5f, 0.0f, false},
        {"ping-pong for ever", LoopType::PingPong, -1, 10.25f, 0.25f, true},
        {"restart for ever", LoopType::Restart, -1, 7.75f, 0.75f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world per case keeps a still running endless loop out of the next one.
        World w;
        GameObject* g = w.createGameObject("looper");
        int completions = 0;
        Tween::moveLocal(*g, {1, 0, 0}, 1.0f)
            .setEase(Ease::Linear)
            .setLoopType(c.type)
            .setLoopCount(c.count)
            .setOnComplete([&] { ++completions; });
        w.stepFrames(static_cast<int>(std::lround(c.at * 20.0f)), 1.0f / 20);
        EXPECT_NEAR(g->transform().localPosition().x, c.expectedX, 1e-4f);
        EXPECT_EQ(Tween::isTweening(*g), c.running);
        // Completion comes once, when the whole tween ends, and not after each pass.
        EXPECT_EQ(completions, c.running ? 0 : 1);
    }
}

// The delay ends at frame 30, and only then is the start read, as z = 4. Thirty frames later the
// tween is halfway from 4 to 10, at 7, and it completes at frame 30 + 60 = 90.
TEST_F(TweenTest, DelayWaitsAndTakesTheStartWhenItBegins) {
    int completedAt = -1;
    Tween::moveLocal(*go, {0, 0, 10}, 1.0f).setEase(Ease::Linear).setDelay(0.5f).setOnComplete([&] {
        completedAt = Time::frameCount();
    });
    world.stepFrames(15, 1.0f / 60);
    EXPECT_EQ(t().localPosition(), Vector3::zero());
    t().setLocalPosition({0, 0, 4}); // moved while the tween waits
    world.stepFrames(15 + 30, 1.0f / 60);
    expectNear(t().localPosition(), {0, 0, 7});
    world.stepFrames(30, 1.0f / 60);
    EXPECT_EQ(completedAt, 90);
    EXPECT_EQ(t().localPosition(), (Vector3{0, 0, 10}));
}

// The receiving object need not be the one being tweened: the rotation runs on one object and the
// call with its argument goes to another.
TEST_F(TweenTest, CompletionCallsANamedMethodOnTheGivenObject) {
    GameObject* door = world.createGameObject("door");
    auto* receiver = door->addComponent<Receiver>();
    auto* second = door->addComponent<Receiver>();
    Tween::rotateLocal(*go, {0, 90, 0}, 0.5f).setOnCompleteMethod(*door, "DoneWith", 7);
    world.stepFrames(30, 1.0f / 60);
    EXPECT_EQ(receiver->frames, (std::vector<int>{30}));
    EXPECT_EQ(receiver->args, (std::vector<int>{7}));
    EXPECT_EQ(second->args, (std::vector<int>{7})) << "every component that has the method is called";
}

TEST_F(TweenTest, CompletionMethodNobodyHasIsWarnedAboutAndAGoneReceiverIsSkipped) {
    GameObject* door = world.createGameObject("door");
    GameObject* gone = world.createGameObject("gone");
    gone->addComponent<Receiver>();
    // Must be in place before the tweens finish, because the warning is raised at completion,
    // about six steps in. It names both the method and the object, whereas a destroyed receiver
    // causes no message.
    LogCapture log;
    Tween::moveLocal(*go, {1, 0, 0}, 0.1f).setOnCompleteMethod(*door, "Opened");
    Tween::scale(*go, {2, 2, 2}, 0.1f).setOnCompleteMethod(*gone, "Done");
    world.destroy(gone);
    world.stepFrames(10, 1.0f / 60);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "\"Opened\""));
    EXPECT_TRUE(log.contains("\"door\""));
    EXPECT_FALSE(log.contains("\"Done\""));
}

TEST_F(TweenTest, TweenOnADestroyedObjectEndsQuietly) {
    int updates = 0;
    bool completed = false;
    Tween::moveLocal(*go, {1, 0, 0}, 1.0f).setOnUpdate([&](Vector3) { ++updates; }).setOnComplete([&] {
        completed = true;
    });
    world.stepFrames(10, 1.0f / 60);
    // The capture begins just before the object is destroyed, so an empty log speaks for the
    // destruction and the steps after it alone.
    LogCapture log;
    world.destroy(go);
    world.stepFrames(60, 1.0f / 60);
    EXPECT_EQ(updates, 10);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(tweens().runningCount(), 0u);
}

TEST_F(TweenTest, CancelEndsTweensAndCanRunTheirCompletion) {
    int completions = 0;
    Tween a = Tween::moveLocal(*go, {1, 0, 0}, 1.0f).setOnComplete([&] { ++completions; });
    Tween::scale(*go, {2, 2, 2}, 1.0f).setOnComplete([&] { ++completions; });
    world.stepFrames(5, 1.0f / 60);
    // A plain cancel skips the completion callback, which is why the count below reaches 1 and not
    // 2.
    a.cancel();
    EXPECT_FALSE(a.isRunning());
    EXPECT_TRUE(Tween::isTweening(*go));
    Tween::cancel(*go, true);
    EXPECT_EQ(completions, 1) << "only the scale was still running to be completed";
    EXPECT_FALSE(Tween::isTweening(*go));
    a.setEase(Ease::Linear).setDelay(1.0f); // calls on an ended tween do nothing
}

// The callback starts a tween of the same kind while the old one is just finishing. The new one
// must survive the removal of the old, and it must end after exactly 30 further steps, neither
// losing nor gaining a frame.
TEST_F(TweenTest, CompletionCallbackMayChainANewTweenOfTheSameKind) {
    Tween::moveLocal(*go, {1, 0, 0}, 0.5f).setOnComplete([this] {
        Tween::moveLocal(*go, {1, 1, 0}, 0.5f).setEase(Ease::Linear);
    });
    world.stepFrames(30, 1.0f / 60);
    EXPECT_TRUE(Tween::isTweening(*go));
    world.stepFrames(30, 1.0f / 60);
    EXPECT_EQ(t().localPosition(), (Vector3{1, 1, 0}));
    EXPECT_FALSE(Tween::isTweening(*go));
}

// From 350 to 10 degrees the short way is 20 degrees through 0, so halfway is 0; interpolating the
// plain numbers would give 180. Comparing by angle between rotations avoids a false failure when 0
// is read back as 360.
TEST_F(TweenTest, RotationTurnsTheShortWayFromWhereItIs) {
    t().setLocalEulerAngles({0, 350, 0});
    Tween::rotateLocal(*go, {0, 10, 0}, 1.0f).setEase(Ease::Linear);
    world.stepFrames(30, 1.0f / 60);
    EXPECT_NEAR(Quaternion::angle(t().localRotation(), Quaternion::euler(0, 0, 0)), 0.0f, 0.05f);
    world.stepFrames(30, 1.0f / 60);
    EXPECT_NEAR(Quaternion::angle(t().localRotation(), Quaternion::euler(0, 10, 0)), 0.0f, 0.05f);
}

// --- the interface tween components ---

class TransformTweenTest : public TweenTest {
protected:
    // The base setup has to run as well, since it creates the object these tests add components
    // to.
    void SetUp() override {
        TweenTest::SetUp();
        registerAnimationTypes();
    }
};

TEST_F(TransformTweenTest, EnablingPlaysForwardOnRealTimeAndTellsTheReceiver) {
    auto* receiver = go->addComponent<Receiver>();
    // Activation is what starts the play, so the object is switched off while the fields are
    // filled in. Otherwise the tween would start with its default values.
    go->setActive(false);
    auto* move = go->addComponent<TweenPosition>();
    move->from = {-100, 0, 0};
    move->to = {0, 0, 0};
    move->duration = 0.5f;
    move->onFinishedMethod = "Done";
    // Nothing here sets ignoreTimeScale, so the play finishing in 30 steps also pins down that
    // these components use real time by default.
    world.time().timeScale = 0.0f; // a pause menu sliding in
    go->setActive(true);
    EXPECT_EQ(t().localPosition(), (Vector3{-100, 0, 0})) << "jumps to the start at once";
    EXPECT_TRUE(move->isPlaying());
    world.stepFrames(30, 1.0f / 60);
    EXPECT_EQ(t().localPosition(), Vector3::zero());
    EXPECT_EQ(receiver->frames, (std::vector<int>{30}));
    EXPECT_FALSE(move->isPlaying());
}

TEST_F(TransformTweenTest, DisablingStopsThePlayAndReverseRunsBack) {
    go->setActive(false);
    auto* grow = go->addComponent<TweenScale>();
    grow->from = {0, 0, 0};
    grow->to = {1, 1, 1};
    grow->duration = 1.0f;
    grow->ease = Ease::Linear;
    int finished = 0;
    grow->finished.add(Delegate<>::bind(this, [&] { ++finished; }));
    go->setActive(true);
    world.stepFrames(30, 1.0f / 60);
    expectNear(t().localScale(), {0.5f, 0.5f, 0.5f});
    // Disabling halts the motion where it is and does not count as finishing, so the scale stays
    // near 0.5 and the counter at 0.
    grow->setEnabled(false);
    const Vector3 stoppedAt = t().localScale();
    world.stepFrames(60, 1.0f / 60);
    EXPECT_EQ(t().localScale(), stoppedAt);
    EXPECT_EQ(finished, 0);
    // Called while the component is still disabled, and it must play all the same. The scale runs
    // back to the from value, and the finished event fires for this direction too.
    grow->playReverse();
    world.stepFrames(60, 1.0f / 60);
    EXPECT_EQ(t().localScale(), Vector3::zero());
    EXPECT_EQ(finished, 1);
}

// Scene files spell eases and loop types as names. The false for ignoreTimeScale differs from the
// default, so its check shows that the field was really read.
TEST_F(TransformTweenTest, SceneFieldsReadEaseAndLoopByName) {
    auto* move = go->addComponent<TweenPosition>();
    ReadContext ctx("menu.scene");
    move->typeInfo()->readFields(move,
                                 nlohmann::json::parse(R"({"from": [0, -50, 0], "to": [0, 0, 0], "ease": "easeInOutQuad",
                                       "loop": "PingPong", "loopCount": 2, "ignoreTimeScale": false})"),
                                 ctx);
    EXPECT_EQ(move->ease, Ease::InOutQuad);
    EXPECT_EQ(move->loop, LoopType::PingPong);
    EXPECT_EQ(move->loopCount, 2);
    EXPECT_FALSE(move->ignoreTimeScale);
    try {
        move->typeInfo()->readFields(move, nlohmann::json::parse(R"({"ease": "easeOutWobble"})"), ctx);
        // Reached only if nothing was thrown; it then records the failure and leaves the test.
        FAIL() << "an unknown ease must not read";
    } catch (const LoadError& e) {
        // The error has to lead the author of a scene to the mistake: the file comes from the read
        // context, the path points at the field, and the text quotes the unknown name.
        EXPECT_EQ(e.file(), "menu.scene");
        EXPECT_EQ(e.path(), "/ease");
        EXPECT_NE(std::string(e.what()).find("easeOutWobble"), std::string::npos);
    }
}
