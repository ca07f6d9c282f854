#include "engine/tween/TweenSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/tween/SendMessage.hpp"

namespace engine {

namespace {

// Frame steps are floats summed in a double: a 1 s tween at 60 frames per second must end on frame 60
// even when the sum lands a hair short of 1.
constexpr double kTimeSlack = 1e-5;

// Passes a finite tween plays before it completes; 0 for one that loops for ever.
double passesOf(const TweenState& t) {
    if (t.loop == LoopType::Clamp) return 1.0;
    if (t.cycles < 0) return 0.0;
    return std::max(1, t.cycles) * (t.loop == LoopType::PingPong ? 2.0 : 1.0);
}

// Where in its pass the tween is (0 at the start value, 1 at the target), and whether it is done.
float passProgress(const TweenState& t, double elapsed, bool& done) {
    const double passes = passesOf(t);
    const double duration = t.duration;
    if (duration <= 0.0 || (passes > 0.0 && elapsed >= passes * duration - kTimeSlack)) {
        done = true;
        return t.loop == LoopType::PingPong ? 0.0f : 1.0f;
    }
    double position = std::max(0.0, elapsed) / duration;
    double pass = std::floor(position);
    auto progress = static_cast<float>(position - pass);
    if (t.loop == LoopType::PingPong && std::fmod(pass, 2.0) >= 1.0) progress = 1.0f - progress;
    return progress;
}

float signedUnit(Random::Generator& g) { return static_cast<float>(g.next() >> 8) * (2.0f / 16777215.0f) - 1.0f; }

} // namespace

Tween TweenSystem::start(TweenKind kind, GameObject& object, Vector3 to, float seconds) {
    for (TweenState& running : tweens_)
        if (!running.finished && running.kind == kind && running.target == &object) end(running);
    TweenState& t = tweens_.emplace_back();
    t.id = nextId_++;
    t.kind = kind;
    t.target = Ref<GameObject>(&object);
    t.to = to;
    t.duration = std::max(0.0f, seconds);
    if (kind == TweenKind::Shake) t.ease = Ease::Linear;
    return Tween(this, t.id);
}

TweenState* TweenSystem::find(uint64_t id) {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const TweenState& t, uint64_t wanted) { return t.id < wanted; });
    if (it == tweens_.end() || it->id != id || it->finished) return nullptr;
    return &*it;
}

bool TweenSystem::isTweening(const GameObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const TweenState& t) { return !t.finished && t.target.get() == &object; });
}

std::size_t TweenSystem::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const TweenState& t) { return !t.finished; }));
}

void TweenSystem::cancel(GameObject& object, bool callOnComplete) {
    // By index: completion callbacks may start tweens, which are not this call's business.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenState& t = tweens_[i];
        if (t.finished || t.target != &object) continue;
        end(t);
        if (callOnComplete) complete(t);
    }
}

void TweenSystem::cancel(uint64_t id, bool callOnComplete) {
    TweenState* t = find(id);
    if (!t) return;
    end(*t);
    if (callOnComplete) complete(*t);
}

void TweenSystem::cancelAll() {
    for (TweenState& t : tweens_)
        if (!t.finished) end(t);
}

void TweenSystem::animate() {
    sweep();
    // Tweens started during the pass take their first step next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) advance(tweens_[i]);
    sweep();
}

void TweenSystem::advance(TweenState& t) {
    if (t.finished) return;
    GameObject* object = t.target.get();
    if (!object || object->isBeingDestroyed()) {
        t.finished = true; // its object is going: nothing to restore, nobody to tell
        needsSweep_ = true;
        return;
    }
    const TimeState& time = world_.time();
    const float step = t.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    // Frozen time changes nothing, not even a shake's jitter.
    if (step <= 0.0f) return;
    t.clock += step;
    const double elapsed = t.clock - t.delay;
    if (elapsed < -kTimeSlack) return;
    if (!t.begun) begin(t, *object);

    bool done = false;
    const float progress = passProgress(t, elapsed, done);
    const Vector3 value = apply(t, *object, progress);
    if (t.onUpdate) {
        // Held outside the state while it runs, so the callback may replace it through its handle.
        auto onUpdate = std::move(t.onUpdate);
        onUpdate(value);
        if (!t.onUpdate) t.onUpdate = std::move(onUpdate);
    }
    // The update callback may have cancelled or replaced this tween.
    if (done && !t.finished) {
        t.finished = true;
        needsSweep_ = true;
        complete(t);
    }
}

