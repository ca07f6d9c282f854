/*
 * Registers the effect types by name once per process, after setting up the engine modules;
 * concurrent callers wait until the first has finished.
 */
#include "game/effects/EffectsTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "engine/platform/EngineModules.hpp"
#include "game/effects/ConstantBufferVariable.hpp"
#include "game/effects/DemoClass.hpp"

void registerEffectsTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::setUpEngineModules();
        engine::TypeRegistry::add<DemoClass>("DemoClass");
        engine::TypeRegistry::add<ConstantBufferVariable>("ConstantBufferVariable");
    });
}
