/*
 * Turns touches on a puzzle part into timed quarter or smaller turns, or into a clamped slide, and
 * leads a solved needle, mirror or sliding pin to a delayed completion. A tap goes through
 * RotateHand and StartTurn, and the end of the tween calls TouchDelay, which accepts taps again
 * and may schedule PuzzleComplete; a drag goes through MovePin instead. Parts share progress
 * through Gameplay::needlePos and the saved step in PreferenceHandler. awake has to run before any
 * touch, because turns build on its currentRot and completion compares against its ownStep.
 */
#include "game/puzzles/ClockPuzzle.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"
#include "engine/tween/Tween.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/mirror/HintManager.hpp"
#include "game/player/DoorManual.hpp"
#include "game/puzzles/PuzzleHandler.hpp"
#include "game/puzzles/Puzzles.hpp"
#include "game/services/GAHandler.hpp"

namespace {

void playSound(const char* name) {
    if (AudioManager::instance) AudioManager::instance->Play(name, false);
}

// Null means there is no event for the step, and PuzzleComplete then logs nothing. The argument is
// the saved step before it advances, so 0 reports the clock and 1 the shadow puzzle.
const char* completeEventFor(int step) {
    switch (step) {
    case 0: return "Gameplay:Puzzle:ClockPuzzle:Complete";
    case 1: return "Gameplay:Puzzle:ShadowPuzzle:Complete";
    default: return nullptr;
    }
}

// From this step on the shadow puzzle shows itself solved.
constexpr int ShadowSolvedFromStep = 2;

} // namespace

void ClockPuzzle::reflect(engine::TypeBuilder<ClockPuzzle>& t) {
    t.base<engine::Component>();
    t.field("layerMask", &ClockPuzzle::layerMask);
    t.field("playerLayerMask", &ClockPuzzle::playerLayerMask);
    t.field("parentDoor", &ClockPuzzle::parentDoor);
    t.field("puzzleParent", &ClockPuzzle::puzzleParent);
    t.field("isDiscPuzzle", &ClockPuzzle::isDiscPuzzle);
    t.field("isShadowPuzzle", &ClockPuzzle::isShadowPuzzle);
    t.field("clockComplete", &ClockPuzzle::clockComplete);
    t.field("needleParent", &ClockPuzzle::needleParent);
    t.field("totalRotations", &ClockPuzzle::totalRotations);
    t.field("rotCount", &ClockPuzzle::rotCount);
    t.field("mrotCount", &ClockPuzzle::mrotCount);
    t.field("rotTime", &ClockPuzzle::rotTime);
    t.field("PuzzleCompleteEvent", &ClockPuzzle::PuzzleCompleteEvent);
    t.field("isDragable", &ClockPuzzle::isDragable);
    t.field("currentPos", &ClockPuzzle::currentPos);
    t.field("correctPos", &ClockPuzzle::correctPos);
    t.field("pinPos", &ClockPuzzle::pinPos);
    t.method("RotateHand", &ClockPuzzle::RotateHand);
    t.method("MovePin", &ClockPuzzle::MovePin);
    t.method("TouchDelay", &ClockPuzzle::TouchDelay);
    t.method("PuzzleComplete", &ClockPuzzle::PuzzleComplete);
    // The name is bound to StartEndAnimator, so a call by name also goes through the choice of a
    // runner that outlives the piece.
    t.method("EndAnimator", &ClockPuzzle::StartEndAnimator);
}

void ClockPuzzle::awake() {
    // Taken once here because MovePin clears isDragable a second before PuzzleComplete runs; asked
    // again at that point, OwnStep would take a solved sliding pin for a clock needle.
    ownStep = OwnStep();
    if (needleParent) currentRot = needleParent->transform().localEulerAngles();
    currentPos = transform().position().y;
    pinStartPos = transform().localPosition();
    if (isShadowPuzzle && PreferenceHandler::currentPuzzle() >= ShadowSolvedFromStep) {
        if (parentDoor) parentDoor->setActive(true);
        // 90 about x is the pose that three mirror turns of 30 add up to from zero.
        if (needleParent) needleParent->transform().setLocalEulerAngles({90, 0, 0});
        // Solved in an earlier visit: the mirror takes no more turns.
        DisableOwnCollider();
    }
}

// --- touch ---

void ClockPuzzle::onMouseDown() {
    if (!isDragable) {
        playSound(TapSound);
        RotateHand();
        return;
    }
    mouseDown = true;
    startPosY = engine::Input::mousePosition().y;
    puzzleCam = FindPuzzleCam();
}

