#pragma once
// Interface movements set up in the editor: when the component is enabled (or PlayForward is called)
// its object's local position or scale runs from `from` to `to`. They move the Transform, which an
// interface element's rect mirrors, so they work on any object. Disabling the component stops it.
#include <string>

#include "engine/core/Event.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/Tween.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class TransformTween : public Component {
public:
    static void reflect(TypeBuilder<TransformTween>& t);

    Vector3 from;
    Vector3 to;
    float duration = 0.5f;
    float delay = 0.0f;
    Ease ease = Ease::OutExpo;
    LoopType loop = LoopType::Clamp;
    int loopCount = -1; // cycles for Restart and PingPong; -1 for ever
    bool playOnEnable = true;
    // Menus animate while the game is paused (time scale 0), so interface tweens run on real time
    // unless told otherwise.
    bool ignoreTimeScale = true;
    // Told by name when a play reaches its end, like a button's click list (this object when unset).
    Ref<GameObject> onFinishedTarget;
    std::string onFinishedMethod;
    Event<> finished;

    // Jumps to `from` and runs to `to`; PlayReverse the other way.
    void playForward();
    void playReverse();
    void stop();
    bool isPlaying() const { return tween_.isRunning(); }

    void onEnable() override;
    void onDisable() override;

protected:
    virtual TweenKind kind() const = 0;
    virtual void snapTo(Vector3 value) = 0;

private:
    void play(Vector3 start, Vector3 end);
    void onPlayFinished();
    Tween tween_;
};

class TweenPosition final : public TransformTween {
public:
    static void reflect(TypeBuilder<TweenPosition>& t);

protected:
    TweenKind kind() const override { return TweenKind::MoveLocal; }
    void snapTo(Vector3 value) override;
};

class TweenScale final : public TransformTween {
public:
    static void reflect(TypeBuilder<TweenScale>& t);

protected:
    TweenKind kind() const override { return TweenKind::Scale; }
    void snapTo(Vector3 value) override;
};

} // namespace engine
