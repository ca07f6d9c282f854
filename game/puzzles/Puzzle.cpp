/*
 * Registers the puzzle kind as a field for reflection.
 */
#include "game/puzzles/Puzzle.hpp"

void Puzzle::reflect(engine::TypeBuilder<Puzzle>& t) {
    t.base<engine::Component>();
    t.field("puzzleSelect", &Puzzle::puzzleSelect);
}
