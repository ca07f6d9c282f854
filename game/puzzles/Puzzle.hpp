#pragma once
// Marks a puzzle object with which puzzle it is; nothing reads it.
#include "engine/data/Codec.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class Puzzle : public engine::Component {
public:
    enum class PuzzleSelect { Clock = 0, Shadow = 1, OpenTheDoor = 2, Rescue = 3 };

    PuzzleSelect puzzleSelect = PuzzleSelect::Clock;

    static void reflect(engine::TypeBuilder<Puzzle>& t);
};

VITRAK_ENUM_NAMES(Puzzle::PuzzleSelect, {{"Clock", 0}, {"Shadow", 1}, {"OpenTheDoor", 2}, {"Rescue", 3}});
