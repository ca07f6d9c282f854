/*
 * Registers the component types of the engine's modules and nothing more: unlike
 * setUpEngineModules it installs no pointer resolver, so world touches are not connected here.
 */
#include "engine/platform/EngineTypes.hpp"

#include "engine/anim/AnimationTypes.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/ui/UiTypes.hpp"

namespace engine {

void registerAllEngineTypes() {
    TypeRegistry::registerEngineTypes();
    registerPhysicsTypes();
    registerUiTypes();
    registerAnimationTypes();
    registerAudioTypes();
    registerRenderTypes();
}

} // namespace engine