void ClockPuzzle::onMouseDrag() {
    if (isDragable && mouseDown) MovePin();
}

void ClockPuzzle::onMouseUp() { mouseDown = false; }

// --- the tap variants ---

void ClockPuzzle::RotateHand() {
    // Despite its name, isRotating is true while the part is idle. It goes false at the end of
    // this method and true again in TouchDelay, so taps during a turn are dropped and neither
    // counted nor queued.
    if (!isRotating) return;
    if (!isDiscPuzzle) StartTurn({0, 0, 90});
    if (isDiscPuzzle) {
        StartTurn({0, -90, 0});
        // The pin and the mirror count a turn as it starts, the clock needle only when it ends in
        // TouchDelay. With totalRotations 3, the third tap on the pin fires the event while the
        // disc is still turning.
        rotCount += 1;
        if (rotCount == totalRotations) {
            DisableOwnCollider();
            PuzzleCompleteEvent.invoke();
        }
    }
    if (isShadowPuzzle) {
        // Replaces the needle turn started above: the mirror turns about x alone.
        StartTurn({30, 0, 0});
        mrotCount += 1;
        if (mrotCount == totalRotations) {
            DisableOwnCollider();
            // Only marks the mirror as solved; TouchDelay sees the mark when this last turn ends
            // and schedules the completion then.
            shadowPuzzleComplete = true;
        }
    }
    isRotating = false;
}

// The target is currentRot plus the step, and currentRot changes only when a turn has ended. Two
// calls in one tap therefore start from the same base: from (0, 0, 0) the mirror ends at (30, 0,
// 0), with no 90 about z mixed in.
void ClockPuzzle::StartTurn(engine::Vector3 by) {
    if (!needleParent) return;
    engine::Tween::rotateLocal(*needleParent, currentRot + by, rotTime)
        .setEase(engine::Ease::Linear)
        .setOnCompleteMethod(gameObject(), "TouchDelay");
}

void ClockPuzzle::TouchDelay() {
    isRotating = true;
    // Read back from the transform so the next turn starts from where this one really ended.
    if (needleParent) currentRot = needleParent->transform().localEulerAngles();
    if (discPuzzleComplete || shadowPuzzleComplete) invoke("PuzzleComplete", CompleteDelay);
    // These variants were already counted in RotateHand; going on would count their turns twice
    // and add them to the clock's needlePos.
    if (isDiscPuzzle || isShadowPuzzle) return;
    rotCount += 1;
    if (rotCount != totalRotations) return;
    DisableOwnCollider();
    // Shared by both needles: the first one in place raises it from 0 to 1 and completes nothing,
    // the second raises it to 2.
    Gameplay::needlePos += 1;
    // Only the needle whose last turn brings the count to two completes the clock: a later turn can
    // never complete it a second time.
    if (Gameplay::needlePos == 2) invoke("PuzzleComplete", CompleteDelay);
}

// --- the sliding pin ---

void ClockPuzzle::MovePin() {
    puzzleCam = FindPuzzleCam();
    if (!puzzleCam) return;
    const engine::Vector2 finger = engine::Input::mousePosition();
    const engine::Vector3 point = puzzleCam->screenToWorldPoint({finger.x, finger.y, DragDepth});
    const engine::Vector3 own = transform().position();
    // Only the height follows the finger; x and z stay, so the pin cannot leave its rail. A finger
    // read at 1.25 leaves the pin at 1.1818.
    transform().setPosition({own.x, std::clamp(point.y, PinLowest, PinHighest), own.z});
    if (!pinPos) return;
    // Both heights are local, so they compare meaningfully only if the pin and pinPos sit in the
    // same parent space. A target of 0.05 accepts 0.04 to 0.06.
    const double height = transform().localPosition().y;
    const double target = pinPos->transform().localPosition().y;
    if (height < target - PinTolerance || height > target + PinTolerance) return;
    DisableOwnCollider();
    if (parentDoor)
        if (auto* door = parentDoor->getComponent<DoorManual>()) door->isLocked = false;
    // Cleared at once so that a finger still held down cannot move the pin, or schedule a second
    // completion, during the delay.
    isDragable = false;
    mouseDown = false;
    invoke("PuzzleComplete", CompleteDelay);
}

// --- completion ---

