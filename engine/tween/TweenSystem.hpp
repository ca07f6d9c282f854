#pragma once
// Runs every tween of a World in its animate phase, in the order they were started. Reached with
// world.system<TweenSystem>(); game code usually goes through the Tween:: starters instead.
#include <cstdint>
#include <functional>
#include <string>
#include <deque>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Random.hpp"
#include "engine/scene/World.hpp"
#include "engine/tween/Tween.hpp"

namespace engine {

struct TweenState {
    uint64_t id = 0;
    TweenKind kind = TweenKind::Value;
    Ref<GameObject> target;
    Vector3 from, to;
    Quaternion fromRotation, toRotation;
    Vector3 shakeBase, shakeOffset; // where the shake is centred and the offset it last applied
    float duration = 0.0f;
    float delay = 0.0f;
    double clock = 0.0; // seconds since the tween started, its delay included
    Ease ease = Ease::OutExpo;
    LoopType loop = LoopType::Clamp;
    int cycles = -1; // -1: for ever; only loops read it
    bool ignoreTimeScale = false;
    bool fromGiven = false;
    bool begun = false;
    bool finished = false; // completed or cancelled; swept after the pass
    std::function<void(Vector3)> onUpdate;
    std::function<void()> onComplete;
    Ref<GameObject> completeTarget;
    std::string completeMethod;
    MethodArg completeArg;
};

class TweenSystem : public WorldSystem {
public:
    explicit TweenSystem(World& world) : WorldSystem(world), shakeRandom_(0x54EE) {}

    // Starts a tween of the kind, replacing a running one of the same kind on the object.
    Tween start(TweenKind kind, GameObject& object, Vector3 to, float seconds);
    bool isTweening(const GameObject& object) const;
    void cancel(GameObject& object, bool callOnComplete);
    void cancel(uint64_t id, bool callOnComplete);
    void cancelAll();
    // The live state of a tween, or null once it has ended.
    TweenState* find(uint64_t id);
    std::size_t runningCount() const;

    void animate() override;

private:
    void advance(TweenState& t);
    void begin(TweenState& t, GameObject& object);
    Vector3 apply(TweenState& t, GameObject& object, float progress);
    Vector3 applyShake(TweenState& t, Transform& transform, float progress);
    void complete(TweenState& t);
    void end(TweenState& t);
    void sweep();

    // Ascending ids: tweens are appended as they start and sweeping keeps the order. A deque, so a
    // callback that starts a tween mid-pass leaves the states being stepped where they are.
    std::deque<TweenState> tweens_;
    uint64_t nextId_ = 1;
    bool needsSweep_ = false;
    Random::Generator shakeRandom_; // its own stream, so shakes do not disturb the game's random numbers
};

} // namespace engine
