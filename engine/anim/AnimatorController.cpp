/*
 * Looks up states and parameters by name and finds the clip a state plays. The name lookups are
 * linear scans that return the first match's index or -1, so the controller reader can use them
 * both to resolve names and to reject duplicates.
 */
#include "engine/anim/AnimatorController.hpp"

#include <algorithm>

namespace engine {

int AnimatorController::findState(std::string_view name) const {
    auto it = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
    return it == states.end() ? -1 : static_cast<int>(it - states.begin());
}

int AnimatorController::findParameter(std::string_view name) const {
    auto it = std::find_if(parameters.begin(), parameters.end(),
                           [&](const AnimatorParameter& p) { return p.name == name; });
    return it == parameters.end() ? -1 : static_cast<int>(it - parameters.begin());
}

// Null means either an index outside the list, such as -1, or a state without a clip.
const AnimationClip* AnimatorController::clipOf(int state) const {
    if (state < 0 || state >= static_cast<int>(states.size())) return nullptr;
    int clip = states[static_cast<size_t>(state)].clip;
    return clip < 0 ? nullptr : &clips[static_cast<size_t>(clip)];
}

const char* toString(ParameterType type) {
    switch (type) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Int: return "int";
    case ParameterType::Float: return "float";
    case ParameterType::Trigger: return "trigger";
    }
    return "?";
}

} // namespace engine
