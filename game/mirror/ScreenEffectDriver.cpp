/*
 * Merges the amounts of the active drivers of each kind into one value per frame and writes it to
 * the effect component on the main camera. Animation sets amount through setColor, lateUpdate
 * combines it with the shared entry for its kind, and Apply writes the result. Entries carry their
 * frame number, so they need no clearing between frames.
 */
#include "game/mirror/ScreenEffectDriver.hpp"

#include <algorithm>

#include "engine/core/Statics.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "game/mirror/SceneSwitchEffect.hpp"

namespace {
// What the drivers of each kind have put on the camera this frame, so the strongest one shows.
struct FrameShare {
    int frame = -1;
    float strongest = 0.0f;
};
// Indexed by the value of Effect, so another kind needs a larger array and another entry in the
// reset.
FrameShare shares[2];
const engine::StaticReset sharesReset("game.ScreenEffectDriver", [] { shares[0] = shares[1] = FrameShare{}; });

template <typename T> T& effectOn(engine::Camera& camera) {
    if (T* existing = camera.getComponent<T>()) return *existing;
    return *camera.gameObject().addComponent<T>();
}
} // namespace

void ScreenEffectDriver::reflect(engine::TypeBuilder<ScreenEffectDriver>& t) {
    t.base<engine::Component>();
    t.field("effect", &ScreenEffectDriver::effect);
    t.field("amount", &ScreenEffectDriver::amount);
    t.field("fadeColor", &ScreenEffectDriver::fadeColor);
    t.method("StartLoading", &ScreenEffectDriver::StartLoading);
}

engine::Color ScreenEffectDriver::color() const { return {fadeColor.r, fadeColor.g, fadeColor.b, amount}; }

void ScreenEffectDriver::setColor(engine::Color c) {
    fadeColor = {c.r, c.g, c.b, 1.0f};
    amount = c.a;
}

void ScreenEffectDriver::StartLoading() {
    SceneSwitchEffect* crossing = getComponentInParent<SceneSwitchEffect>(true);
    if (!crossing) crossing = SceneSwitchEffect::Instance.get();
    if (crossing) crossing->StartLoading();
}

// The first driver in a frame starts the entry afresh and later ones can only raise it. Amounts of
// 0.3, 0.8 and 0.5 in one frame write 0.3, 0.8 and 0.8, so the last write holds the maximum in
// whatever order the drivers run.
void ScreenEffectDriver::lateUpdate() {
    FrameShare& share = shares[static_cast<int>(effect)];
    int frame = engine::Time::frameCount();
    float value = share.frame == frame ? std::max(share.strongest, amount) : amount;
    share = {frame, value};
    Apply(value);
}

// Without this write the camera would keep the last amount after the driver stops updating.
// Another active driver of the same kind writes its own value again at its next lateUpdate.
void ScreenEffectDriver::onDisable() { Apply(0.0f); }

void ScreenEffectDriver::Apply(float value) const {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    if (effect == Effect::Ripple) {
        effectOn<engine::RippleEffect>(*camera).amount = value;
        return;
    }
    engine::ScreenFade& fade = effectOn<engine::ScreenFade>(*camera);
    fade.amount = value;
    fade.color = fadeColor;
}
