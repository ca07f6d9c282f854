/*
 * Plays a component's from and to values as a tween on its own object, using the World's
 * TweenSystem. Each play snaps the Transform to the start, starts a tween of the subclass's kind
 * and keeps the handle so that stop can cancel it. When the tween completes, the event fires first
 * and the named method is sent afterwards. The subclasses differ only in the tween kind and the
 * Transform property they snap.
 */
#include "engine/tween/TransformTween.hpp"

#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/tween/SendMessage.hpp"
#include "engine/tween/TweenSystem.hpp"

namespace engine {

void TransformTween::reflect(TypeBuilder<TransformTween>& t) {
    t.base<Component>();
    t.field("from", &TransformTween::from);
    t.field("to", &TransformTween::to);
    t.field("duration", &TransformTween::duration);
    t.field("delay", &TransformTween::delay);
    t.field("ease", &TransformTween::ease);
    t.field("loop", &TransformTween::loop);
    t.field("loopCount", &TransformTween::loopCount);
    t.field("playOnEnable", &TransformTween::playOnEnable);
    t.field("ignoreTimeScale", &TransformTween::ignoreTimeScale);
    t.field("onFinishedTarget", &TransformTween::onFinishedTarget);
    t.field("onFinishedMethod", &TransformTween::onFinishedMethod);
    // These registered names, not the C++ ones, are what a call by name must use, so another
    // tween's onFinishedMethod would be "PlayForward".
    t.method("PlayForward", &TransformTween::playForward);
    t.method("PlayReverse", &TransformTween::playReverse);
    t.method("Stop", &TransformTween::stop);
}

void TweenPosition::reflect(TypeBuilder<TweenPosition>& t) { t.base<TransformTween>(); }
void TweenScale::reflect(TypeBuilder<TweenScale>& t) { t.base<TransformTween>(); }

void TweenPosition::snapTo(Vector3 value) { transform().setLocalPosition(value); }
void TweenScale::snapTo(Vector3 value) { transform().setLocalScale(value); }

void TransformTween::onEnable() {
    if (playOnEnable) playForward();
}

void TransformTween::onDisable() { stop(); }

void TransformTween::playForward() { play(from, to); }
void TransformTween::playReverse() { play(to, from); }

// Cancels without completion callbacks, so neither the event nor the named method fires; the
// object stays where it had got to.
void TransformTween::stop() { tween_.cancel(); }

void TransformTween::play(Vector3 start, Vector3 end) {
    // Needed for delayed plays: setFrom only records the start, so the object would otherwise show
    // its old value until the delay ran out.
    snapTo(start);
    // The tween holds this callback and may outlive the component, so it captures a Ref that can
    // be checked, not a bare this.
    Ref<TransformTween> self(this);
    tween_ = world()
                 .system<TweenSystem>()
                 .start(kind(), gameObject(), end, duration)
                 .setFrom(start)
                 .setDelay(delay)
                 .setEase(ease)
                 .setLoopType(loop)
                 .setLoopCount(loopCount)
                 .setIgnoreTimeScale(ignoreTimeScale)
                 .setOnComplete([self] {
                     if (TransformTween* t = self.get()) t->onPlayFinished();
                 });
}

void TransformTween::onPlayFinished() {
    finished.invoke();
    if (onFinishedMethod.empty()) return;
    // Unset means this object; set but since destroyed means nobody is left to tell.
    GameObject* target = onFinishedTarget.wasAssigned() ? onFinishedTarget.get() : &gameObject();
    if (!target) return;
    // Zero means no component took the call, typically a misspelt method name, which would
    // otherwise go unnoticed.
    if (sendMessage(*target, onFinishedMethod) == 0)
        Log::warningf(typeName(), " on \"", name(), "\": no component of \"", target->name(), "\" has a method \"",
                      onFinishedMethod, "\"");
}

} // namespace engine
