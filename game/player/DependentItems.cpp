/*
 * Binds the two fields to the names scene data uses.
 */
#include "game/player/DependentItems.hpp"

void DependentItems::reflect(engine::TypeBuilder<DependentItems>& t) {
    t.field("ShouldActive", &DependentItems::ShouldActive);
    t.field("delay", &DependentItems::delay);
}
