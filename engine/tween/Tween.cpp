/*
 * Implements the tween handle, a system pointer plus an id. The static starters get the
 * TweenSystem from the object's World and return the handle it gives them; every setting then
 * looks the state up again by id and has no effect once the tween is gone. The handle owns
 * nothing, so it must not be used after its system is destroyed.
 */
#include "engine/tween/Tween.hpp"

#include <algorithm>

#include "engine/tween/TweenSystem.hpp"

namespace engine {

namespace {
TweenSystem& systemOf(const GameObject& object) { return object.world().system<TweenSystem>(); }
} // namespace

Tween Tween::moveLocal(GameObject& object, Vector3 to, float seconds) {
    return systemOf(object).start(TweenKind::MoveLocal, object, to, seconds);
}

Tween Tween::move(GameObject& object, Vector3 to, float seconds) {
    return systemOf(object).start(TweenKind::Move, object, to, seconds);
}

Tween Tween::rotateLocal(GameObject& object, Vector3 eulerTo, float seconds) {
    return systemOf(object).start(TweenKind::RotateLocal, object, eulerTo, seconds);
}

Tween Tween::scale(GameObject& object, Vector3 to, float seconds) {
    return systemOf(object).start(TweenKind::Scale, object, to, seconds);
}

Tween Tween::value(GameObject& object, Vector3 from, Vector3 to, float seconds) {
    // setFrom returns a reference to the temporary handle; returning by value copies it before the
    // temporary dies.
    return systemOf(object).start(TweenKind::Value, object, to, seconds).setFrom(from);
}

Tween Tween::shakePosition(GameObject& object, Vector3 amount, float seconds) {
    // The amount travels in the slot other kinds use for their target, so a shake has no start
    // value to set and setFrom ignores it.
    return systemOf(object).start(TweenKind::Shake, object, amount, seconds);
}

bool Tween::isTweening(const GameObject& object) {
    // findSystem may give null, which here simply means that nothing is tweening.
    const TweenSystem* system = object.world().findSystem<TweenSystem>();
    return system && system->isTweening(object);
}

void Tween::cancel(GameObject& object, bool callOnComplete) {
    if (TweenSystem* system = object.world().findSystem<TweenSystem>()) system->cancel(object, callOnComplete);
}

// Gives null for a default-made handle as well as for an ended tween. Callers use the pointer at
// once and never keep it.
TweenState* Tween::state() const { return system_ ? system_->find(id_) : nullptr; }

Tween& Tween::setEase(Ease ease) {
    if (TweenState* t = state()) t->ease = ease;
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    // Once the tween has begun its delay is already spent, so later changes are ignored; a
    // negative delay counts as none.
    if (TweenState* t = state(); t && !t->begun) t->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::setFrom(Vector3 from) {
    TweenState* t = state();
    if (!t || t->kind == TweenKind::Shake) return *this;
    t->from = from;
    // Marks the start as the caller's choice, as opposed to one read from the object.
    t->fromGiven = true;
    // A rotation already under way also holds its start as a quaternion, which has to be brought
    // in line with the new Euler angles.
    if (t->begun && t->kind == TweenKind::RotateLocal) t->fromRotation = Quaternion::euler(from);
    return *this;
}

Tween& Tween::setLoopType(LoopType type) {
    if (TweenState* t = state()) t->loop = type;
    return *this;
}

Tween& Tween::setLoopCount(int count) {
    // Any negative count is stored as -1, so -3 also means for ever; 0 is stored unchanged.
    if (TweenState* t = state()) t->cycles = count < 0 ? -1 : count;
    return *this;
}

Tween& Tween::setIgnoreTimeScale(bool ignore) {
    if (TweenState* t = state()) t->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::setOnUpdate(std::function<void(Vector3)> onUpdate) {
    if (TweenState* t = state()) t->onUpdate = std::move(onUpdate);
    return *this;
}

Tween& Tween::setOnComplete(std::function<void()> onComplete) {
    if (TweenState* t = state()) t->onComplete = std::move(onComplete);
    return *this;
}

Tween& Tween::setOnCompleteMethod(GameObject& target, std::string method, MethodArg arg) {
    // Kept apart from onComplete, so setting one does not clear the other. The target is held
    // through a Ref, as it may be destroyed before the tween ends.
    if (TweenState* t = state()) {
        t->completeTarget = Ref<GameObject>(&target);
        t->completeMethod = std::move(method);
        t->completeArg = std::move(arg);
    }
    return *this;
}

// Copies of a handle share the id, so they all report the same tween.
bool Tween::isRunning() const { return state() != nullptr; }

void Tween::cancel(bool callOnComplete) {
    if (system_) system_->cancel(id_, callOnComplete);
}

} // namespace engine
