#pragma once
// A small ring with a dot at the middle of the screen, over the interface, showing what the player acts on.
#include "engine/core/Color.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class Crosshair : public Component {
public:
    static void reflect(TypeBuilder<Crosshair>& t);

    // Pixels of a 1080-high screen; scaled with the screen's height.
    float size = 22.0f;
    float thickness = 2.0f;
    float dotSize = 4.0f;
    Color color{1, 1, 1, 0.55f};
};

} // namespace engine
