// The dial: circles turned by the finger through the dial's camera, their settle on quarter turns, and
// the solve with its single end of the puzzle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Quaternion.hpp"
#include "engine/ui/Image.hpp"
#include "game/puzzles/DialerPuzzleController.hpp"
#include "game/puzzles/RotatingCirclesBehaviour.hpp"
#include "PuzzleTestWorld.hpp"

namespace {

float wrapped(float z) {
    float a = std::fmod(z, 360.0f);
    return a < 0 ? a + 360.0f : a;
}
// Distance between two angles, in degrees, whatever turns they count.
float gapTo(float z, float target) {
    float d = wrapped(z - target);
    return std::min(d, 360.0f - d);
}

class DialerPuzzleTest : public PuzzleTestWorld {
protected:
    DialerPuzzleTest() {
        PreferenceHandler::currentPuzzle(3);
        StaticManager::Instance().isRealWorld = false;
        engine::GameObject* panel = world.createGameObject("DialerPuzzle");
        panel->setActive(false);
        controller = panel->addComponent<DialerPuzzleController>();
        engine::GameObject* content = world.createGameObject("Dial Content", &panel->transform());
        engine::GameObject* camObject = world.createGameObject("Dial Camera", &content->transform());
        camObject->transform().setPosition({0, 20, -2});
        cam = camObject->addComponent<engine::Camera>();
        cam->depth = 5;
        controller->puzzle = content;
        controller->gameCamera = cam;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* go = world.createGameObject("Ring " + std::to_string(i + 1), &content->transform());
            go->transform().setPosition({-1.2f + 1.2f * static_cast<float>(i), 20, 1});
            go->addComponent<engine::BoxCollider>()->setSize({1, 1, 0.05f});
            controller->circles.push_back(go->addComponent<engine::Image>());
            auto* circle = go->addComponent<RotatingCirclesBehaviour>();
            circle->cam = cam;
            circle->minigameController = controller;
            circle->circleIndex = i;
            rings.push_back(circle);
        }
        controller->onComplete.addListener([this] { ++completes; });
        scene.push_back(panel);
        panel->setActive(true);
        frames(1);
    }

    void setAngle(int ring, float z) { rings[ring]->transform().setRotation(engine::Quaternion::euler(0, 0, z)); }
    float angle(int ring) const { return rings[ring]->transform().eulerAngles().z; }
    engine::Vector2 centre(int ring) const { return screenPoint(*cam, rings[ring]->transform().position()); }
    // A touch on the ring that does not move: a release at the angle it stands at.
    void touch(int ring) { tapAt(centre(ring) + engine::Vector2(60, 0)); }
    // Frames until the ring has settled; false when it never does.
    bool settle(int ring, int maxFrames = 300) {
        for (int i = 0; i < maxFrames && rings[ring]->isSettling(); ++i) frames(1);
        return !rings[ring]->isSettling();
    }
    int count(const std::string& event) const {
        std::vector<std::string> all = designEvents();
        return static_cast<int>(std::count(all.begin(), all.end(), event));
    }

    DialerPuzzleController* controller = nullptr;
    engine::Ref<engine::Camera> cam;
    std::vector<RotatingCirclesBehaviour*> rings;
    int completes = 0;
};

TEST(DialerQuarterTurns, AReleaseGoesToTheNearestQuarterWithTiesToTheEvenOne) {
    struct Case {
        float angle;
        int quarters;
    };
    for (Case c : {Case{0, 0}, Case{44.9f, 0}, Case{45, 0}, Case{45.1f, 1}, Case{90, 1}, Case{135, 2}, Case{225, 2},
                   Case{269, 3}, Case{315, 4}, Case{359.9f, 4}}) {
        EXPECT_EQ(RotatingCirclesBehaviour::NearestQuarter(c.angle), c.quarters) << c.angle;
    }
}

TEST_F(DialerPuzzleTest, AReleasedRingSettlesOnItsQuarterTurn) {
    struct Case {
        float released;
        float rest;
        int count;
    };
    for (Case c : {Case{45, 0, 0}, Case{135, 180, 2}, Case{225, 180, 2}, Case{100, 90, 1}, Case{359.5f, 360, 0},
                   Case{300, 270, 3}, Case{316, 360, 0}}) {
        SCOPED_TRACE(c.released);
        setAngle(1, 90); // keeps the dial unsolved
        setAngle(2, c.released);
        touch(2);
        EXPECT_TRUE(rings[2]->isSettling());
        ASSERT_TRUE(settle(2));
        EXPECT_LE(gapTo(angle(2), c.rest), RotatingCirclesBehaviour::SettleTolerance);
        EXPECT_EQ(rings[2]->currentCount, c.count);
    }
    EXPECT_FALSE(controller->isSolved());
}

