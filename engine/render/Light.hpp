#pragma once
// A light in the scene. One directional light and up to eight point or spot lights light a view; the
// ambient term and fog come from the scene's RenderEnvironment.
#include "engine/core/Color.hpp"
#include "engine/data/Codec.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    static void reflect(TypeBuilder<Light>& t);

    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    // Where the light has faded to nothing (point and spot), metres.
    float range = 10.0f;
    // Full cone angle of a spot light, degrees.
    float spotAngle = 45.0f;
    // A failing bulb: intensity dips at random by up to flickerAmount, flickerSpeed dips a second.
    bool flicker = false;
    float flickerAmount = 0.5f;
    float flickerSpeed = 8.0f;

    // The intensity at a moment of scaled time, flicker included. Repeatable for the same light and time.
    float intensityAt(double time) const;
};

} // namespace engine

VITRAK_ENUM_NAMES(engine::LightType, {{"Directional", 0}, {"Point", 1}, {"Spot", 2}});
