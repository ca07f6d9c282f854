// The clock-type close-up pieces (needles, turning pin, shadow mirror, sliding pin), played by touch
// through the close-up camera, and what a completion does to the step, the close-up and the hint panel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/anim/Animator.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/tween/Tween.hpp"
#include "game/player/DoorManual.hpp"
#include "game/puzzles/ClockPuzzle.hpp"
#include "game/puzzles/PuzzlesManager.hpp"
#include "PuzzleTestWorld.hpp"
#include "tests/Need.hpp"

namespace {

// Compares orientations by the angle between them, because different Euler triples can describe
// the same rotation: 270 and -90 about z are 0 apart, though their components differ.
float angleTo(const engine::GameObject& object, engine::Vector3 euler) {
    return engine::Quaternion::angle(object.transform().localRotation(), engine::Quaternion::euler(euler));
}

// Builds the clock, the two mirror cameras and the player's animator, and offers helpers that make
// a piece and tap it through the open close-up. The tests call StartPuzzle first, because a tap
// needs the close-up's camera.
class ClockPuzzleTest : public PuzzleTestWorld {
protected:
    ClockPuzzleTest() {
        clock = makePuzzleObject("Clock", {0, 1.5f, 3});
        mirrorCamera = world.createGameObject("Mirror Camera")->addComponent<engine::Camera>();
        mirrorEffectCamera = world.createGameObject("Mirror Effect Camera")->addComponent<engine::Camera>();
        // The effect camera starts inactive and the animator disabled, so finding either of them
        // on later proves that the mirror has begun to open.
        mirrorEffectCamera->gameObject().setActive(false);
        gm->mirrorCamera = mirrorCamera;
        gm->mirrorEffectCamera = mirrorEffectCamera;
        playerAnimator = gm->Player->addComponent<engine::Animator>();
        playerAnimator->setEnabled(false);
        scene.push_back(&mirrorCamera->gameObject());
        scene.push_back(&mirrorEffectCamera->gameObject());
    }

    // A touch piece in front of the open close-up's camera (the rig stands at (0, 10, 0) facing +z).
    // `variant` sets the flags before the piece wakes, as a scene does.
    ClockPuzzle* makePiece(const std::string& name, float x, int turns, float rotTime = 1.0f,
                           const std::function<void(ClockPuzzle&)>& variant = {}) {
        engine::GameObject* go = world.createGameObject(name);
        // Inactive while it is being set up: the piece wakes at setActive(true) below and must
        // find its fields filled by then.
        go->setActive(false);
        go->transform().setPosition({x, 10, 2});
        go->addComponent<engine::BoxCollider>()->setSize({0.3f, 0.3f, 0.05f});
        auto* piece = go->addComponent<ClockPuzzle>();
        // The piece is its own needle parent, so the tests can read the turn from the piece's own
        // transform.
        piece->needleParent = go;
        piece->puzzleParent = &clock->gameObject();
        piece->totalRotations = turns;
        piece->rotTime = rotTime;
        // Two different layers, so the tests can tell which mask was applied: the effect camera
        // ends up with layer 3 and the player's camera with layer 4.
        piece->layerMask = engine::LayerMask::of(3);
        piece->playerLayerMask = engine::LayerMask::of(4);
        // Runs after the defaults, so a variant can override them, and before the piece wakes. An
        // empty function tests false and is skipped.
        if (variant) variant(*piece);
        scene.push_back(go);
        go->setActive(true);
        return piece;
    }

    void tapPiece(const ClockPuzzle& piece) {
        engine::Camera* cam = closeUpCamera(*clock);
        // A failed ASSERT returns from this helper alone, not from the test that called it; here
        // it keeps a null camera from being dereferenced below.
        ASSERT_NE(cam, nullptr) << "no close-up open";
        tapAt(screenPoint(*cam, piece.transform().position()));
    }
    // Taps once, then waits out the turn.
    void turnOnce(const ClockPuzzle& piece) {
        tapPiece(piece);
        // The extra 0.05 s carries the clock past the end of the turn, which is when a needle's
        // turn is counted.
        seconds(piece.rotTime + 0.05f);
    }
    bool colliderOn(const ClockPuzzle& piece) const { return need(piece.getComponent<engine::Collider>()).enabled(); }

