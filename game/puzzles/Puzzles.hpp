#pragma once
// The puzzle steps, in the order they are solved; the saved step (PreferenceHandler::currentPuzzle)
// holds one of these values, or 4 once the last one is solved.
#include "engine/data/Codec.hpp"

enum class Puzzles { None = -1, ClockPuzzle = 0, ShadowPuzzle = 1, StciksPuzzle = 2, CagePuzzle = 3 };

VITRAK_ENUM_NAMES(Puzzles,
                  {{"None", -1}, {"ClockPuzzle", 0}, {"ShadowPuzzle", 1}, {"StciksPuzzle", 2}, {"CagePuzzle", 3}});
