/*
 * Registers the display, its popups and a few interface helpers by name in the engine's type
 * registry, once per process.
 */
#include "game/ui/HudTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "game/ui/CanvasGroupFade.hpp"
#include "game/ui/GameQuitPopup.hpp"
#include "game/ui/HUD.hpp"
#include "game/ui/LevelCompletePopup.hpp"
#include "game/ui/LevelFailedPopup.hpp"
#include "game/ui/LoadingPopup.hpp"
#include "game/ui/MenuTypes.hpp"
#include "game/ui/PausePopup.hpp"
#include "game/ui/PictureBrightness.hpp"
#include "game/ui/LanguageRow.hpp"
#include "game/ui/SettingsPopup.hpp"
#include "game/ui/Subtitles.hpp"

void registerHudTypes() {
    // Later calls return at once, and a call from another thread waits until the first has
    // finished, so every caller finds the types registered on return.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry::registerEngineTypes();
        registerMenuTypes(); // PopupBase, the base of every popup here
        // The name is given as text apart from the C++ type, so renaming a class here does not
        // change the name it is registered under.
        engine::TypeRegistry::add<HUD>("HUD");
        engine::TypeRegistry::add<PausePopup>("PausePopup");
        engine::TypeRegistry::add<SettingsPopup>("SettingsPopup");
        engine::TypeRegistry::add<LanguageRow>("LanguageRow");
        engine::TypeRegistry::add<GameQuitPopup>("GameQuitPopup");
        engine::TypeRegistry::add<LoadingPopup>("LoadingPopup");
        engine::TypeRegistry::add<LevelCompletePopup>("LevelCompletePopup");
        engine::TypeRegistry::add<LevelFailedPopup>("LevelFailedPopup");
        engine::TypeRegistry::add<CanvasGroupFade>("CanvasGroupFade");
        engine::TypeRegistry::add<Subtitles>("Subtitles");
        engine::TypeRegistry::add<PictureBrightness>("PictureBrightness");
    });
}
