/*
 * Checks when a world's scheduler resumes coroutines and runs delayed method calls. A test
 * component records the frame number of each event in a list, and the tests start routines or
 * invocations on it, step the world in fixed frames and compare the lists. Each test gets a fresh
 * world, so its frame n falls at about n times 0.1 s and a delay of 0.2 s shows up as frame 2.
 */
#include <gtest/gtest.h>

#include "engine/data/Reflection.hpp"
#include "engine/scene/AsyncOperation.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

class Ticker : public Component {
public:
    // Invocations find their target by the name string, so "Tick" must be registered here for
    // invoke to reach it.
    static void reflect(TypeBuilder<Ticker>& t) {
        t.base<Component>();
        t.method("Tick", &Ticker::Tick);
    }
    std::vector<int> ticks;   // frame numbers of each Tick
    std::vector<int> resumes; // frame numbers a routine resumed in
    void Tick() { ticks.push_back(Time::frameCount()); }

    Routine waitThenMark(float seconds, int times) {
        for (int i = 0; i < times; ++i) {
            co_await wait(seconds);
            resumes.push_back(Time::frameCount());
        }
    }
    Routine realtimeThenMark(float seconds) {
        co_await waitRealtime(seconds);
        resumes.push_back(Time::frameCount());
    }
    // The sign is flipped so that an end-of-frame mark can be told from an ordinary one: frame 4
    // is stored as -4.
    Routine endOfFrameMark() {
        co_await endOfFrame();
        resumes.push_back(-Time::frameCount());
    }
    // The flag is read through a pointer on later frames, so it must outlive the routine.
    Routine untilThenMark(const bool* flag) {
        co_await waitUntil([flag] { return *flag; });
        resumes.push_back(Time::frameCount());
    }
    Routine operationThenMark(std::shared_ptr<AsyncOperation> op) {
        co_await waitFor(op);
        resumes.push_back(Time::frameCount());
    }
    // Adding 1000 separates this routine's mark from the inner one's in the shared list, so 7
    // followed by 1007 shows both the frame and the order.
    Routine outer() {
        Coroutine inner = startCoroutine(waitThenMark(0.1f, 1));
        co_await waitFor(inner);
        resumes.push_back(1000 + Time::frameCount());
    }
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::add<Ticker>("Ticker");
        go = world.createGameObject("ticker");
        ticker = go->addComponent<Ticker>();
    }
    void frames(int n) { world.stepFrames(n, 0.1f); } // 0.1 s frames keep the arithmetic readable
    World world;
    GameObject* go = nullptr;
    Ticker* ticker = nullptr;
};

} // namespace

TEST_F(SchedulerTest, WaitOfZeroResumesNextFrame) {
    frames(1);
    ticker->startCoroutine(ticker->waitThenMark(0.0f, 2));
    EXPECT_TRUE(ticker->resumes.empty()) << "the routine runs to its first wait at once, no further";
    frames(1);
    EXPECT_EQ(ticker->resumes, (std::vector<int>{2}));
    frames(1);
    EXPECT_EQ(ticker->resumes, (std::vector<int>{2, 3}));
}

// The second batch starts after frame 3. End of frame marks frame 4, while the other two stay
// parked through frame 5 and resume in frame 6, once the flag and the operation are set. The outer
// routine then starts after frame 6, its inner wait of 0.1 s ends in frame 7, and the outer one
// follows within that same frame.
TEST_F(SchedulerTest, AwaitablesResumeWhenDue) {
    bool flag = false;
    auto op = std::make_shared<AsyncOperation>();
    ticker->startCoroutine(ticker->waitThenMark(0.25f, 1)); // due at t = 0.25: frame 3 (t = 0.3)
    frames(3);
    EXPECT_EQ(ticker->resumes, (std::vector<int>{3}));
    ticker->resumes.clear();

    ticker->startCoroutine(ticker->untilThenMark(&flag));
    ticker->startCoroutine(ticker->operationThenMark(op));
    ticker->startCoroutine(ticker->endOfFrameMark());
    frames(2);
    EXPECT_EQ(ticker->resumes, (std::vector<int>{-4})) << "end of frame resumes in the same frame's end";
    flag = true;
    op->complete();
    frames(1);
    EXPECT_EQ(ticker->resumes, (std::vector<int>{-4, 6, 6}));

    ticker->resumes.clear();
    ticker->startCoroutine(ticker->outer());
    frames(2);
    EXPECT_EQ(ticker->resumes, (std::vector<int>{7, 1007})) << "an outer routine resumes once the inner one ends";
}

// Real time reaches 0.2 s in frame 2, while scaled time stands still through frame 5. With the
// scale back at 1, frames 6 and 7 supply the 0.2 s that the scaled wait and the invocation still
// need.
TEST_F(SchedulerTest, TimeScaleZeroFreezesScaledWaitsOnly) {
    ticker->startCoroutine(ticker->waitThenMark(0.2f, 1));
    ticker->startCoroutine(ticker->realtimeThenMark(0.2f));
    ticker->invoke("Tick", 0.2f);
    Time::setTimeScale(0.0f);
    frames(5);
    EXPECT_EQ(ticker->resumes, (std::vector<int>{2})) << "only the real-time wait went on";
    EXPECT_TRUE(ticker->ticks.empty());
    Time::setTimeScale(1.0f);
    frames(2);
    EXPECT_EQ(ticker->resumes, (std::vector<int>{2, 7}));
    EXPECT_EQ(ticker->ticks, (std::vector<int>{7}));
}

TEST_F(SchedulerTest, RoutinesStopOnDeactivationButNotOnDisabling) {
    ticker->startCoroutine(ticker->waitThenMark(0.1f, 10));
    ticker->setEnabled(false);
    frames(2);
    EXPECT_EQ(ticker->resumes.size(), 2u) << "disabling does not stop a routine";
    go->setActive(false);
    frames(3);
    go->setActive(true);
    frames(3);
    EXPECT_EQ(ticker->resumes.size(), 2u) << "deactivation stopped it for good";
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
}

// Unlike routines, invocations go on while the object is inactive. Destroying the object drops
// both sorts, and the two counters at the end show that nothing stays queued for it.
TEST_F(SchedulerTest, InvocationsSurviveDeactivationAndDieWithTheirComponent) {
    ticker->invoke("Tick", 0.2f);
    ticker->invokeRepeating("Tick", 0.5f, 0.5f);
    go->setActive(false);
    frames(2);
    EXPECT_EQ(ticker->ticks, (std::vector<int>{2}));
    EXPECT_TRUE(ticker->isInvoking("Tick"));
    frames(8); // repeats at 0.5 s, 1.0 s
    EXPECT_EQ(ticker->ticks, (std::vector<int>{2, 5, 10}));
    ticker->cancelInvoke("Tick");
    EXPECT_FALSE(ticker->isInvoking());

    ticker->invoke("Tick", 0.3f);
    ticker->startCoroutine(ticker->waitThenMark(0.1f, 5)); // inactive: refused
    go->setActive(true);
    ticker->startCoroutine(ticker->waitThenMark(0.1f, 5));
    world.destroy(go);
    frames(5);
    EXPECT_EQ(world.scheduler().pendingInvocations(), 0u);
    EXPECT_EQ(world.scheduler().runningRoutines(), 0u);
}

TEST_F(SchedulerTest, UnknownMethodIsLoggedNotFatal) {
    ticker->invoke("NoSuchMethod", 0.0f);
    frames(1);
    EXPECT_FALSE(ticker->isInvoking());
}
