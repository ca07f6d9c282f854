#pragma once
// Tweens: a value of a game object eased from where it is to a target over some seconds, run by the
// World's TweenSystem in the animate phase.
//
//   Tween::rotateLocal(*door, {0, 90, 0}, 1.5f).setEase(Ease::OutQuad).setOnCompleteMethod(*door, "Opened");
//   Tween::value(*go, Vector3::zero(), Vector3::one(), 0.5f).setOnUpdate([&](Vector3 v) { fade(v.x); });
//
// Rules every kind follows:
// - the start value is taken when the tween begins (after its delay), unless setFrom gives one;
// - the default ease is OutExpo (a shake's decay is linear);
// - time is scaled (a time scale of 0 freezes it) unless setIgnoreTimeScale asks for real time;
// - a new tween of the same kind on the same object replaces the running one, which ends silently;
// - a tween whose object is destroyed ends quietly, with no callbacks, from the frame it is destroyed in.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/MethodArg.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Codec.hpp"
#include "engine/tween/Ease.hpp"

namespace engine {

class GameObject;
class TweenSystem;
struct TweenState;

enum class TweenKind { MoveLocal, Move, RotateLocal, Scale, Value, Shake };

// Clamp plays one pass and stops at the target. Restart jumps back to the start after each pass;
// PingPong runs back to the start, so one cycle is there and back and a finished ping-pong rests
// where it began.
enum class LoopType { Clamp, Restart, PingPong };

// A handle on one tween. Cheap to copy; every call on a tween that has ended does nothing.
class Tween {
public:
    Tween() = default;
    Tween(TweenSystem* system, uint64_t id) : system_(system), id_(id) {}

    // --- starting tweens (on the object's World) ---
    static Tween moveLocal(GameObject& object, Vector3 to, float seconds);
    static Tween move(GameObject& object, Vector3 to, float seconds); // world position
    // Local Euler angles in degrees; turns the short way round.
    static Tween rotateLocal(GameObject& object, Vector3 eulerTo, float seconds);
    static Tween scale(GameObject& object, Vector3 to, float seconds);
    // Reports each step through setOnUpdate; changes nothing by itself.
    static Tween value(GameObject& object, Vector3 from, Vector3 to, float seconds);
    // Jolts the local position by up to amount on each axis, decaying to nothing, and ends exactly
    // where it started. Motion added elsewhere meanwhile (walking, translate) is kept: the shake then
    // centres on where that motion took the object.
    static Tween shakePosition(GameObject& object, Vector3 amount, float seconds);

    static bool isTweening(const GameObject& object);
    // Ends every tween on the object; callOnComplete runs their completion callbacks as if they finished.
    static void cancel(GameObject& object, bool callOnComplete = false);

    // --- settings (chainable) ---
    Tween& setEase(Ease ease);
    Tween& setDelay(float seconds);
    Tween& setFrom(Vector3 from);
    // count: cycles to play, -1 for ever. A Clamp tween plays one pass whatever the count.
    Tween& setLoopType(LoopType type);
    Tween& setLoopCount(int count);
    Tween& setLoopPingPong(int count = -1) { return setLoopType(LoopType::PingPong).setLoopCount(count); }
    Tween& setLoopRestart(int count = -1) { return setLoopType(LoopType::Restart).setLoopCount(count); }
    Tween& setIgnoreTimeScale(bool ignore = true);
    // Called every step with the value just applied (position, scale, Euler angles, or the value).
    Tween& setOnUpdate(std::function<void(Vector3)> onUpdate);
    Tween& setOnComplete(std::function<void()> onComplete);
    // On completion, calls the method by name on every component of target that has it.
    Tween& setOnCompleteMethod(GameObject& target, std::string method, MethodArg arg = {});

    bool isRunning() const;
    void cancel(bool callOnComplete = false);
    uint64_t id() const { return id_; }
    explicit operator bool() const { return isRunning(); }

private:
    TweenState* state() const;
    TweenSystem* system_ = nullptr;
    uint64_t id_ = 0;
};

} // namespace engine

VITRAK_ENUM_NAMES(engine::LoopType,
                  {{"Clamp", 0}, {"None", 0}, {"Once", 0}, {"Loop", 1}, {"Restart", 1}, {"PingPong", 2}});