    PuzzleHandler* clock = nullptr;
    engine::Ref<engine::Camera> mirrorCamera;
    engine::Ref<engine::Camera> mirrorEffectCamera;
    engine::Ref<engine::Animator> playerAnimator;
};

TEST_F(ClockPuzzleTest, ANeedleTakesItsTapsOneTurnAtATimeAndIgnoresTapsWhileTurning) {
    ClockPuzzle* needle = makePiece("Needle", 0, 4, 2.0f);
    clock->StartPuzzle();
    frames(1);
    // Each pass taps, waits half of the 2 s turn, taps again and waits 1.05 s more, 2.05 s in all.
    // Had the second tap been queued or counted, rotCount would run ahead of `turn`. The needle
    // gains 90 degrees about z each time, so it stands at 270 after the third.
    for (int turn = 1; turn <= 4; ++turn) {
        SCOPED_TRACE(turn);
        tapPiece(*needle);
        EXPECT_TRUE(playing(ClockPuzzle::TapSound));
        EXPECT_FALSE(needle->readyToTurn());
        seconds(1.0f);
        tapPiece(*needle); // mid-turn: the sound only
        seconds(1.05f);
        EXPECT_TRUE(needle->readyToTurn());
        EXPECT_EQ(needle->rotCount, turn) << "counted when the turn ends; the mid-turn tap added nothing";
        EXPECT_LT(angleTo(needle->gameObject(), {0, 0, 90.0f * static_cast<float>(turn)}), 0.05f);
    }
    EXPECT_FALSE(colliderOn(*needle)) << "in place: it takes no more touches";
    // needlePos is static and counts the needles in place across pieces; the clock needs two.
    EXPECT_EQ(GameManager::needlePos, 1);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 0) << "one needle does not solve the clock";
}

TEST_F(ClockPuzzleTest, TheSecondNeedleInPlaceCompletesTheClockOneSecondLater) {
    HintManager* hints = makeHintManager(levelHints());
    engine::GameObject* puzzlesObject = world.createGameObject("Puzzles");
    // The manager's list is filled while its object is inactive, so it wakes with the data for the
    // steps in place.
    puzzlesObject->setActive(false);
    auto* manager = puzzlesObject->addComponent<PuzzlesManager>();
    manager->puzzlesData.resize(4);
    manager->puzzlesData[0].IsRealWorld = true;
    puzzlesObject->setActive(true);
    scene.push_back(puzzlesObject);
    ClockPuzzle* hour = makePiece("HourNeedle", -0.4f, 2);
    ClockPuzzle* minute = makePiece("MinuteNeedle", 0.4f, 3);
    int completions = 0;
    // Listens on the minute needle because its turn is the one that brings the count to two.
    minute->PuzzleCompleteEvent.addListener([&] { ++completions; });
    // Notes the current step at the moment puzzleEnd is raised. Reading it after the test's waits
    // would show 1 and hide the order: first the close-up ends, then the step advances.
    std::vector<int> stepAtPuzzleEnd;
    PuzzleEvents::puzzleEnd.add(engine::Delegate<>::bind(
        &stepAtPuzzleEnd, [&] { stepAtPuzzleEnd.push_back(PreferenceHandler::currentPuzzle()); }));
    frames(1);

    clock->StartPuzzle();
    frames(1);
    EXPECT_FALSE(interfaceShown());
    for (int i = 0; i < 2; ++i) turnOnce(*hour);
    // Two of the minute needle's three turns. The last one is tapped by hand below, so that the
    // second after it can be timed.
    for (int i = 0; i < 2; ++i) turnOnce(*minute);
    tapPiece(*minute);
    // The turn takes 1 s: 0.95 s and 0.1 s reach 1.05 s, just after its end. Another 0.9 s makes
    // 0.95 s since the end, too early for the completion, and 0.15 s more makes 1.1 s, just past
    // it.
    seconds(minute->rotTime - 0.05f);
    seconds(0.1f); // the last turn ends
    EXPECT_EQ(GameManager::needlePos, 2);
    seconds(0.9f);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 0) << "not before a second has passed";
    seconds(0.15f);

    EXPECT_EQ(designEvents(), (std::vector<std::string>{"Gameplay:Puzzle:ClockPuzzle:Start",
                                                        "Gameplay:Puzzle:ClockPuzzle:Complete",
                                                        "Gameplay:Puzzle:ClockPuzzle:Close"}));
    EXPECT_EQ(stepAtPuzzleEnd, std::vector<int>{0}) << "the close-up ends while the step is still 0";
    EXPECT_EQ(manager->puzzles, Puzzles::ClockPuzzle) << "the setup re-applied the finished step's lists";
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(clock->openCloseUp(), nullptr);
    EXPECT_TRUE(interfaceShown());
    EXPECT_FALSE(need(clock->getComponent<engine::BoxCollider>()).enabled()) << "the clock cannot be opened again";
    EXPECT_EQ(StaticManager::Instance().CurrentHint, 0);
    EXPECT_EQ(hints->panelLines(), std::vector<std::string>{"Light the room beyond the mirror."});
    EXPECT_EQ(ui->ItemToolTip->text, "Light the room beyond the mirror.");

    // The mirror opens.
    EXPECT_FALSE(mirrorCamera->gameObject().activeSelf());
    EXPECT_TRUE(mirrorEffectCamera->gameObject().activeSelf());
    EXPECT_EQ(mirrorEffectCamera->cullingMask, engine::LayerMask::of(3));
    EXPECT_TRUE(playerAnimator->enabled());
    // The clock has to stay active while the mirror opens and disappears when the opening time is
    // over. The animator likewise runs only for that time, and the player's camera changes its
    // mask at the end.
    EXPECT_TRUE(clock->gameObject().activeSelf());
    seconds(ClockPuzzle::MirrorOpeningTime);
    EXPECT_FALSE(playerAnimator->enabled());
    EXPECT_EQ(camera->cullingMask, engine::LayerMask::of(4));
    EXPECT_FALSE(clock->gameObject().activeSelf());
}

