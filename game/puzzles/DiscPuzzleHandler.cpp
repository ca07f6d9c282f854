/*
 * Opens the disc close-up, turns the disc in quarter steps and records the solve. StartPuzzle
 * builds the view and hands its camera to the pin, SpinDisc and RotationComplete bring the disc to
 * rest, and Drag, on release, asks DiscStandsRight before it calls OnPinDragComplete. The door
 * reads isPuzzleComplete, which start derives from the saved step and the solve sets.
 */
#include "game/puzzles/DiscPuzzleHandler.hpp"

#include <cmath>

#include "engine/scene/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/mirror/HintManager.hpp"
#include "game/puzzles/DiscPuzzleDoor.hpp"
#include "game/puzzles/DiscPuzzleUIHandler.hpp"
#include "game/puzzles/Drag.hpp"
#include "game/services/GAHandler.hpp"

void DiscPuzzleHandler::reflect(engine::TypeBuilder<DiscPuzzleHandler>& t) {
    t.base<engine::Component>();
    t.field("door", &DiscPuzzleHandler::door);
    t.field("isPuzzleComplete", &DiscPuzzleHandler::isPuzzleComplete);
    t.field("puzzleSpawnPos", &DiscPuzzleHandler::puzzleSpawnPos);
    t.field("puzzleObject", &DiscPuzzleHandler::puzzleObject);
    t.field("discObject", &DiscPuzzleHandler::discObject);
    t.field("rotationTime", &DiscPuzzleHandler::rotationTime);
    t.field("pinToDrag", &DiscPuzzleHandler::pinToDrag);
    t.method("StartPuzzle", &DiscPuzzleHandler::StartPuzzle);
    t.method("DestoryPuzzle", &DiscPuzzleHandler::DestoryPuzzle);
    t.method("SpinDisc", &DiscPuzzleHandler::SpinDisc);
    t.method("RotationComplete", &DiscPuzzleHandler::RotationComplete);
    t.method("OnPinDragComplete", &DiscPuzzleHandler::OnPinDragComplete);
}

DiscPuzzleUIHandler* DiscPuzzleHandler::viewHandler() const { return spinPuzzleUIObject.get(); }

void DiscPuzzleHandler::start() {
    // Derived from the saved step, overriding any value set in the scene data: at step 2 the
    // puzzle is still open, from step 3 on it is solved and the door is unlocked.
    isPuzzleComplete = PreferenceHandler::currentPuzzle() > DiscStep;
    if (isPuzzleComplete && door) door->isLocked = false;
}

void DiscPuzzleHandler::StartPuzzle() {
    GAHandler::LogDesignEvent("Gameplay:Puzzle:DiscPuzzle:Start");
    ShowGameplayInterface(false);
    if (!puzzleObject) return;
    view = world().instantiate(*puzzleObject, puzzleSpawnPos.get());
    if (!view) return;
    // Zeroed after parenting, so the view sits exactly on puzzleSpawnPos whatever offset
    // puzzleObject carries.
    view->transform().setLocalPosition(engine::Vector3::zero());
    view->transform().setLocalRotation(engine::Quaternion::identity());
    view->setActive(true);
    spinPuzzleUIObject = view->getComponentInChildren<DiscPuzzleUIHandler>(true);
    if (auto* back = view->getComponentInChildren<engine::Button>(true)) {
        // The listener holds a Ref, not a bare this, so a click that comes after the handler is
        // gone does nothing.
        engine::Ref<DiscPuzzleHandler> self(this);
        back->onClick.addListener([self] {
            if (self) self->DestoryPuzzle();
        });
    }
    if (spinPuzzleUIObject) {
        spinPuzzleUIObject->puzzleHandler = this;
        if (spinPuzzleUIObject->spinButton) spinPuzzleUIObject->spinButton->setActive(true);
    }
    if (PreferenceHandler::currentPuzzle() == DiscStep)
        if (auto* text = view->getComponentInChildren<engine::Text>(true)) text->setText(PinsText);
    if (auto* camera = view->getComponentInChildren<engine::Camera>(true)) {
        camera->orthographic = true;
        camera->orthographicSize = ViewOrthographicSize;
        // Drag ignores all dragging while its cam is null, so the pin can be moved only once a
        // view has supplied this camera.
        if (pinToDrag) pinToDrag->cam = camera;
    }
}

// Leaves without solving: the saved step, the lock and the disc's angle stay as they are.
void DiscPuzzleHandler::DestoryPuzzle() {
    if (spinPuzzleUIObject) world().destroy(spinPuzzleUIObject.get());
    ShowGameplayInterface(true);
}

void DiscPuzzleHandler::SpinDisc() {
    // A spin during a spin is refused because the target is built from the current angle: starting
    // at 45 would end at 135, and the disc would never again land on a whole turn.
    if (!discObject || engine::Tween::isTweening(*discObject)) return;
    engine::Tween::rotateLocal(*discObject, discObject->transform().localEulerAngles() + engine::Vector3(0, 0, 90),
                               rotationTime)
        .setEase(engine::Ease::Linear)
        .setOnCompleteMethod(gameObject(), "RotationComplete");
}

bool DiscPuzzleHandler::DiscStandsRight() const {
    if (!discObject) return false;
    // fmod keeps the sign, so the angle falls between -360 and 360 and a whole turn can show up
    // near 0, 360 or -360. 359.95 passes through the second test (0.05 off), -359.95 through the
    // third, and 90 fails all three.
    const float spin = std::fmod(discObject->transform().localEulerAngles().z, 360.0f);
    return std::fabs(spin) < RightTolerance || std::fabs(spin - 360.0f) < RightTolerance ||
           std::fabs(spin + 360.0f) < RightTolerance;
}

void DiscPuzzleHandler::RotationComplete() {
    if (!DiscStandsRight()) return;
    if (spinPuzzleUIObject) {
        spinPuzzleUIObject->isSpinDone = true;
        // With the button gone the view offers no further spin that could turn the disc away again
        // before the pin is placed.
        if (spinPuzzleUIObject->spinButton) spinPuzzleUIObject->spinButton->setActive(false);
    }
    GAHandler::LogDesignEvent("Gameplay:Puzzle:DiscPuzzle:Spin:Complete");
}

// Relies on the caller having checked the disc, as Drag::onMouseUp does. Each call advances the
// saved step, so it must run once per solve.
void DiscPuzzleHandler::OnPinDragComplete() {
    ShowGameplayInterface(true);
    if (view) world().destroy(view);
    // Cleared right away so openView reports no view from here on.
    view = nullptr;
    isPuzzleComplete = true;
    if (door) door->isLocked = false;
    PreferenceHandler::currentPuzzle(PreferenceHandler::currentPuzzle() + 1);
    GAHandler::LogDesignEvent("Gameplay:Puzzle:DiscPuzzle:Complete");
    // The panel moves on to the next step's instruction.
    HintManager::RenewForNewStep();
}

void DiscPuzzleHandler::ShowGameplayInterface(bool shown) {
    if (Gameplay::Current) Gameplay::Current->SetInterfaceShown(shown);
}
