// The disc puzzle behind the cabinet: the view it opens at its step, the disc spun to stand right, the
// pin dragged by the finger through the view's camera into its slot, and the view closed and reopened.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody.hpp"
#include "engine/tween/Tween.hpp"
#include "game/puzzles/DiscPuzzleDoor.hpp"
#include "game/puzzles/DiscPuzzleHandler.hpp"
#include "game/puzzles/DiscPuzzleUIHandler.hpp"
#include "game/puzzles/Drag.hpp"
#include "game/puzzles/PinTrigger.hpp"
#include "PuzzleTestWorld.hpp"

namespace {

// Step 2 is the disc step and is saved in the constructor, but the puzzle objects exist only after
// build(). A test that needs another step or disc angle saves the step, replaces the scene and
// builds again, which also renews the pointers below.
class DiscPuzzleTest : public PuzzleTestWorld {
protected:
    DiscPuzzleTest() {
        PreferenceHandler::currentPuzzle(2);
        StaticManager::Instance().isRealWorld = false;
        hints = makeHintManager(levelHints());
    }

    // The cabinet, the puzzle next to it with its disc (spun `discStart` degrees), pin and slot, and the
    // view template: camera, back button, spin button and text, with their actions in the view's data.
    void build(float discStart = 90) {
        engine::GameObject* cabinet = world.createGameObject("Living Room Cabinet");
        // The cabinet and the puzzle stay inactive until their links are set, because they read
        // the saved step and each other when they start.
        cabinet->setActive(false);
        engine::GameObject* hinge = world.createGameObject("CabinetDoorHinge", &cabinet->transform());
        hinge->addComponent<engine::BoxCollider>();
        door = cabinet->addComponent<DiscPuzzleDoor>();
        door->doorPivot = hinge;
        door->doorOpeningValue = {0, 90, 0};
        door->isLocked = true;

        engine::GameObject* go = world.createGameObject("Disc Puzzle");
        go->setActive(false);
        handler = go->addComponent<DiscPuzzleHandler>();
        handler->door = door;
        // The link goes both ways: the locked door asks the handler to open the view, and the
        // handler unlocks the door once the pin is in.
        door->puzzleHandler = handler;
        engine::GameObject* spawn = world.createGameObject("Disc View Spot");
        spawn->transform().setPosition({0, 30, -1});
        handler->puzzleSpawnPos = &spawn->transform();
        engine::GameObject* board = world.createGameObject("Disc Board");
        board->transform().setPosition({0, 30, 0});
        disc = world.createGameObject("Disc", &board->transform());
        disc->transform().setLocalEulerAngles({0, 0, discStart});
        handler->discObject = disc;
        // The slot hangs from the board and not from the disc, so spinning the disc does not move
        // it.
        slot = world.createGameObject("PinSlot", &board->transform());
        slot->transform().setLocalPosition({-0.06f, 0, 0});
        auto* slotBox = slot->addComponent<engine::BoxCollider>();
        slotBox->setIsTrigger(true);
        // The slot reaches 0.015 from its centre and the pin 0.01, so they overlap while their
        // centres are less than 0.025 apart on x and y. The pin starts 0.12 away, a release 0.05
        // above the slot misses, and one off by 0.004 and 0.003 hits.
        slotBox->setSize({0.03f, 0.03f, 0.1f});
        slot->addComponent<PinTrigger>();
        engine::GameObject* pinObject = world.createGameObject("Pin", &board->transform());
        pinObject->transform().setLocalPosition({0.06f, 0.02f, 0});
        pinObject->addComponent<engine::BoxCollider>()->setSize({0.02f, 0.02f, 0.02f});
        auto* body = pinObject->addComponent<engine::Rigidbody>();
        // Kinematic and without gravity, the pin is moved by the drag alone and does not fall
        // between physics steps.
        body->setIsKinematic(true);
        body->setUseGravity(false);
        pin = pinObject->addComponent<Drag>();
        pin->puzzleHandler = handler;
        pin->target = &slot->transform();
        handler->pinToDrag = pin;

        engine::GameObject* view = world.createGameObject("Disc View");
        view->setActive(false);
        auto* viewHandler = view->addComponent<DiscPuzzleUIHandler>();
        viewHandler->isDiscPuzzle = true;
        world.createGameObject("View Camera", &view->transform())->addComponent<engine::Camera>()->depth = 5;
        auto* back = world.createGameObject("Close Puzzle", &view->transform())->addComponent<engine::Button>();
        // The click is stored as a target and a method name, as scene data would hold it, and the
        // tests later press it on the view that the handler opened.
        back->onClick.addPersistentCall({viewHandler, "DiscPuzzleUIHandler", "BackButton", {}});
        engine::GameObject* spin = world.createGameObject("Spin", &view->transform());
        // Starts hidden, so finding it active later proves that opening the view turned it on.
        spin->setActive(false);
        spin->addComponent<engine::Button>()->onClick.addPersistentCall({viewHandler, "DiscPuzzleUIHandler", "Rotate", {}});
        viewHandler->spinButton = spin;
        world.createGameObject("Instruction", &view->transform())->addComponent<engine::Text>()->setText("Open it.");
        handler->puzzleObject = view;

        scene.insert(scene.end(), {cabinet, go, spawn, board, view});
        cabinet->setActive(true);
        go->setActive(true);
        frames(1);
        // Taken after the first frame and relative to the board. The tests compare a returned pin
        // with it exactly, so going back has to restore this very position.
        restPosition = pin->transform().localPosition();
    }

