#include "game/puzzles/DiscPuzzleDoor.hpp"

#include "game/flow/PreferenceHandler.hpp"
#include "game/puzzles/DiscPuzzleHandler.hpp"

void DiscPuzzleDoor::reflect(engine::TypeBuilder<DiscPuzzleDoor>& t) {
    t.base<DoorManual>();
    t.field("puzzleHandler", &DiscPuzzleDoor::puzzleHandler);
}

void DiscPuzzleDoor::OpenOrCloseDoorPlayer() {
    if (!IsPuzzleComplete()) {
        // Silent either way: the puzzle's own close-up, or a rattle of the first leaf.
        if (PreferenceHandler::currentPuzzle() == DiscStage && StartDiscPuzzle()) return;
        Rattle(false);
        return;
    }
    DoorManual::OpenOrCloseDoorPlayer();
}

// Without a puzzle the door stays shut, as a locked one.
bool DiscPuzzleDoor::IsPuzzleComplete() const { return puzzleHandler && puzzleHandler->isPuzzleComplete; }

bool DiscPuzzleDoor::StartDiscPuzzle() {
    if (!puzzleHandler) return false;
    puzzleHandler->StartPuzzle();
    return true;
}