void TweenSystem::begin(TweenState& t, GameObject& object) {
    t.begun = true;
    Transform& transform = object.transform();
    switch (t.kind) {
    case TweenKind::MoveLocal:
        if (!t.fromGiven) t.from = transform.localPosition();
        break;
    case TweenKind::Move:
        if (!t.fromGiven) t.from = transform.position();
        break;
    case TweenKind::RotateLocal:
        t.fromRotation = t.fromGiven ? Quaternion::euler(t.from) : transform.localRotation();
        t.toRotation = Quaternion::euler(t.to);
        break;
    case TweenKind::Scale:
        if (!t.fromGiven) t.from = transform.localScale();
        break;
    case TweenKind::Value:
        break;
    case TweenKind::Shake:
        t.shakeBase = transform.localPosition();
        t.shakeOffset = Vector3::zero();
        break;
    }
}

Vector3 TweenSystem::apply(TweenState& t, GameObject& object, float progress) {
    Transform& transform = object.transform();
    if (t.kind == TweenKind::Shake) return applyShake(t, transform, progress);
    const float eased = evaluateEase(t.ease, progress);
    if (t.kind == TweenKind::RotateLocal) {
        transform.setLocalRotation(Quaternion::slerpUnclamped(t.fromRotation, t.toRotation, eased));
        // Reading Euler angles back costs more than the step itself; only a listener needs them.
        return t.onUpdate ? transform.localEulerAngles() : Vector3::zero();
    }
    const Vector3 value = Vector3::lerpUnclamped(t.from, t.to, eased);
    switch (t.kind) {
    case TweenKind::MoveLocal: transform.setLocalPosition(value); break;
    case TweenKind::Move: transform.setPosition(value); break;
    case TweenKind::Scale: transform.setLocalScale(value); break;
    default: break;
    }
    return value;
}

Vector3 TweenSystem::applyShake(TweenState& t, Transform& transform, float progress) {
    // Something else moved the object since the last step: shake about where it went instead.
    const Vector3 current = transform.localPosition();
    if (current != t.shakeBase + t.shakeOffset) t.shakeBase = current - t.shakeOffset;
    const float strength = progress >= 1.0f ? 0.0f : 1.0f - evaluateEase(t.ease, progress);
    if (strength <= 0.0f) {
        t.shakeOffset = Vector3::zero();
    } else {
        const Vector3 jolt{signedUnit(shakeRandom_), signedUnit(shakeRandom_), signedUnit(shakeRandom_)};
        t.shakeOffset = Vector3::scale(jolt, t.to) * strength;
    }
    const Vector3 position = t.shakeOffset == Vector3::zero() ? t.shakeBase : t.shakeBase + t.shakeOffset;
    transform.setLocalPosition(position);
    return position;
}

void TweenSystem::end(TweenState& t) {
    t.finished = true;
    needsSweep_ = true;
    // A shake cut short still hands the object back where it was.
    if (t.kind != TweenKind::Shake || !t.begun) return;
    if (GameObject* object = t.target.get()) {
        Transform& transform = object->transform();
        const Vector3 current = transform.localPosition();
        transform.setLocalPosition(current == t.shakeBase + t.shakeOffset ? t.shakeBase : current - t.shakeOffset);
        t.shakeOffset = Vector3::zero();
    }
}

void TweenSystem::complete(TweenState& t) {
    // Taken out first: the callbacks may start tweens, and each runs once.
    auto onComplete = std::move(t.onComplete);
    t.onComplete = nullptr;
    Ref<GameObject> receiver = std::move(t.completeTarget);
    t.completeTarget = nullptr;
    const std::string method = std::move(t.completeMethod);
    t.completeMethod.clear();
    const MethodArg arg = t.completeArg;
    if (onComplete) onComplete();
    if (method.empty()) return;
    GameObject* target = receiver.get();
    if (!target) return; // the receiver was destroyed in the meantime
    if (sendMessage(*target, method, arg) == 0)
        Log::warningf("tween on \"", t.target ? t.target->name() : std::string("?"), "\" finished: no component of \"",
                      target->name(), "\" has a method \"", method, "\"");
}

void TweenSystem::sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const TweenState& t) { return t.finished; }),
                  tweens_.end());
}

} // namespace engine