    DiscPuzzleUIHandler* view() const { return handler->viewHandler(); }
    // This and spinButton() dereference the open view without a check, so they may be called only
    // while one is open.
    engine::Camera* viewCamera() const { return handler->openView()->getComponentInChildren<engine::Camera>(); }
    engine::Button* spinButton() const { return view()->spinButton->getComponent<engine::Button>(); }
    void spinFully() {
        spinButton()->onClick.invoke();
        // Waits slightly longer than one turn, since a click during a turn is ignored and the next
        // spin would be lost.
        seconds(handler->rotationTime + 0.05f);
    }
    float discAngle() const {
        // fmod keeps the sign of its input, so a negative angle is lifted into the range from 0 to
        // 360: -90 gives 270.
        float z = std::fmod(disc->transform().localEulerAngles().z, 360.0f);
        return z < 0 ? z + 360 : z;
    }
    // The finger presses the pin, moves it onto `to`, holds it there for a few physics steps, releases.
    void dragPinTo(engine::Vector3 to) {
        // The press looks for the pin's collider, so the physics world must first take over the
        // current transforms.
        world.system<engine::PhysicsWorld>().syncTransforms();
        engine::Camera& cam = *viewCamera();
        const int id = finger.newPointer();
        finger.down(id, screenPoint(cam, pin->transform().position()));
        // The press gets a frame of its own, so the pin is gripped before the finger jumps to the
        // target.
        finger.frames(1);
        const engine::Vector2 end = screenPoint(cam, to);
        finger.move(id, end);
        finger.frames(6);
        finger.up(id, end);
        finger.frames(1);
    }

    HintManager* hints = nullptr;
    DiscPuzzleDoor* door = nullptr;
    DiscPuzzleHandler* handler = nullptr;
    engine::Ref<engine::GameObject> disc, slot;
    Drag* pin = nullptr;
    engine::Vector3 restPosition;
};

TEST_F(DiscPuzzleTest, TheCabinetOpensTheViewOnlyAtTheDiscStep) {
    for (int step : {0, 1, 3, 4, 2}) {
        SCOPED_TRACE(step);
        // The step is saved before build() because the handler and the door read it when they
        // start.
        PreferenceHandler::currentPuzzle(step);
        leaveScene();
        buildScene();
        build();
        // At steps 3 and 4 the puzzle starts complete and the door unlocked. Both are set back
        // here, so that only the step number can keep the view from opening.
        handler->isPuzzleComplete = false; // unsolved whatever the step
        door->isLocked = true;
        // Counted after the build, so the comparison below covers just the events of trying the
        // door.
        const std::size_t before = designEvents().size();
        door->OpenOrCloseDoorPlayer();
        frames(1);
        EXPECT_FALSE(door->isOpen);
        EXPECT_EQ(handler->openView() != nullptr, step == 2);
        if (step != 2) {
            EXPECT_EQ(designEvents().size(), before);
            EXPECT_TRUE(interfaceShown());
            continue;
        }
        EXPECT_EQ(designEvents().back(), "Gameplay:Puzzle:DiscPuzzle:Start");
        EXPECT_FALSE(interfaceShown());
        engine::GameObject* open = handler->openView();
        EXPECT_EQ(open->transform().position(), (engine::Vector3{0, 30, -1}));
        EXPECT_TRUE(view()->spinButton->activeSelf());
        EXPECT_EQ(view()->puzzleHandler.get(), handler);
        EXPECT_EQ(rigText(*open), DiscPuzzleHandler::PinsText);
        EXPECT_TRUE(viewCamera()->orthographic);
        EXPECT_FLOAT_EQ(viewCamera()->orthographicSize, DiscPuzzleHandler::ViewOrthographicSize);
        // The pin lives outside the view, so opening must hand it the new view's camera, through
        // which the finger's position is read.
        EXPECT_EQ(pin->cam.get(), viewCamera());
    }
}

TEST_F(DiscPuzzleTest, TheDiscStandsRightOnceItsSpinComesRoundAndSpinsWhileTurningAreIgnored) {
    struct Case {
        float start;
        int spins;
    };
    // A disc three quarter turns short takes three spins; half a turn, two.
    for (Case c : {Case{90, 3}, Case{180, 2}, Case{270, 1}}) {
        SCOPED_TRACE(c.start);
        leaveScene();
        buildScene();
        build(c.start);
        door->OpenOrCloseDoorPlayer();
        frames(1);
        // One pass lasts 1.05 seconds, a little more than a full turn, with the second click
        // halfway through. Had that click counted, the disc would end up more than one quarter
        // further on.
        for (int i = 1; i <= c.spins; ++i) {
            spinButton()->onClick.invoke();
            seconds(0.5f);
            spinButton()->onClick.invoke(); // still turning: ignored
            seconds(0.55f);
            // Adding 720 keeps the value positive before fmod. From a start of 90 after three
            // spins the disc is at 0, and 0 - 90 - 270 + 720 is 360, which leaves 0.
            EXPECT_NEAR(std::fmod(discAngle() - c.start - 90.0f * static_cast<float>(i) + 720.0f, 360.0f), 0.0f,
                        0.05f);
            EXPECT_EQ(view()->isSpinDone, i == c.spins) << "after spin " << i;
        }
        EXPECT_FALSE(view()->spinButton->activeSelf());
        EXPECT_EQ(designEvents().back(), "Gameplay:Puzzle:DiscPuzzle:Spin:Complete");
        // Called directly because the button is hidden by now. The wait is longer than a turn, so
        // an accepted spin would have moved the disc away.
        view()->Rotate();
        seconds(1.1f);
        EXPECT_TRUE(handler->DiscStandsRight()) << "spins are refused once it stands right";
    }
}

TEST_F(DiscPuzzleTest, ThePinGoesBackUnlessReleasedInTheSlotWithTheDiscRight) {
    build();
    door->OpenOrCloseDoorPlayer();
    frames(1);
    // Released beside the slot.
    dragPinTo(slot->transform().position() + engine::Vector3(0, 0.05f, 0));
    EXPECT_EQ(pin->transform().localPosition(), restPosition);
    // In the slot, but the disc does not stand right yet.
    dragPinTo(slot->transform().position());
    EXPECT_EQ(pin->transform().localPosition(), restPosition);
    // A refused pin leaves the step and the open view as they were, so the player can try again.
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 2);
    EXPECT_NE(handler->openView(), nullptr);

