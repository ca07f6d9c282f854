#pragma once
// A state machine for an Animator, read from a JSON file under content/animations (the format is in
// docs/animation.md): parameters, clips, states that play clips, and transitions between states on
// parameter conditions and exit times. Immutable once read; animators share it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.hpp"

namespace engine {

enum class ParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    double defaultValue = 0.0; // bools and triggers: 0 or 1
};

// If: a bool is true or a trigger is set; IfNot: a bool is false. The rest compare a number.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
    int parameter = 0;
    ConditionMode mode = ConditionMode::If;
    double threshold = 0.0;
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;
    int from = AnyState; // a state index, or AnyState: from whichever state plays (never into itself)
    int to = 0;
    std::vector<AnimatorCondition> conditions; // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f; // in passes of the state's clip: 1 is the end of the first pass
    float duration = 0.0f; // seconds of cross-fade from the state left into the state entered; 0 switches at once
};

struct AnimatorState {
    std::string name;
    int clip = -1; // -1: a state that animates nothing
    float speed = 1.0f;
};

struct AnimatorController {
    std::string file; // where it was read from, for messages
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions; // in file order: the first that holds is taken
    int entryState = 0;

    int findState(std::string_view name) const;
    int findParameter(std::string_view name) const;
    const AnimationClip* clipOf(int state) const;

    // Throw LoadError naming the file and the JSON path of what is wrong.
    static std::shared_ptr<const AnimatorController> parse(const nlohmann::json& document, const std::string& file);
    static std::shared_ptr<const AnimatorController> parseText(std::string_view text, const std::string& file);
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

const char* toString(ParameterType type);

} // namespace engine
