/*
 * Adds the hint panel and tutorial components to the type registry after setting up the engine
 * modules, once however often it is called.
 */
#include "game/mirror/GuidanceTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "engine/platform/EngineModules.hpp"
#include "game/mirror/HintManager.hpp"
#include "game/mirror/TutorialScript.hpp"

void registerGuidanceTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::setUpEngineModules();
        engine::TypeRegistry::add<HintManager>("HintManager");
        engine::TypeRegistry::add<TutorialScript>("TutorialScript");
    });
}
