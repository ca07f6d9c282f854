#pragma once
// Plays a controller's state machine on its object and the children its clips name. Enabling the
// component starts the entry state from its beginning; disabling it stops it and puts the parameters
// back to their defaults. It steps in the World's animate phase (AnimatorSystem), after update, so a
// parameter set in update is seen the same frame. When its time does not move (time scale 0 unless
// unscaledTime), nothing happens: no transitions, no events.
//
// Each frame: the first transition that holds is taken (transitions from any state first, then the
// playing state's, in file order; a trigger it tests is used up), then the playhead moves by the
// frame's time, the clip's pose is applied and the events the playhead passed are called, each once
// per pass of the clip, on every component of this object that has the method.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class Animator : public Component {
public:
    static void reflect(TypeBuilder<Animator>& t);

    // The controller file under the content root, read when first needed.
    std::string controller;
    float speed = 1.0f;
    bool unscaledTime = false;

    // Uses this controller instead of the file; restarts the entry state when enabled.
    void setController(AnimatorControllerPtr data);
    const AnimatorController* controllerData() const { return data_.get(); }

    // Unknown names and wrong types are warned about and ignored; getters then return 0 / false.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);

    // Jumps to a state and plays it from the start.
    void play(const std::string& state);
    // Empty when nothing plays (disabled, or no controller).
    std::string currentState() const;
    bool isInState(const std::string& state) const;
    // Passes of the current state's clip played so far: 0.5 halfway through the first, 2 after two.
    float normalizedTime() const;

    // One frame of the state machine; the AnimatorSystem calls it.
    void advance(float deltaTime);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    struct Binding {
        Ref<GameObject> object;
        Ref<Component> tint; // the Tintable component colour and alpha tracks drive
    };

    bool ensureController();
    void resetParameters();
    void bind();
    Binding bindTrack(const AnimationClip& clip, const AnimationTrack& track);
    // fade: seconds of cross-fade from the state playing now; 0 switches at once.
    void enterState(int state, float fade = 0.0f);
    bool takeTransition();
    bool holds(const AnimatorTransition& transition) const;
    bool holds(const AnimatorCondition& condition) const;
    bool stillPlaying(uint64_t generation) const;
    // weight 1 sets the clip's pose; below 1 it blends from the values already there towards it.
    bool applyPose(const AnimationClip& clip, double playhead, float weight, uint64_t generation);
    void applyTrack(const AnimationTrack& track, const Binding& binding, float time, float weight);
    void fireEvents(const AnimationClip& clip, double from, double to, bool fromStart, uint64_t generation);
    double* parameter(const std::string& name, ParameterType type, bool acceptTrigger = false);
    const double* parameter(const std::string& name, ParameterType type, bool acceptTrigger = false) const;

    AnimatorControllerPtr data_;
    std::string attempted_; // the controller path last tried, so a bad file is reported once
    std::vector<double> values_;
    std::vector<std::vector<Binding>> bindings_; // by clip, then track
    int state_ = -1;
    double playhead_ = 0.0; // seconds into the state, scaled by its speed
    bool fresh_ = false;    // the state has not yet had a frame: events at time 0 are still due
    bool registered_ = false;
    bool warnedBindings_ = false;
    mutable bool warnedNoController_ = false;
    int fadeFrom_ = -1; // the state being faded out of, or -1
    double fadeFromPlayhead_ = 0.0;
    float fadeLength_ = 0.0f;
    float fadeElapsed_ = 0.0f;
    uint64_t generation_ = 0; // bumped on every state change, so a frame notices it was interrupted
};

} // namespace engine