TEST_F(ClockPuzzleTest, NeedlesInsideTheRigFinishOpeningTheMirrorAfterTheRigHasGone) {
    // The needles belong to the close-up's template: each opening makes its own copies.
    for (const char* name : {"HourNeedle", "MinuteNeedle"}) {
        const float x = std::string(name) == "HourNeedle" ? -0.4f : 0.4f;
        ClockPuzzle* piece = makePiece(name, x, 1);
        // The piece goes under the template without keeping its world position; the local position
        // set next is what each copy takes into the rig.
        piece->transform().setParent(&clock->CameraPrefab->transform(), false);
        piece->transform().setLocalPosition({x, 0, 2}); // in front of the rig's camera
    }
    clock->StartPuzzle();
    frames(1);
    engine::GameObject* rig = clock->openCloseUp();
    ASSERT_NE(rig, nullptr);
    for (const char* name : {"HourNeedle", "MinuteNeedle"}) {
        // The pieces to tap are the rig's copies, found by name. Those made above belong to the
        // template and stay untouched.
        engine::Transform* copy = rig->transform().find(name);
        ASSERT_NE(copy, nullptr);
        turnOnce(need(copy->gameObject().getComponent<ClockPuzzle>()));
    }
    // With the 0.05 s left over from turnOnce this is 1.1 s after the last turn ended, enough for
    // the one-second completion.
    seconds(1.05f);
    ASSERT_EQ(PreferenceHandler::currentPuzzle(), 1);
    // The needles went with the rig, yet the mirror has only started to open. The rest of the
    // opening must not depend on a piece that is already destroyed, or the checks after the wait
    // would fail.
    EXPECT_EQ(clock->openCloseUp(), nullptr);
    EXPECT_TRUE(playerAnimator->enabled());
    seconds(ClockPuzzle::MirrorOpeningTime);
    EXPECT_FALSE(playerAnimator->enabled());
    EXPECT_EQ(camera->cullingMask, engine::LayerMask::of(4));
    EXPECT_FALSE(clock->gameObject().activeSelf());
}

TEST_F(ClockPuzzleTest, ANeedleEndingItsTurnAfterTheSolveDoesNotCompleteTheClockAgain) {
    ClockPuzzle* hour = makePiece("HourNeedle", -0.4f, 1);
    ClockPuzzle* minute = makePiece("MinuteNeedle", 0.4f, 1);
    clock->StartPuzzle();
    frames(1);
    turnOnce(*hour);
    turnOnce(*minute);
    EXPECT_EQ(hour->rotCount, 1);
    EXPECT_EQ(minute->rotCount, 1);
    EXPECT_EQ(GameManager::needlePos, 2);
    seconds(1.1f);
    ASSERT_EQ(PreferenceHandler::currentPuzzle(), 1);
    // Solving does not reset the count; it still reads two when the third needle starts to turn.
    ASSERT_EQ(GameManager::needlePos, 2);

    // A third needle (or a needle of a reopened close-up) ends a turn while the count still reads two.
    clock->getComponent<engine::BoxCollider>()->setEnabled(true);
    clock->gameObject().setActive(true);
    PreferenceHandler::currentPuzzle(0);
    clock->StartPuzzle();
    frames(1);
    // Two turns cover both moments: the first ends with the count at two and the needle not yet in
    // place, the second raises the count to three. Neither may complete the clock.
    ClockPuzzle* third = makePiece("Third", 0, 2);
    turnOnce(*third);
    turnOnce(*third);
    // Longer than the one-second delay of a completion, so one wrongly started would have taken
    // effect by now.
    seconds(1.5f);
    EXPECT_EQ(GameManager::needlePos, 3);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 0) << "only the turn that brings the count to two completes";
}

