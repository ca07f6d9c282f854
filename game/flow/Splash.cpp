#include "game/flow/Splash.hpp"

#include "engine/core/Log.hpp"
#include "engine/loader/SceneManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/Utilities.hpp"

void Splash::reflect(engine::TypeBuilder<Splash>& t) {
    t.base<engine::Component>();
    t.field("loadSceneDelay", &Splash::loadSceneDelay);
    t.method("LoadMainMenuScene", &Splash::LoadMainMenuScene);
}

void Splash::start() { invoke("LoadMainMenuScene", loadSceneDelay); }

void Splash::LoadMainMenuScene() {
    if (!GameStateManager::Instance) {
        // A first scene without its state manager is broken content; still get the player to the menu.
        engine::Log::error("Splash: no GameStateManager registered; loading the main menu directly");
        engine::SceneManager::loadSceneAsync(Utilities::MAINMENU_SCENE_PATH);
        return;
    }
    GameStateManager::Instance->LoadSceneAsync(Utilities::MAINMENU_SCENE_PATH);
}
