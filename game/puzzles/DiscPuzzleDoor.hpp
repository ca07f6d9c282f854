#pragma once
// The cabinet door that guards the disc puzzle. While the puzzle is unsolved a tap opens the puzzle (in
// the disc stage) or rattles the first leaf, silently; once it is solved the door behaves as any door.
// Without a puzzle handler the door counts its puzzle as unsolved and cannot open it.
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "game/player/DoorManual.hpp"

class DiscPuzzleHandler;

class DiscPuzzleDoor : public DoorManual {
public:
    // The saved puzzle step in which a tap opens the disc puzzle.
    static constexpr int DiscStage = 2;

    engine::Ref<DiscPuzzleHandler> puzzleHandler;

    void OpenOrCloseDoorPlayer() override;

    static void reflect(engine::TypeBuilder<DiscPuzzleDoor>& t);

private:
    // The two questions the door asks its puzzle.
    bool IsPuzzleComplete() const;
    bool StartDiscPuzzle();
};
