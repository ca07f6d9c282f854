#pragma once
// The static puzzle start and end notifications. The puzzle entry points raise them when a close-up opens
// and closes; the gameplay controller hides and shows the gameplay interface on them, and the puzzle setup
// re-applies the step's scene lists. They live here, below the puzzles, so the controller can listen
// before any puzzle code exists; PuzzleHandler raises these very events.
#include "engine/core/Event.hpp"


class PuzzleEvents {
public:
    PuzzleEvents() = delete;

    static inline engine::Event<> puzzleStart;
    static inline engine::Event<> puzzleEnd;

    static void resetToLaunchDefaults();
};
