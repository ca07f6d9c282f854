#pragma once
// The scene's ambient light and fog. The first active one in the World is used; without one the view gets
// a dim ambient term and no fog.
#include "engine/core/Color.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class RenderEnvironment : public Component {
public:
    static void reflect(TypeBuilder<RenderEnvironment>& t);

    Color ambientColor{0.08f, 0.08f, 0.1f, 1.0f};
    bool fog = false;
    Color fogColor{0.02f, 0.02f, 0.03f, 1.0f};
    // Exponential-squared fog: visibility is exp(-(density * distance)^2).
    float fogDensity = 0.08f;
};

} // namespace engine
