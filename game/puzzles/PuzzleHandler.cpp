/*
 * Opens and closes a puzzle's close-up and reports both to analytics. StartPuzzle chooses by the
 * saved step: below DialerStep it creates a camera rig from CameraPrefab, and from that step on it
 * shows the existing dialer panel. Each way of opening has its own way of closing, DestoryPuzzle
 * for the rig and ClosePuzzlePanel for the panel. Opening calls puzzleStart and closing calls
 * puzzleEnd, so the two have to stay paired.
 */
#include "game/puzzles/PuzzleHandler.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/services/GAHandler.hpp"

namespace {

const char* startEventFor(int step) {
    switch (step) {
    case 0: return "Gameplay:Puzzle:ClockPuzzle:Start";
    case 1: return "Gameplay:Puzzle:ShadowPuzzle:Start";
    case 3: return "Gameplay:Puzzle:DialerPuzzle:Start";
    default: return nullptr;
    }
}

// The dialer has no entry because ClosePuzzlePanel logs its close event itself.
const char* closeEventFor(int step) {
    switch (step) {
    case 0: return "Gameplay:Puzzle:ClockPuzzle:Close";
    case 1: return "Gameplay:Puzzle:ShadowPuzzle:Close";
    default: return nullptr;
    }
}

// Accepts the null that the two lookups give for a step without an event, such as step 2.
void report(const char* event) {
    if (event) GAHandler::LogDesignEvent(event);
}

// The first button and the first text among an object's children (itself included, inactive ones too).
engine::Button* firstButton(const engine::GameObject& root) { return root.getComponentInChildren<engine::Button>(true); }
engine::Text* firstText(const engine::GameObject& root) { return root.getComponentInChildren<engine::Text>(true); }

} // namespace

void PuzzleHandler::reflect(engine::TypeBuilder<PuzzleHandler>& t) {
    t.base<engine::Component>();
    t.field("CameraView", &PuzzleHandler::CameraView);
    t.field("CameraPrefab", &PuzzleHandler::CameraPrefab);
    t.field("DialerPuzzle", &PuzzleHandler::DialerPuzzle);
    t.method("StartPuzzle", &PuzzleHandler::StartPuzzle);
    t.method("DestoryPuzzle", &PuzzleHandler::DestoryPuzzle);
    t.method("ClosePuzzlePanel", &PuzzleHandler::ClosePuzzlePanel);
}

void PuzzleHandler::StartPuzzle() {
    const int step = PreferenceHandler::currentPuzzle();
    if (step < DialerStep) {
        // A handler without a rig (the dial's before its step) has no close-up to open: nothing happens,
        // so no start is reported and the interface stays.
        if (!CameraPrefab || !CameraView) return;
        report(startEventFor(step));
        OpenCameraCloseUp(step);
        return;
    }
    report(startEventFor(step));
    if (DialerPuzzle) OpenDialerPanel();
}

void PuzzleHandler::OpenCameraCloseUp(int step) {
    puzzleCam = world().instantiate(*CameraPrefab, CameraView->position(), CameraView->rotation());
    // Leaves before puzzleStart, so a rig that could not be created does not start a puzzle that
    // has no close button.
    if (!puzzleCam) return;
    puzzleCam->setActive(true);
    if (engine::Button* close = firstButton(*puzzleCam)) {
        close->onClick.removeAllListeners();
        engine::Ref<PuzzleHandler> self(this);
        close->onClick.addListener([self] {
            if (self) self->DestoryPuzzle();
        });
    }
    // Step 0 keeps the text the rig comes with.
    if (engine::Text* text = firstText(*puzzleCam)) {
        if (step == 1) text->setText(ShadowText);
        else if (step == 2) text->setText(PinsText);
    }
    puzzleStart();
}

void PuzzleHandler::OpenDialerPanel() {
    puzzleStart();
    DialerPuzzle->setActive(true);
    if (engine::Button* close = firstButton(*DialerPuzzle)) {
        // The panel is reused, not created anew. Without this, a second opening would leave two
        // listeners, and one click would close and report twice.
        close->onClick.removeAllListeners();
        engine::Ref<PuzzleHandler> self(this);
        close->onClick.addListener([self] {
            if (self) self->ClosePuzzlePanel();
        });
    }
}

// Reached from the rig's close button and from ClockPuzzle::PuzzleComplete. The event depends on
// the saved step, so a completion has to call this before it advances the step.
void PuzzleHandler::DestoryPuzzle() {
    report(closeEventFor(PreferenceHandler::currentPuzzle()));
    if (puzzleCam) world().destroy(puzzleCam);
    puzzleCam = nullptr;
    puzzleEnd();
}

void PuzzleHandler::ClosePuzzlePanel() {
    GAHandler::LogDesignEvent("Gameplay:Puzzle:DialerPuzzle:Close");
    // Only hidden, so that StartPuzzle can show the same panel again.
    if (DialerPuzzle) DialerPuzzle->setActive(false);
    puzzleEnd();
}