void ClockPuzzle::PuzzleComplete() {
    // Kept in a local because the saved step is overwritten below, while the event and the
    // comparison with ownStep both need the old value.
    const int step = PreferenceHandler::currentPuzzle();
    if (const char* event = completeEventFor(step)) GAHandler::LogDesignEvent(event);
    PuzzleHandler* handler = puzzleParent ? puzzleParent->getComponent<PuzzleHandler>() : nullptr;
    if (handler) handler->DestoryPuzzle();
    engine::BoxCollider* opener = puzzleParent ? puzzleParent->getComponent<engine::BoxCollider>() : nullptr;
    if (step != ownStep) {
        // A part solved again at a later step (kept from an earlier visit) closes its close-up but
        // advances nothing: only the puzzle of the current step moves the game on.
        if (opener) opener->setEnabled(false);
        engine::Log::infof("puzzle part \"", gameObject().name(), "\" completed at step ", step, ": step kept");
        return;
    }
    // Saved before the hints are renewed and before the listeners run, so both already find the
    // new step.
    PreferenceHandler::currentPuzzle(step + 1);
    // The new step is 1 only when step 0 was just finished, so later completions do not replay the
    // mirror opening.
    if (PreferenceHandler::currentPuzzle() == 1) StartEndAnimator();
    if (opener) opener->setEnabled(false);
    engine::Log::infof(PreferenceHandler::currentPuzzle());
    HintManager::RenewForNewStep();
    PuzzleCompleteEvent.invoke();
}

void ClockPuzzle::StartEndAnimator() {
    // A piece inside the close-up's rig goes with the rig as the completion closes it; the scene's
    // controller outlives both and carries the animation to its end.
    engine::Component* runner = Gameplay::Current ? static_cast<engine::Component*>(Gameplay::Current.get())
                                                  : static_cast<engine::Component*>(this);
    runner->startCoroutine(EndAnimator());
}

engine::Routine ClockPuzzle::EndAnimator() {
    // Nothing of this piece is read after the wait: it may be gone by then.
    const engine::LayerMask finalPlayerMask = playerLayerMask;
    // The mask and the parent are copied into the routine's own locals, which survive the wait
    // even if this piece does not.
    const engine::Ref<engine::GameObject> parent = puzzleParent;
    playSound(MirrorOpeningSound);
    Gameplay* gameplay = Gameplay::Current.get();
    engine::GameObject* player = gameplay ? gameplay->playerObject() : nullptr;
    engine::Camera* mirrorCamera = gameplay ? gameplay->mirrorViewCamera() : nullptr;
    engine::Camera* mirrorEffectCamera = gameplay ? gameplay->mirrorEffectViewCamera() : nullptr;
    engine::Animator* playerAnimator = player ? player->getComponent<engine::Animator>() : nullptr;
    if (mirrorEffectCamera) mirrorEffectCamera->cullingMask = layerMask;
    if (mirrorCamera) mirrorCamera->gameObject().setActive(false);
    if (mirrorEffectCamera) mirrorEffectCamera->gameObject().setActive(true);
    if (playerAnimator) playerAnimator->setEnabled(true);
    // A raw pointer could dangle after the wait; the Ref can be tested again before the animator
    // is switched off.
    engine::Ref<engine::Animator> animator(playerAnimator);
    co_await engine::wait(MirrorOpeningTime);
    if (animator) animator->setEnabled(false);
    // Fetched anew, since the controller found before the wait may have been replaced or be gone.
    gameplay = Gameplay::Current.get();
    if (engine::Camera* playerCamera = gameplay ? gameplay->playerCamera() : nullptr)
        playerCamera->cullingMask = finalPlayerMask;
    if (parent) parent->setActive(false);
}

// --- helpers ---

void ClockPuzzle::DisableOwnCollider() {
    if (auto* collider = getComponent<engine::Collider>()) collider->setEnabled(false);
}

// The shadow flag is tested first and wins over the pin flags; a part with no flag set counts as a
// clock needle.
int ClockPuzzle::OwnStep() const {
    if (isShadowPuzzle) return static_cast<int>(Puzzles::ShadowPuzzle);
    if (isDragable || isDiscPuzzle) return static_cast<int>(Puzzles::StciksPuzzle);
    return static_cast<int>(Puzzles::ClockPuzzle);
}

// Looked up by tag on each call instead of being kept, as the close-up's camera exists only while
// its view does. Null when no object has the tag or the tagged one has no camera.
engine::Camera* ClockPuzzle::FindPuzzleCam() const {
    engine::GameObject* tagged = world().findWithTag(PuzzleCamTag);
    return tagged ? tagged->getComponent<engine::Camera>() : nullptr;
}
