/*
 * Makes both guidance texts available to the engine's reflection by name.
 */
#include "game/mirror/Hints.hpp"

void Hints::reflect(engine::TypeBuilder<Hints>& t) {
    t.field("Instruction", &Hints::Instruction);
    t.field("Hint", &Hints::Hint);
}
