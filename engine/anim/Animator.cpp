/*
 * Runs a controller's state machine and writes the playing clip's values onto scene objects.
 * Enabling registers with the AnimatorSystem, binds each clip's tracks to their targets and enters
 * the entry state; advance() then takes a transition, moves the playhead, applies the pose and
 * fires events. Poses and events can run code that changes the state or disables the component, so
 * each state change bumps generation_ and a frame in progress compares it before going on. values_
 * runs parallel to the controller's parameters and bindings_ to its clips and tracks, so both must
 * be rebuilt when the controller changes.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorControllerCache.hpp"
#include "engine/anim/AnimatorSystem.hpp"
#include "engine/anim/Tintable.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/tween/SendMessage.hpp"

namespace engine {

namespace {

// Frame steps are floats summed in a double: something due at exactly 1 s must happen on frame 60 of
// a 60 frames per second run even when the sum lands a hair short.
constexpr double kTimeSlack = 1e-5;
// A tiny looping clip under a long frame would call its events without end; beyond this many passes
// in one frame the rest are skipped.
constexpr double kMaxPassesPerFrame = 64.0;

} // namespace

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.base<Component>();
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.field("unscaledTime", &Animator::unscaledTime);
    t.method("SetTrigger", &Animator::setTrigger);
    t.method("ResetTrigger", &Animator::resetTrigger);
    t.method("Play", &Animator::play);
}

// --- controller ---

bool Animator::ensureController() {
    if (data_) return true;
    // A path that failed is not read again until controller names a different one.
    if (controller.empty() || controller == attempted_) return false;
    attempted_ = controller;
    try {
        data_ = AnimatorControllerCache::load(controller);
    } catch (const LoadError& e) {
        Log::errorf("Animator on \"", name(), "\": ", e.what());
        return false;
    }
    resetParameters();
    return true;
}

void Animator::setController(AnimatorControllerPtr data) {
    data_ = std::move(data);
    resetParameters();
    // Bindings belong to the old controller's clips and must go before the new entry state starts.
    // Clearing the warning flag lets the new controller report its own missing targets.
    bindings_.clear();
    warnedBindings_ = false;
    state_ = -1;
    // Stops a frame that is still applying the old controller, even when no new state is entered.
    ++generation_;
    if (data_ && isActiveAndEnabled()) {
        bind();
        enterState(data_->entryState);
    }
}

void Animator::resetParameters() {
    values_.clear();
    if (!data_) return;
    // Every parameter type is stored as a double at the parameter's own index, which conditions
    // use directly.
    for (const AnimatorParameter& p : data_->parameters) values_.push_back(p.defaultValue);
}

// --- lifecycle ---

void Animator::awake() { ensureController(); }

void Animator::onEnable() {
    // Registration comes before the controller check, so an animator without one is already
    // stepped when play() or setController() supplies it later.
    if (!registered_) {
        world().system<AnimatorSystem>().add(*this);
        registered_ = true;
    }
    if (!ensureController()) return;
    bind();
    // Parameters are not reset here, so values set before enabling can already steer the first
    // frame.
    enterState(data_->entryState);
}

void Animator::onDisable() {
    if (registered_) {
        if (AnimatorSystem* system = world().findSystem<AnimatorSystem>()) system->remove(*this);
        registered_ = false;
    }
    state_ = -1;
    ++generation_;
    resetParameters();
}

// --- bindings ---

void Animator::bind() {
    bindings_.clear();
    // Every clip gets an entry, even one without tracks, because enterState() compares the two
    // counts to see whether binding is still due.
    for (const AnimationClip& clip : data_->clips) {
        std::vector<Binding>& tracks = bindings_.emplace_back();
        for (const AnimationTrack& track : clip.tracks) tracks.push_back(bindTrack(clip, track));
    }
    // Binding the same controller again, as on each enable, repeats no warnings.
    warnedBindings_ = true;
}

Animator::Binding Animator::bindTrack(const AnimationClip& clip, const AnimationTrack& track) {
    Binding b;
    Transform* target = track.path.empty() ? &transform() : transform().find(track.path);
    auto where = [&] { return Log::concat(data_->file, ": clip \"", clip.name, "\" animates \"", track.path, "\""); };
    if (!target) {
        // The track keeps its place with an empty binding, which applyTrack() skips, so track
        // indexes still match.
        if (!warnedBindings_) Log::warningf("Animator on \"", name(), "\": ", where(), ", which is not a child");
        return b;
    }
    b.object = Ref<GameObject>(&target->gameObject());
    if (track.property != AnimatedProperty::Color && track.property != AnimatedProperty::Alpha) return b;
    // Tintable is not itself a Component, so the reference is held through the Component side and
    // applyTrack() casts it back.
    if (auto* tintable = target->gameObject().getComponent<Tintable>())
        b.tint = Ref<Component>(dynamic_cast<Component*>(tintable));
    else if (!warnedBindings_)
        Log::warningf("Animator on \"", name(), "\": ", where(), ", which has nothing to colour");
    return b;
}

// --- state machine ---

void Animator::enterState(int state, float fade) {
    // A controller read late (play() before any had loaded) has not been bound yet.
    if (bindings_.size() != data_->clips.size()) bind();
    // The state and playhead being left must be saved before they are overwritten below. With
    // nothing playing, state_ is -1 and no fade starts. A transition during a fade fades from the
    // state last entered and drops the older one.
    fadeFrom_ = fade > 0.0f ? state_ : -1;
    fadeFromPlayhead_ = playhead_;
    fadeLength_ = fade;
    fadeElapsed_ = 0.0f;
    state_ = state;
    playhead_ = 0.0;
    fresh_ = true;
    ++generation_;
}

void Animator::play(const std::string& state) {
    if (!ensureController()) return;
    int index = data_->findState(state);
    if (index < 0) {
        Log::warningf("Animator on \"", name(), "\": ", data_->file, " has no state \"", state, "\"");
        return;
    }
    // While disabled the request is dropped, since enabling starts from the entry state anyway.
    if (isActiveAndEnabled()) enterState(index);
}

std::string Animator::currentState() const {
    if (!data_ || state_ < 0) return {};
    return data_->states[static_cast<size_t>(state_)].name;
}

// An empty name never matches, although currentState() is empty when nothing plays.
bool Animator::isInState(const std::string& state) const { return !state.empty() && currentState() == state; }

float Animator::normalizedTime() const {
    const AnimationClip* clip = data_ ? data_->clipOf(state_) : nullptr;
    if (!clip) return 0.0f;
    // A clip without length counts as finished once it has had a frame.
    if (clip->length <= 0.0f) return fresh_ ? 0.0f : 1.0f;
    // The playhead is not clamped to the clip, so this also grows past 1 for a clip that does not
    // loop.
    return static_cast<float>(playhead_ / clip->length);
}

bool Animator::holds(const AnimatorCondition& c) const {
    const double v = values_[static_cast<size_t>(c.parameter)];
    switch (c.mode) {
    case ConditionMode::If: return v != 0.0;
    case ConditionMode::IfNot: return v == 0.0;
    case ConditionMode::Greater: return v > c.threshold;
    case ConditionMode::Less: return v < c.threshold;
    case ConditionMode::Equals: return v == c.threshold;
    case ConditionMode::NotEquals: return v != c.threshold;
    }
    return false;
}

bool Animator::holds(const AnimatorTransition& t) const {
    // exitTime counts in clip lengths: 0.75 of a 2 second clip is reached at 1.5 seconds, and 2.5
    // is halfway through a third pass. Without a length to measure, the state must have had one
    // frame.
    if (t.hasExitTime) {
        const AnimationClip* clip = data_->clipOf(state_);
        const double length = clip ? clip->length : 0.0;
        const bool reached = length > 0.0 ? playhead_ >= t.exitTime * length - kTimeSlack : !fresh_;
        if (!reached) return false;
    }
    // With no conditions this is true, so such a transition depends on its exit time alone, or
    // holds at once.
    return std::all_of(t.conditions.begin(), t.conditions.end(), [this](const AnimatorCondition& c) { return holds(c); });
}

bool Animator::takeTransition() {
    const AnimatorTransition* taken = nullptr;
    // Skipping transitions into the playing state keeps a lasting condition from restarting that
    // state every frame.
    for (const AnimatorTransition& t : data_->transitions)
        if (t.from == AnimatorTransition::AnyState && t.to != state_ && holds(t)) {
            taken = &t;
            break;
        }
    if (!taken)
        for (const AnimatorTransition& t : data_->transitions)
            if (t.from == state_ && holds(t)) {
                taken = &t;
                break;
            }
    if (!taken) return false;
    // Only the taken transition uses up its triggers; a trigger tested by another one stays set
    // for a later frame.
    for (const AnimatorCondition& c : taken->conditions)
        if (data_->parameters[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
            values_[static_cast<size_t>(c.parameter)] = 0.0;
    enterState(taken->to, taken->duration);
    return true;
}

bool Animator::stillPlaying(uint64_t generation) const { return generation == generation_ && isActiveAndEnabled(); }

void Animator::advance(float deltaTime) {
    if (!data_ || state_ < 0) return;
    // A negative speed counts as 0, so the playhead is not run backwards by it.
    const float step = deltaTime * std::max(0.0f, speed);
    // Written as a negation so that a NaN step stops here too.
    if (!(step > 0.0f)) return;
    // At most one transition is taken per frame. The generation is read after it, because entering
    // a state bumps the number and the rest of the frame would otherwise look interrupted.
    takeTransition();
    const uint64_t generation = generation_;
    const AnimatorState& state = data_->states[static_cast<size_t>(state_)];
    // The old playhead and the fresh flag are kept for fireEvents(), which needs the whole
    // interval this frame covers.
    const double from = playhead_;
    const bool fromStart = fresh_;
    playhead_ += static_cast<double>(step) * state.speed;
    fresh_ = false;
    const AnimationClip* clip = data_->clipOf(state_);
    float weight = 1.0f;
    if (fadeFrom_ >= 0) {
        // The fade runs on the animator's step without the state's speed: 0.1 seconds into a 0.25
        // second fade gives weight 0.4. fadeLength_ is above 0 whenever fadeFrom_ is set.
        fadeElapsed_ += step;
        weight = std::min(1.0f, fadeElapsed_ / fadeLength_);
        fadeFromPlayhead_ += static_cast<double>(step) * data_->states[static_cast<size_t>(fadeFrom_)].speed;
        const AnimationClip* leaving = data_->clipOf(fadeFrom_);
        // The state being left keeps moving and is posed first at full weight, so the entered clip
        // can blend over it. Its events are no longer called. At full weight it would be hidden,
        // so the fade ends.
        if (weight >= 1.0f) fadeFrom_ = -1;
        else if (leaving && !applyPose(*leaving, fadeFromPlayhead_, 1.0f, generation)) return;
    }
    // A state without a clip still gathers time and can be left by a transition.
    if (!clip) return;
    if (!applyPose(*clip, playhead_, weight, generation)) return;
    // Events come after the pose, so the methods they call see the object as this frame shows it.
    fireEvents(*clip, from, playhead_, fromStart, generation);
}

// --- pose and events ---

bool Animator::applyPose(const AnimationClip& clip, double playhead, float weight, uint64_t generation) {
    // The clip's index comes from its address, so clip must be an element of data_->clips, never a
    // copy.
    const auto& bindings = bindings_[static_cast<size_t>(&clip - data_->clips.data())];
    const float time = clip.clipTime(playhead);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        applyTrack(clip.tracks[i], bindings[i], time, weight);
        // Switching this object (or a parent) off disables us mid-pose.
        if (clip.tracks[i].property == AnimatedProperty::Active && !stillPlaying(generation)) return false;
    }
    return true;
}

namespace {
// The fourth component is only padding for vectors; applyTrack() drops it when writing back.
Vector4 four(Vector3 v) { return {v.x, v.y, v.z, 0.0f}; }
Vector4 four(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
} // namespace

void Animator::applyTrack(const AnimationTrack& track, const Binding& binding, float time, float weight) {
    GameObject* object = binding.object.get();
    if (!object) return;
    Vector4 v = track.sample(time);
    Transform& t = object->transform();
    // Cross-fading: from what the pose so far left (the state being left, or the rest pose) towards v.
    auto blended = [&](Vector4 current) { return weight >= 1.0f ? v : blendValue(track.property, current, v, weight); };
    switch (track.property) {
    case AnimatedProperty::Position:
        v = blended(four(t.localPosition()));
        t.setLocalPosition({v.x, v.y, v.z});
        break;
    case AnimatedProperty::Rotation:
        // Angles are blended one by one, so a fade from 350 to 10 degrees turns back through 180,
        // unlike an orientation track.
        v = blended(four(t.localEulerAngles()));
        t.setLocalEulerAngles({v.x, v.y, v.z});
        break;
    case AnimatedProperty::Orientation:
        v = blended(four(t.localRotation()));
        t.setLocalRotation(Quaternion(v.x, v.y, v.z, v.w));
        break;
    case AnimatedProperty::Scale:
        v = blended(four(t.localScale()));
        t.setLocalScale({v.x, v.y, v.z});
        break;
    case AnimatedProperty::Active:
        // Ignores the weight, so it switches at once even during a fade. Setting only on a change
        // avoids a needless setActive() every frame.
        if (object->activeSelf() != (v.x >= 0.5f)) object->setActive(v.x >= 0.5f);
        break;
    case AnimatedProperty::Color:
    case AnimatedProperty::Alpha:
        if (auto* tint = dynamic_cast<Tintable*>(binding.tint.get())) {
            Color c = tint->color();
            if (track.property == AnimatedProperty::Color) {
                v = blended({c.r, c.g, c.b, c.a});
                c = {v.x, v.y, v.z, v.w};
            } else {
                // An alpha track leaves red, green and blue as they are; its value sits in x.
                c.a = blended({c.a, 0, 0, 0}).x;
            }
            tint->setColor(c);
        }
        break;
    }
}

void Animator::fireEvents(const AnimationClip& clip, double from, double to, bool fromStart, uint64_t generation) {
    if (clip.events.empty()) return;
    // Each event sits once in every pass; it fires when the playhead passes its place in a pass,
    // the interval (from, to] shifted by the slack so that neighbouring frames never both claim it.
    const double length = clip.length;
    // Without looping there is a single pass, and events behind the playhead do not come up again.
    const bool loops = clip.loop && length > 0.0;
    // With length 1 and an event at 0.25, a frame from 0.9 to 1.3 looks at passes 0 and 1: 0.25 is
    // already behind, 1.25 fires.
    double firstPass = loops ? std::floor(std::max(0.0, from) / length) : 0.0;
    // The slack counts here too, so an event at the very start of a pass fires when the sum lands
    // just short of it.
    double lastPass = loops ? std::floor((to + kTimeSlack) / length) : 0.0;
    lastPass = std::min(lastPass, firstPass + kMaxPassesPerFrame);
    for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
        for (const AnimationEvent& e : clip.events) {
            const double at = pass * length + e.time;
            // The first frame of a state includes its starting point, or events at time 0 would be
            // lost. Later frames exclude it, because the frame before already claimed it.
            const bool after = fromStart ? at >= from - kTimeSlack : at > from + kTimeSlack;
            if (!after || at > to + kTimeSlack) continue;
            if (sendMessage(gameObject(), e.function, e.arg) == 0)
                Log::warningf("Animator on \"", name(), "\": ", data_->file, ": clip \"", clip.name, "\" calls \"",
                              e.function, "\", which no component of the object has");
            // The called method may have changed the state or disabled the animator; the old
            // clip's remaining events are then dropped.
            if (!stillPlaying(generation)) return;
        }
    }
}

// --- parameters ---

const double* Animator::parameter(const std::string& name, ParameterType type, bool acceptTrigger) const {
    if (!data_) {
        if (!warnedNoController_)
            Log::warningf("Animator on \"", this->name(), "\" has no controller; parameter \"", name, "\" ignored");
        // Said once per animator, since parameters are often set every frame.
        warnedNoController_ = true;
        return nullptr;
    }
    int index = data_->findParameter(name);
    if (index < 0) {
        Log::warningf("Animator on \"", this->name(), "\": ", data_->file, " has no parameter \"", name, "\"");
        return nullptr;
    }
    ParameterType actual = data_->parameters[static_cast<size_t>(index)].type;
    // Only getBool() accepts a trigger in place of its own type; setBool() on a trigger is refused
    // with a warning.
    if (actual != type && !(acceptTrigger && actual == ParameterType::Trigger)) {
        auto article = [](ParameterType t) { return t == ParameterType::Int ? "an " : "a "; };
        Log::warningf("Animator on \"", this->name(), "\": parameter \"", name, "\" is ", article(actual),
                      toString(actual), ", not ", article(type), toString(type));
        return nullptr;
    }
    return &values_[static_cast<size_t>(index)];
}

double* Animator::parameter(const std::string& name, ParameterType type, bool acceptTrigger) {
    // Setters may come before awake(), so the file is loaded here first. The const getters cannot
    // load it and report a missing controller instead.
    ensureController();
    return const_cast<double*>(static_cast<const Animator*>(this)->parameter(name, type, acceptTrigger));
}

void Animator::setBool(const std::string& name, bool value) {
    if (double* p = parameter(name, ParameterType::Bool)) *p = value ? 1.0 : 0.0;
}
bool Animator::getBool(const std::string& name) const {
    const double* p = parameter(name, ParameterType::Bool, true);
    return p && *p != 0.0;
}
void Animator::setInteger(const std::string& name, int value) {
    if (double* p = parameter(name, ParameterType::Int)) *p = value;
}
int Animator::getInteger(const std::string& name) const {
    const double* p = parameter(name, ParameterType::Int);
    return p ? static_cast<int>(*p) : 0;
}
void Animator::setFloat(const std::string& name, float value) {
    if (double* p = parameter(name, ParameterType::Float)) *p = value;
}
float Animator::getFloat(const std::string& name) const {
    const double* p = parameter(name, ParameterType::Float);
    return p ? static_cast<float>(*p) : 0.0f;
}
void Animator::setTrigger(const std::string& name) {
    // Stays set until a taken transition tests it, resetTrigger() clears it, or the parameters
    // return to their defaults.
    if (double* p = parameter(name, ParameterType::Trigger)) *p = 1.0;
}
void Animator::resetTrigger(const std::string& name) {
    if (double* p = parameter(name, ParameterType::Trigger)) *p = 0.0;
}

} // namespace engine
