/*
 * Publishes the paint colour to the engine's reflection by name.
 */
#include "game/mirror/MirrorPaint.hpp"

void MirrorPaint::reflect(engine::TypeBuilder<MirrorPaint>& t) {
    t.base<engine::Component>();
    t.field("paintColor", &MirrorPaint::paintColor);
}
