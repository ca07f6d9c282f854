#pragma once
// Calling a method by name on an object rather than on one component: every component of the object
// whose registered type has the method gets the call, in component order, enabled or not. Tween
// completions and animation events reach their receivers this way.
#include <string>

#include "engine/core/MethodArg.hpp"

namespace engine {

class GameObject;

// How many components received the call; none is not an error here, the caller decides what to say.
int sendMessage(GameObject& target, const std::string& method, const MethodArg& arg = {});

} // namespace engine