    // The disc starts at 90 by default, so three quarter turns bring it to 360, where it stands
    // right.
    for (int i = 0; i < 3; ++i) spinFully();
    ASSERT_TRUE(view()->isSpinDone);
    // Released slightly off centre on purpose: the exact comparison that follows can hold only if
    // the pin is snapped to the slot.
    dragPinTo(slot->transform().position() + engine::Vector3(0.004f, -0.003f, 0));
    EXPECT_EQ(pin->transform().localPosition(), slot->transform().localPosition()) << "snapped into the slot";
    EXPECT_TRUE(handler->isPuzzleComplete);
    EXPECT_FALSE(door->isLocked);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 3);
    EXPECT_TRUE(interfaceShown());
    // The interface is back at once, but the view is looked up only after a frame has passed, when
    // its removal has taken effect.
    frames(1);
    EXPECT_EQ(handler->openView(), nullptr);
    // The whole list is compared, so the two refused drags must have logged nothing and each event
    // must have come once.
    EXPECT_EQ(designEvents(), (std::vector<std::string>{"Gameplay:Puzzle:DiscPuzzle:Start",
                                                        "Gameplay:Puzzle:DiscPuzzle:Spin:Complete",
                                                        "Gameplay:Puzzle:DiscPuzzle:Complete"}));
    EXPECT_EQ(hints->panelLines(), std::vector<std::string>{"Free your brother."}) << "the panel moves on";

    door->OpenOrCloseDoorPlayer();
    EXPECT_TRUE(door->isOpen) << "an ordinary door now";
}

TEST_F(DiscPuzzleTest, ClosingAndReopeningTheViewShowsTheSpinButtonAgain) {
    // From 270 a single spin is enough to make the disc stand right.
    build(270);
    door->OpenOrCloseDoorPlayer();
    frames(1);
    spinFully();
    ASSERT_TRUE(view()->isSpinDone);
    closeButton(*handler->openView())->onClick.invoke();
    frames(1);
    EXPECT_EQ(handler->openView(), nullptr);
    EXPECT_TRUE(handler->puzzleSpawnPos) << "the view goes, its spawn point stays";
    EXPECT_TRUE(interfaceShown());
    EXPECT_EQ(designEvents().back(), DiscPuzzleUIHandler::CloseEvent);

    door->OpenOrCloseDoorPlayer();
    frames(1);
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->spinButton->activeSelf());
    // The flag belongs to the view and starts anew with it, while the angle belongs to the disc on
    // the board, which outlives the view. The two may therefore disagree after reopening.
    EXPECT_FALSE(view()->isSpinDone);
    EXPECT_TRUE(handler->DiscStandsRight()) << "the disc kept its place";
    // The slot reads the disc, not the new view: the pin goes in.
    dragPinTo(slot->transform().position());
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 3);
}

TEST_F(DiscPuzzleTest, PastTheDiscStepTheCabinetStartsUnlocked) {
    for (int step : {2, 3, 4}) {
        SCOPED_TRACE(step);
        PreferenceHandler::currentPuzzle(step);
        leaveScene();
        buildScene();
        build();
        // Completion is not stored separately here: it follows from the saved step being past 2,
        // and the lock follows with it. Step 2 itself still counts as unsolved.
        EXPECT_EQ(handler->isPuzzleComplete, step > 2);
        EXPECT_EQ(door->isLocked, step <= 2);
    }
}

} // namespace
