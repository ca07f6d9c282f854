/*
 * Adds the menu's components and data types to the engine's type registry under their string
 * names, once per process.
 */
#include "game/ui/MenuTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "game/services/ConsentWithdrawPopup.hpp"
#include "game/services/Demo.hpp"
#include "game/services/GDPRHandler.hpp"
#include "game/services/GDPRPopup.hpp"
#include "game/ui/CoinsCounter.hpp"
#include "game/ui/LevelButtonHandler.hpp"
#include "game/ui/LevelSelectionPopup.hpp"
#include "game/ui/MainMenuHandler.hpp"
#include "game/ui/MenusManager.hpp"
#include "game/ui/PopupBase.hpp"

void registerMenuTypes() {
    // Concurrent callers wait until the first has finished, so on return the types are registered.
    // If registration throws, the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        // Engine types go in first: MenusManager and PopupBase, for example, name
        // engine::Component as their base in reflect().
        engine::TypeRegistry::registerEngineTypes();
        // Not a component but the element type of MenusManager::menusData.
        engine::TypeRegistry::add<MenuData>("MenuData");
        engine::TypeRegistry::add<PopupBase>("PopupBase");
        engine::TypeRegistry::add<MenusManager>("MenusManager");
        engine::TypeRegistry::add<MainMenuHandler>("MainMenuHandler");
        engine::TypeRegistry::add<LevelButtonHandler>("LevelButtonHandler");
        engine::TypeRegistry::add<LevelSelectionPopup>("LevelSelectionPopup");
        engine::TypeRegistry::add<CoinsCounter>("CoinsCounter");
        engine::TypeRegistry::add<GDPRHandler>("GDPRHandler");
        engine::TypeRegistry::add<GDPRPopup>("GDPRPopup");
        engine::TypeRegistry::add<ConsentWithdrawPopup>("ConsentWithdrawPopup");
        engine::TypeRegistry::add<Demo>("Demo");
    });
}