TEST_F(DialerPuzzleTest, ARingLandingOnAFullTurnInOneLongFrameStopsSettling) {
    world.time().maximumDeltaTime = 0.25f;
    setAngle(1, 90);
    setAngle(2, 330);
    touch(2);
    world.step(0.25f); // the blend factor reaches 1: the ring lands exactly on the full turn
    frames(2);
    EXPECT_FALSE(rings[2]->isSettling());
    EXPECT_EQ(rings[2]->currentCount, 0);
    setAngle(2, 60);
    touch(2);
    EXPECT_TRUE(rings[2]->isSettling()) << "it takes touches again";
}

TEST_F(DialerPuzzleTest, TheRingKeepsItsGripAngleUnderTheFinger) {
    struct Case {
        float start;   // the ring's angle
        float grip;    // where the finger lands, as an angle about the ring's centre on screen
        float moveTo;  // where the finger goes
        float turned;  // the ring's angle while held there
    };
    for (Case c : {Case{0, 0, 90, 90}, Case{0, 30, 120, 90}, Case{90, 0, -45, 45}, Case{180, 90, 135, 225}}) {
        SCOPED_TRACE(c.grip);
        setAngle(0, c.start);
        setAngle(1, 90);
        const engine::Vector2 mid = centre(0);
        auto at = [&](float degrees) {
            const float r = degrees / RotatingCirclesBehaviour::RadToDeg;
            return mid + engine::Vector2(std::cos(r), std::sin(r)) * 80.0f;
        };
        world.system<engine::PhysicsWorld>().syncTransforms();
        const int id = finger.newPointer();
        finger.down(id, at(c.grip));
        finger.frames(1);
        finger.move(id, at((c.grip + c.moveTo) / 2));
        finger.frames(1);
        finger.move(id, at(c.moveTo));
        finger.frames(1);
        EXPECT_LT(gapTo(angle(0), c.turned), 0.05f);
        EXPECT_TRUE(playing(RotatingCirclesBehaviour::TurnSound));
        finger.up(id, at(c.moveTo));
        finger.frames(1);
        ASSERT_TRUE(settle(0));
        EXPECT_FALSE(playing(RotatingCirclesBehaviour::TurnSound));
    }
}

TEST_F(DialerPuzzleTest, TheFirstTwoRingsUprightSolveTheDialWhateverTheThirdShows) {
    HintManager* hints = makeHintManager(levelHints());
    StaticManager::Instance().CurrentHint = 2;
    frames(1);
    ASSERT_EQ(hints->panelLines().back(), "Free your brother.");
    controller->OnFadeCompleted();
    EXPECT_TRUE(controller->puzzle->activeSelf());
    EXPECT_TRUE(cam->enabled());
    setAngle(0, 0);
    setAngle(1, 200);
    setAngle(2, 100);
    touch(2);
    ASSERT_TRUE(settle(2));
    EXPECT_FALSE(controller->isSolved()) << "ring 2 is not upright";
    touch(1);
    ASSERT_TRUE(settle(1));
    ASSERT_FALSE(controller->isSolved()) << "it settled at 180";
    setAngle(1, 330);
    touch(1);
    ASSERT_TRUE(settle(1));
    ASSERT_TRUE(controller->isSolved());
    EXPECT_EQ(completes, 3) << "once for every ring";
    EXPECT_EQ(designEvents().back(), DialerPuzzleController::CompleteEvent);
    for (const auto& image : controller->circles) EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 3);

    // Within the wait: the rings refuse touches, and a check finds nothing new.
    touch(2);
    EXPECT_FALSE(rings[2]->isSettling());
    controller->CheckRotation();
    EXPECT_EQ(completes, 3);
    seconds(2.9f);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 3);
    seconds(0.15f);
    EXPECT_FALSE(controller->puzzle->activeSelf());
    EXPECT_FALSE(cam->enabled());
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 0) << "4 saved, then the run reset of the ending";
    EXPECT_TRUE(hints->panelLines().empty()) << "the finished step's instruction is gone";
    EXPECT_FALSE(ui->HintsBtn->interactable);
    seconds(6.0f);
    EXPECT_EQ(count(DialerPuzzleController::CompleteEvent), 1);
    EXPECT_EQ(count("Gameplay:Vitrak:GameComplete"), 1) << "the level ends once";
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 0);
}

// The pursuer may still catch the player in the wait between the solve and the dial's end. That run has
// failed: the step must stay at the dial, or the next attempt would resume past the last puzzle with
// nothing left to solve, and the level must not complete as well.
TEST_F(DialerPuzzleTest, ACatchInTheWaitAfterTheSolveKeepsTheStepAtTheDial) {
    controller->OnFadeCompleted();
    setAngle(0, 0);
    setAngle(1, 330);
    touch(1);
    ASSERT_TRUE(settle(1));
    ASSERT_TRUE(controller->isSolved());
    seconds(1.0f);
    ASSERT_TRUE(gm->PursuerCaught());
    seconds(2.5f);
    EXPECT_FALSE(controller->puzzle->activeSelf()) << "the panel still goes";
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 3);
    seconds(6.0f);
    EXPECT_EQ(count("Gameplay:Vitrak:GameComplete"), 0);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 3);
}

} // namespace
