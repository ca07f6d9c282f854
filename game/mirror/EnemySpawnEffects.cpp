/*
 * Runs the camera shake, with shaking_ marking whether one is in progress. Enabling the component
 * calls Shake(); update() then moves the camera and counts down to each phone pulse until the
 * remaining time runs out, and EndShake() undoes the movement, the sounds and the animator flag.
 * Shake time and pulse time are separate countdowns, both fed by the frame's game time.
 */
#include "game/mirror/EnemySpawnEffects.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/Random.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/Haptics.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace {
const char* const warningSounds[] = {EnemySpawnEffects::SpawnSound, EnemySpawnEffects::BreathingSound,
                                     EnemySpawnEffects::HeartbeatSound};
} // namespace

void EnemySpawnEffects::reflect(engine::TypeBuilder<EnemySpawnEffects>& t) {
    t.base<engine::Component>();
    t.field("shake", &EnemySpawnEffects::shake);
    t.field("Strength", &EnemySpawnEffects::Strength);
    t.field("ShakeTime", &EnemySpawnEffects::ShakeTime);
    t.field("Duration", &EnemySpawnEffects::Duration);
    t.field("firstDetectionLine", &EnemySpawnEffects::firstDetectionLine);
    t.field("pulseVibration", &EnemySpawnEffects::pulseVibration);
    t.field("pulseSeconds", &EnemySpawnEffects::pulseSeconds);
    t.method("Shake", &EnemySpawnEffects::Shake);
}

void EnemySpawnEffects::onEnable() {
    Shake();
    if (auto* colour = getComponent<engine::ColorEffect>()) colour->enableComponent();
    WarnOnFirstDetection();
}

void EnemySpawnEffects::WarnOnFirstDetection() {
    if (firstDetectionLine.empty() || PreferenceHandler::pursuerWarned()) return;
    // The preference is written only after the line has gone to Play(), so a detection without an
    // audio manager leaves the warning for a later one. ApplyRunReset() clears the preference only
    // for resets with puzzleAndIntroToZero, so a failed run keeps it.
    AudioManager* audio = AudioManager::instance.get();
    if (!audio) return;
    audio->Play(firstDetectionLine, false);
    PreferenceHandler::pursuerWarned(true);
}

void EnemySpawnEffects::Shake() {
    _remainingShakeTime = Duration;
    // A shake started while one runs keeps the first one's start, so the camera still ends where it began.
    if (!shaking_) {
        _initialCameraPosition = transform().localPosition();
        _untilPulse = 0.0f;
    }
    shaking_ = true;
    if (AudioManager* audio = AudioManager::instance.get())
        for (const char* sound : warningSounds) audio->Play(sound, false);
    SetShakeFlag(true);
}

void EnemySpawnEffects::update() {
    if (_remainingShakeTime <= 0.0f) {
        EndShake();
        setEnabled(false);
        return;
    }
    float dt = engine::Time::deltaTime();
    Pulse(dt);
    engine::Vector2 u = engine::Random::insideUnitCircle();
    // The step scales with dt and follows the camera's own x and y axes. With Strength 2,
    // ShakeTime 0.5 and dt 0.02 it is at most 0.02 units long.
    transform().translate(engine::Vector3(u.x, u.y, 0.0f) * (Strength * ShakeTime * dt), engine::Space::Self);
    _remainingShakeTime -= dt;
}

// The first pulse comes with the first frame of the shake, the next ones pulseSeconds apart.
void EnemySpawnEffects::Pulse(float dt) {
    // The overshoot carries into the next wait: with pulseSeconds 1 and a first frame of 0.02 s,
    // the next wait is 0.98 s, so the beat does not drift.
    _untilPulse -= dt;
    if (_untilPulse > 0.0f) return;
    Haptics::Play(pulseVibration);
    // Without an interval the start's pulse is the only one; a long frame stands for one pulse, not several.
    _untilPulse = pulseSeconds > 0.0f ? std::max(_untilPulse + pulseSeconds, 0.0f)
                                      : std::numeric_limits<float>::infinity();
}

void EnemySpawnEffects::onDisable() { EndShake(); }

// Can be called when no shake is running; shaking_ then keeps it from pulling the camera back to
// an old position or stopping the sounds again, and only the animator flag is cleared.
void EnemySpawnEffects::EndShake() {
    if (shaking_) {
        transform().setLocalPosition(_initialCameraPosition);
        if (AudioManager* audio = AudioManager::instance.get())
            for (const char* sound : warningSounds) audio->Stop(sound);
        shaking_ = false;
    }
    SetShakeFlag(false);
}

void EnemySpawnEffects::SetShakeFlag(bool on) {
    if (shake) shake->setBool(ShakeParameter, on);
}