TEST_F(ClockPuzzleTest, TheShadowMirrorTurnsAboutXAndCompletesTheShadowStep) {
    // Step 1 is the shadow step, the one this piece completes; the text on the rig checked below
    // follows from it.
    PreferenceHandler::currentPuzzle(1);
    StaticManager::Instance().isRealWorld = false;
    ClockPuzzle* mirror = makePiece("Shadow Mirror", 0, 3, 1.0f, [](ClockPuzzle& p) { p.isShadowPuzzle = true; });
    clock->StartPuzzle();
    frames(1);
    EXPECT_EQ(rigText(*clock->openCloseUp()), PuzzleHandler::ShadowText);
    for (int i = 0; i < 3; ++i) turnOnce(*mirror);
    EXPECT_LT(angleTo(mirror->gameObject(), {90, 0, 0}), 0.05f) << "three turns of 30 about x, nothing about z";
    EXPECT_FALSE(colliderOn(*mirror));
    // Adds to the 0.05 s left by the last turnOnce, so 1.05 s have passed since the final turn
    // ended.
    seconds(1.0f);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 2);
    EXPECT_EQ(designEvents(), (std::vector<std::string>{"Gameplay:Puzzle:ShadowPuzzle:Start",
                                                        "Gameplay:Puzzle:ShadowPuzzle:Complete",
                                                        "Gameplay:Puzzle:ShadowPuzzle:Close"}));
    EXPECT_FALSE(mirrorEffectCamera->gameObject().activeSelf()) << "only the clock opens the mirror";
}

TEST_F(ClockPuzzleTest, TheShadowMirrorStartsSolvedFromTheDiscStepAndAdvancesNothing) {
    struct Case {
        int step;
        bool solvedLook;
    };
    // The solved look begins at step 2, right after the shadow step: the mirror stands at 90
    // degrees about x, its collider is off and the shadow is shown. At steps 0 and 1 the piece
    // wakes unturned and can be touched.
    for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{4, true}}) {
        SCOPED_TRACE(c.step);
        // Set before the piece is activated, because the piece picks its starting look from the
        // step as it wakes.
        PreferenceHandler::currentPuzzle(c.step);
        engine::GameObject* shadow = world.createGameObject("Key Shadow");
        shadow->setActive(false);
        scene.push_back(shadow);
        engine::GameObject* go = world.createGameObject("Shadow Mirror");
        go->setActive(false);
        go->addComponent<engine::BoxCollider>();
        auto* mirror = go->addComponent<ClockPuzzle>();
        mirror->isShadowPuzzle = true;
        mirror->needleParent = go;
        mirror->puzzleParent = &clock->gameObject();
        // For a shadow piece parentDoor holds the object to reveal. It is made inactive above, so
        // finding it active must be the piece's doing.
        mirror->parentDoor = shadow;
        mirror->totalRotations = 3;
        scene.push_back(go);
        go->setActive(true);
        EXPECT_EQ(shadow->activeSelf(), c.solvedLook);
        EXPECT_EQ(angleTo(*go, {90, 0, 0}) < 0.01f, c.solvedLook);
        EXPECT_EQ(need(go->getComponent<engine::Collider>()).enabled(), !c.solvedLook);
        // Steps 0 and 1 are left out, since there the shadow step is not yet behind the player and
        // a completion may have something to advance.
        if (c.step >= 2) {
            // Even a completion forced at a later step moves nothing on.
            mirror->PuzzleComplete();
            EXPECT_EQ(PreferenceHandler::currentPuzzle(), c.step);
        }
    }
}

TEST_F(ClockPuzzleTest, ATurningPinFiresItsEventAtTheStartOfItsLastTurnAndAdvancesNothing) {
    ClockPuzzle* pin = makePiece("Pin", 0, 2, 1.0f, [](ClockPuzzle& p) { p.isDiscPuzzle = true; });
    int fired = 0;
    pin->PuzzleCompleteEvent.addListener([&] { ++fired; });
    clock->StartPuzzle();
    frames(1);
    turnOnce(*pin);
    EXPECT_EQ(fired, 0);
    // The second of two turns. Unlike a needle, which counts when its turn ends, this pin raises
    // its event and drops its collider at the tap itself.
    tapPiece(*pin);
    EXPECT_EQ(fired, 1) << "at the tap, before the turn ends";
    EXPECT_FALSE(colliderOn(*pin));
    // Covers the 1 s turn and well over the one-second delay that a completion would take, so the
    // step still at 0 shows that none was started. Two turns of -90 about y give the -180 checked
    // next.
    seconds(3.0f);
    EXPECT_LT(angleTo(pin->gameObject(), {0, -180, 0}), 0.05f);
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 0);
    EXPECT_NE(clock->openCloseUp(), nullptr) << "the close-up stays open";
}

