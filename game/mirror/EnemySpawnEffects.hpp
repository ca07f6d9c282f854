#pragma once
// The detection effect on the player camera: the pursuer enables it when it is heading for the player's
// room in the last seconds of a countdown. It shakes the camera as a random walk for Duration seconds of
// game time with the spawn, breathing and heartbeat sounds and the animator's "PlayShake" flag, and turns
// on the camera's colour effect, which then stays on until the scene is left.
//
// The playthrough's first detection also speaks firstDetectionLine (a named sound, its words on the
// subtitle strip) telling the player what to do; later detections, in this run or after a relaunch, do
// not, until the run starts over.
//
// While it shakes, the phone beats with it: pulseVibration (a short pattern) at the start and every
// pulseSeconds of game time after, where the device vibrates and the player has vibration on.
//
// Whenever the effect ends (after Duration, or cut short by the player leaving the room or by the scene
// going away) the camera goes back to where the shake began and the three sounds stop, so neither the
// walk's offset nor the looping sounds outlive it.
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class EnemySpawnEffects : public engine::Component {
public:
    static constexpr const char* ShakeParameter = "PlayShake";
    static constexpr const char* SpawnSound = "EnemySpawn";
    static constexpr const char* BreathingSound = "Breathing";
    static constexpr const char* HeartbeatSound = "Heartbeat";

    engine::Ref<engine::Animator> shake;
    float Strength = 0.0f;
    float ShakeTime = 0.0f;
    float Duration = 0.0f;
    std::string firstDetectionLine;
    std::vector<int> pulseVibration;
    float pulseSeconds = 1.0f;

    void onEnable() override;
    void update() override;
    void onDisable() override;

    void Shake();

    bool isShaking() const { return shaking_; }
    float remainingShakeTime() const { return _remainingShakeTime; }

    static void reflect(engine::TypeBuilder<EnemySpawnEffects>& t);

private:
    void WarnOnFirstDetection();
    void EndShake();
    void Pulse(float dt);
    void SetShakeFlag(bool on);

    engine::Vector3 _initialCameraPosition;
    float _remainingShakeTime = 0.0f;
    float _untilPulse = 0.0f;
    bool shaking_ = false;
};
