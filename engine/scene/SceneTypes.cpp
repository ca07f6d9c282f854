// The scene's own types in the reflection registry.
#include <mutex>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

void TypeRegistry::registerEngineTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        add<Component>("Component");
        add<Transform>("Transform");
        add<Camera>("Camera");
    });
}

} // namespace engine
