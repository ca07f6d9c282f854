#include "game/player/DiscPuzzleDoor.hpp"

#include "game/flow/PreferenceHandler.hpp"

void DiscPuzzleDoor::reflect(engine::TypeBuilder<DiscPuzzleDoor>& t) {
    t.base<DoorManual>();
    // puzzleHandler is read from scenes once the disc puzzle's component type exists.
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

// The disc puzzle is not part of the game yet: without it the door stays shut, as a locked one.
bool DiscPuzzleDoor::IsPuzzleComplete() const { return false; }

bool DiscPuzzleDoor::StartDiscPuzzle() { return false; }