TEST_F(ClockPuzzleTest, TheSlidingPinStaysBetweenItsHeightsAndLocksNearItsTarget) {
    // One drag: where the finger ends, where the target sits, where the pin must stop, and whether
    // that unlocks the door.
    struct Case {
        float fingerHeight; // world height the finger points at, at the pin's depth
        float target;       // pinPos's height (pin and target share a parent at the origin)
        float expected;
        bool locks;
    };
    // The finger's height is first limited to PinLowest and PinHighest, and the result is then
    // compared with the target. A gap of 0.005 locks on either side, 0.025 does not. In the last
    // row the finger points at 1.5, but the pin stops at PinHighest and locks there, so the
    // distance is taken from the limited height.
    const Case cases[] = {
        {1.5f, 1.0f, ClockPuzzle::PinHighest, false},
        {0.5f, 1.0f, ClockPuzzle::PinLowest, false},
        {1.14f, 1.135f, 1.14f, true},   // 0.005 above
        {1.13f, 1.135f, 1.13f, true},   // 0.005 below
        {1.16f, 1.135f, 1.16f, false},  // 0.025 above
        {1.5f, 1.1768f, ClockPuzzle::PinHighest, true}, // clamped to the top, within reach of the target
    };
    PreferenceHandler::currentPuzzle(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fingerHeight);
        SCOPED_TRACE(c.target);
        clock->StartPuzzle();
        frames(1);
        engine::Camera* cam = closeUpCamera(*clock);
        ASSERT_NE(cam, nullptr);
        // Brings the camera to the height of the pins, so that the short travel lies in front of
        // it.
        cam->transform().setPosition({0, 1.14f, 0});
        engine::GameObject* door = world.createGameObject("Pin Door");
        door->setActive(false);
        auto* lock = door->addComponent<DoorManual>();
        lock->doorPivot = door;
        // The door starts locked, so finding isLocked false after the drag shows that the pin
        // opened it. It is set before the door wakes.
        lock->isLocked = true;
        door->setActive(true);
        engine::GameObject* target = world.createGameObject("Pin Target");
        target->transform().setPosition({0, c.target, ClockPuzzle::DragDepth});
        engine::GameObject* go = world.createGameObject("Sliding Pin");
        go->setActive(false);
        // Pin, target and finger point share the depth DragDepth, so a screen position turns back
        // into the world height it was projected from.
        go->transform().setPosition({0, 1.12f, ClockPuzzle::DragDepth});
        go->addComponent<engine::BoxCollider>()->setSize({0.02f, 0.02f, 0.02f});
        auto* pin = go->addComponent<ClockPuzzle>();
        pin->isDragable = true;
        pin->pinPos = target;
        pin->parentDoor = door;
        pin->puzzleParent = &clock->gameObject();
        go->setActive(true);
        scene.insert(scene.end(), {door, target, go});
        // Both ends are projected through the close-up's camera after it was moved; points taken
        // earlier would miss the pin's small collider.
        const engine::Vector2 from = screenPoint(*cam, go->transform().position());
        const engine::Vector2 to = screenPoint(*cam, {0, c.fingerHeight, ClockPuzzle::DragDepth});
        dragAlong({from, to});
        EXPECT_NEAR(go->transform().position().y, c.expected, 1e-4f);
        EXPECT_EQ(!lock->isLocked, c.locks);
        EXPECT_EQ(need(go->getComponent<engine::Collider>()).enabled(), !c.locks);
        // The completion follows the lock after a delay of about a second, as with the other
        // pieces. A row that does not lock stays at step 2.
        seconds(1.1f);
        EXPECT_EQ(PreferenceHandler::currentPuzzle(), c.locks ? 3 : 2) << "the pins' completion advances the pins' step";
        // Puts the step back for the next row. A row that locked has already lost its close-up and
        // the clock's collider to the completion; the others still have the close-up open and must
        // close it here. The collider has to be on again before the next StartPuzzle.
        PreferenceHandler::currentPuzzle(2);
        if (clock->openCloseUp()) clock->DestoryPuzzle();
        clock->getComponent<engine::BoxCollider>()->setEnabled(true);
        frames(1);
    }
}

} // namespace
