/*
 * Connects the engine's modules at start-up. It registers their component types, gives pointer
 * input a way to find world colliders through the physics ray cast, and turns the physics section
 * of the build settings into the defaults for new worlds.
 */
#include "engine/platform/EngineModules.hpp"

#include "engine/anim/AnimationTypes.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/input/WorldPointer.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/ui/UiTypes.hpp"
#include "engine/core/Log.hpp"
#include "engine/data/Codec.hpp"
#include "engine/scene/BuildSettings.hpp"
#include "engine/scene/Content.hpp"

namespace engine {

namespace {
// A finger on the world touches the nearest collider the camera sees; its object gets the mouse hooks.
GameObject* colliderUnderPointer(const WorldPointerQuery& query) {
    RaycastHit hit;
    // A miss and a hit without a collider both give null, so the pointer is then over no object.
    if (!Physics::raycast(query.ray, hit, query.maxDistance, query.mask) || !hit.collider) return nullptr;
    return &hit.collider->gameObject();
}
} // namespace

void setUpEngineModules() {
    TypeRegistry::registerEngineTypes();
    registerPhysicsTypes();
    registerUiTypes();
    registerAnimationTypes();
    registerAudioTypes();
    registerRenderTypes();
    WorldPointer::setResolver(colliderUnderPointer);
}

void applyBuildSettings() {
    const nlohmann::json& physics = BuildSettings::get().physics();
    if (physics.is_null()) return;
    try {
        // fromJson runs before setDefaultSettings is entered, so when it throws LoadError the
        // previous defaults are still whole.
        PhysicsWorld::setDefaultSettings(PhysicsSettings::fromJson(physics, BuildSettings::fileName));
    } catch (const LoadError& e) {
        Log::errorf("build settings: ", e.what());
    }
}

} // namespace engine
