/*
 * Adds the flow components to the type registry after the engine's own types; the once flag lets
 * any number of callers ask for it.
 */
#include "game/flow/FlowTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/Splash.hpp"

void registerFlowTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry::registerEngineTypes();
        engine::TypeRegistry::add<GameStateManager>("GameStateManager");
        engine::TypeRegistry::add<Splash>("Splash");
    });
}
