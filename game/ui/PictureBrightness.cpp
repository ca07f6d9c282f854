#include "game/ui/PictureBrightness.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace {
const engine::StaticReset brightnessReset("game.PictureBrightness", [] { PictureBrightness::resetToLaunchDefaults(); });
} // namespace

void PictureBrightness::resetToLaunchDefaults() { enabledOnes.clear(); }

void PictureBrightness::reflect(engine::TypeBuilder<PictureBrightness>& t) {
    t.base<engine::Component>();
    t.method("Apply", &PictureBrightness::Apply);
}

float PictureBrightness::AmbientFactor(float brightness) {
    // Out-of-range preferences are clamped first. A brightness of 0 gives 0.5, 0.25 gives about
    // 0.71, 0.5 gives 1, and 1 gives about 2.46; both branches meet at 1, so there is no jump in
    // the middle.
    const float b = std::clamp(brightness, 0.0f, 1.0f);
    // Doubling steps feel even: 2^-1 at the bottom, 1 in the middle, 2^1.3 at the top.
    return b < 0.5f ? std::exp2((b - 0.5f) * 2.0f) : std::exp2((b - 0.5f) * 2.6f);
}

void PictureBrightness::awake() {
    if (auto* env = getComponent<engine::RenderEnvironment>()) {
        baseAmbient = env->ambientColor;
        baseFogDensity = env->fogDensity;
        baseBakedLightScale = env->bakedLightScale;
        hasBase = true;
    } else {
        engine::Log::warningf("PictureBrightness on \"", gameObject().name(),
                              "\": no RenderEnvironment next to it; the brightness setting changes nothing here");
    }
}

void PictureBrightness::onEnable() {
    enabledOnes.push_back(this);
    Apply();
}

// The list holds raw pointers, so an instance must leave it here or ApplyToAll() would call into a
// destroyed object.
void PictureBrightness::onDisable() { std::erase(enabledOnes, this); }

void PictureBrightness::Apply() {
    auto* env = getComponent<engine::RenderEnvironment>();
    if (!env || !hasBase) return;
    const float f = AmbientFactor(PreferenceHandler::brightness());
    env->ambientColor = engine::Color(baseAmbient.r * f, baseAmbient.g * f, baseAmbient.b * f, baseAmbient.a);
    // Light-mapped and probe-lit surfaces take their fill from the bake, not the ambient colour.
    env->bakedLightScale = baseBakedLightScale * f;
    // Fog thins as the picture brightens, so far walls show too; it never thickens past the scene's own.
    env->fogDensity = baseFogDensity / std::max(1.0f, std::sqrt(f));
}

void PictureBrightness::ApplyToAll() {
    // Walks a copy, so the loop stays valid even if the list changes while an Apply() runs.
    for (PictureBrightness* p : std::vector<PictureBrightness*>(enabledOnes)) p->Apply();
}
