/*
 * Passes on just the base component's reflection, adding no fields.
 */
#include "game/puzzles/ShadowPuzzle.hpp"

void ShadowPuzzle::reflect(engine::TypeBuilder<ShadowPuzzle>& t) { t.base<engine::Component>(); }
