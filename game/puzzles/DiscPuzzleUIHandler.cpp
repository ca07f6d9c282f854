/*
 * Passes the close-up's button presses on: Rotate asks the DiscPuzzleHandler for a quarter turn,
 * and BackButton removes the view. The handler sets puzzleHandler when it opens the view and
 * isSpinDone when the disc stands right.
 */
#include "game/puzzles/DiscPuzzleUIHandler.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/puzzles/DiscPuzzleHandler.hpp"
#include "game/services/GAHandler.hpp"

void DiscPuzzleUIHandler::reflect(engine::TypeBuilder<DiscPuzzleUIHandler>& t) {
    t.base<engine::Component>();
    t.field("isDiscPuzzle", &DiscPuzzleUIHandler::isDiscPuzzle);
    t.field("puzzleHandler", &DiscPuzzleUIHandler::puzzleHandler);
    t.field("spinButton", &DiscPuzzleUIHandler::spinButton);
    t.field("isSpinDone", &DiscPuzzleUIHandler::isSpinDone);
    t.method("Rotate", &DiscPuzzleUIHandler::Rotate);
    t.method("BackButton", &DiscPuzzleUIHandler::BackButton);
}

// Once isSpinDone is set, presses are ignored, which keeps the disc in its right position.
void DiscPuzzleUIHandler::Rotate() {
    if (!isSpinDone && puzzleHandler) puzzleHandler->SpinDisc();
}

void DiscPuzzleUIHandler::BackButton() {
    // Closing is reported only while the disc puzzle is the current step.
    if (PreferenceHandler::currentPuzzle() == DiscPuzzleHandler::DiscStep) GAHandler::LogDesignEvent(CloseEvent);
    // The view instance this handler belongs to (it sits on the view's root); the view hangs under its
    // spawn point, which stays.
    engine::GameObject* view = puzzleHandler ? puzzleHandler->openView() : nullptr;
    // Falls back to this object when there is no open view or this handler does not hang under it,
    // so an unrelated view is not destroyed.
    if (!view || !transform().isChildOf(view->transform())) view = &gameObject();
    world().destroy(view);
}
