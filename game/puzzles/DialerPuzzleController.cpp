#include "game/puzzles/DialerPuzzleController.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/mirror/HintManager.hpp"
#include "game/services/GAHandler.hpp"

void DialerPuzzleController::reflect(engine::TypeBuilder<DialerPuzzleController>& t) {
    t.base<engine::Component>();
    t.field("puzzle", &DialerPuzzleController::puzzle);
    t.field("gameCamera", &DialerPuzzleController::gameCamera);
    t.field("circles", &DialerPuzzleController::circles);
    t.field("fillCounter1", &DialerPuzzleController::fillCounter1);
    t.field("fillCounter2", &DialerPuzzleController::fillCounter2);
    t.field("fillCounter3", &DialerPuzzleController::fillCounter3);
    t.field("fillCounter4", &DialerPuzzleController::fillCounter4);
    t.field("onComplete", &DialerPuzzleController::onComplete);
    t.method("CheckRotation", &DialerPuzzleController::CheckRotation);
    t.method("OnFadeCompleted", &DialerPuzzleController::OnFadeCompleted);
    t.method("PuzzleCompleted", &DialerPuzzleController::PuzzleCompleted);
    t.method("PlayPuzzle", &DialerPuzzleController::PlayPuzzle);
    t.method("FillAllCounters", &DialerPuzzleController::FillAllCounters);
    t.method("LevelCompleted", &DialerPuzzleController::LevelCompleted);
    t.method("LevelFailed", &DialerPuzzleController::LevelFailed);
}

bool DialerPuzzleController::IsUpright(float worldZ) {
    return (worldZ <= 1.0f && worldZ >= -1.0f) || (worldZ <= 360.0f && worldZ >= 358.0f);
}

void DialerPuzzleController::CheckRotation() {
    // Solved once: later settles (within the wait before the end, or after it) change nothing.
    if (solved || circles.size() < 2) return;
    for (std::size_t i = 0; i < 2; ++i)
        if (!circles[i] || !IsUpright(circles[i]->transform().eulerAngles().z)) return;
    solved = true;
    for (const auto& circle : circles) {
        if (circle) circle->raycastTarget = false;
        onComplete.invoke();
    }
    GAHandler::LogDesignEvent(CompleteEvent);
    engine::Log::info("success");
    invoke("PuzzleCompleted", EndDelay);
}

void DialerPuzzleController::PuzzleCompleted() {
    isMinigameCompleted = true;
    OnFadeCompleted();
}

void DialerPuzzleController::OnFadeCompleted() {
    if (isMinigameCompleted) EndPuzzle();
    else StartPuzzle();
}

void DialerPuzzleController::StartPuzzle() {
    if (puzzle) puzzle->setActive(true);
    if (gameCamera) gameCamera->setEnabled(true);
}

void DialerPuzzleController::EndPuzzle() {
    if (puzzle) puzzle->setActive(false);
    if (gameCamera) gameCamera->setEnabled(false);
    // Caught in the wait after the solve: that run has failed, and a failed run keeps its step. Saving the
    // step past the dial here would leave the next attempt at a step with nothing left to solve.
    if (Gameplay::RunHasEnded()) {
        engine::Log::info("DialerPuzzleController: the run ended before the dial's end; the step stays");
        return;
    }
    PreferenceHandler::currentPuzzle(PreferenceHandler::currentPuzzle() + 1);
    // The finished step's instruction must not stay on the panel.
    HintManager::RenewForNewStep();
    if (Gameplay::Current) Gameplay::Current->DialerEnd();
}

void DialerPuzzleController::CircleRotated(int circleType, int index) {
    if (circleType >= 0 && static_cast<std::size_t>(circleType) < currentIndeces.size())
        currentIndeces[static_cast<std::size_t>(circleType)] = index;
}
