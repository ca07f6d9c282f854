/*
 * Registers the four padding sides of a RectOffset with reflection under their own names.
 */
#include "engine/ui/Geometry.hpp"

#include "engine/data/Reflection.hpp"

namespace engine {

void RectOffset::reflect(TypeBuilder<RectOffset>& t) {
    t.field("left", &RectOffset::left);
    t.field("right", &RectOffset::right);
    t.field("top", &RectOffset::top);
    t.field("bottom", &RectOffset::bottom);
}

} // namespace engine
