#pragma once
// The brightness setting applied to a world's picture: sits next to the scene's RenderEnvironment and
// scales its fill (the ambient light, and the baked light of light-mapped and probe-lit surfaces) and
// thins its fog, from the "Brightness" preference. At the middle setting the scene looks as it was lit; the darkest setting halves the fill,
// the brightest gives it about two and a half times. Lamps and the torch keep their own light, so pools
// of light stay pools.
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class PictureBrightness : public engine::Component {
public:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Reads the preference again and lights the scene by it.
    void Apply();
    // Every enabled one (the world scene has one): after the setting changes.
    static void ApplyToAll();
    // The factor on the ambient light for a brightness of 0..1.
    static float AmbientFactor(float brightness);

    static void reflect(engine::TypeBuilder<PictureBrightness>& t);
    static void resetToLaunchDefaults();

private:
    engine::Color baseAmbient;
    float baseFogDensity = 0.0f;
    float baseBakedLightScale = 1.0f;
    bool hasBase = false;
    static inline std::vector<PictureBrightness*> enabledOnes;
};
