#pragma once
// The constant argument a method called by name may take (from scene data, animation events, invocations).
#include <string>
#include <variant>

#include "engine/core/Object.hpp"

namespace engine {

using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

} // namespace engine
