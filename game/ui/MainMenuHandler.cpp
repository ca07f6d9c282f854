/*
 * Handles the main menu's buttons and prepares the session on start. The screen registers itself
 * with the menu manager, takes the selected level from the saved progress, and schedules the
 * advertisement loads. Buttons listed in StateButtons only log an event and change the state,
 * while Play and Continue also set the scene path for the loading popup and differ in how much of
 * the run they reset.
 */
#include "game/ui/MainMenuHandler.hpp"

#include "game/audio/AudioManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/AdmobAdManager.hpp"
#include "game/services/GAHandler.hpp"
#include "game/ui/MenusManager.hpp"

namespace {

// Past this progress the saved step no longer names a level of the selection.
constexpr int LevelSelectionLimit = 30;

// One row ties a button's event string to the design event it logs and the state it enters, so a
// plain state button needs only a new row.
struct MenuButton {
    const char* btnEvent;
    const char* designEvent;
    GameState state;
};

// The buttons that only change the state; "Play" and "Continue" start the loading protocol instead.
constexpr MenuButton StateButtons[] = {
    {"Settings", "MainMenu:Settings:Tap", GameState::SETTINGS},
    {"IAP_Store", "MainMenu:Store:Tap", GameState::IAP_STORE},
    {"Customization", "MainMenu:Customization:Tap", GameState::CUSTOMIZATION},
    {"ExitGame", "MainMenu:ExitGame:Tap", GameState::GAME_QUIT},
    {"LevelScreen", "MainMenu:LevelScreen:Tap", GameState::LEVEL_SELECTION},
};

// Without a registered state manager the tap changes nothing.
void changeState(GameState state) {
    if (GameStateManager::Instance) GameStateManager::Instance->ChangeGameState(state);
}

void resetNeedlePos() { Gameplay::needlePos = 0; }

} // namespace

void MainMenuHandler::reflect(engine::TypeBuilder<MainMenuHandler>& t) {
    t.base<engine::Component>();
    t.method("OnButtonPressed", &MainMenuHandler::OnButtonPressed);
    t.method("UpdateUI", &MainMenuHandler::UpdateUI);
    t.method("ResetData", &MainMenuHandler::ResetData);
    t.method("LoadIad", &MainMenuHandler::LoadIad);
    t.method("LoadRad", &MainMenuHandler::LoadRad);
}

void MainMenuHandler::start() {
    if (MenusManager::Instance) MenusManager::Instance->mainMenu = this;
    int puzzle = PreferenceHandler::currentPuzzle();
    // Progress 29 selects level 29; progress 30 or more selects level 1.
    Utilities::currentSelectedLevel = puzzle < LevelSelectionLimit ? puzzle : 1;
    invoke("LoadIad", LoadIadDelay);
    invoke("LoadRad", LoadRadDelay);
}

void MainMenuHandler::onDisable() {
    // Clears the registration only if it is still this menu's own, so a menu that registered in
    // the meantime is kept.
    if (MenusManager::Instance && MenusManager::Instance->mainMenu.get() == this) MenusManager::Instance->mainMenu = nullptr;
}

void MainMenuHandler::LoadIad() {
    if (AdmobAdManager::Instance) AdmobAdManager::Instance->LoadInterstitial();
}

void MainMenuHandler::LoadRad() {
    if (AdmobAdManager::Instance) AdmobAdManager::Instance->LoadRewardedVideo();
}

void MainMenuHandler::UpdateUI() {}

void MainMenuHandler::OnButtonPressed(std::string btnEvent) {
    if (AudioManager::instance) AudioManager::instance->Play("ButtonClick", false);
    if (btnEvent == "Play") {
        GAHandler::LogDesignEvent("MainMenu:NewGameButtonTap");
        // The reset follows the state change within the same call. The loading popup waits
        // StartDelay before it loads the scene, so the gameplay scene starts from the reset
        // values.
        StartGameplayLoading();
        ResetData();
        return;
    }
    if (btnEvent == "Continue") {
        GAHandler::LogDesignEvent("MainMenu:ContinueButtonTap");
        // Unlike Play, this applies no run reset, so only the needle count goes back to 0.
        StartGameplayLoading();
        resetNeedlePos();
        return;
    }
    for (const MenuButton& button : StateButtons) {
        // Compares the text, not the pointers, since btnEvent is a std::string. An event without a
        // row falls out of the loop.
        if (btnEvent != button.btnEvent) continue;
        GAHandler::LogDesignEvent(button.designEvent);
        changeState(button.state);
        return;
    }
}

void MainMenuHandler::StartGameplayLoading() {
    // Set before the state change, so that whatever reacts to LOADING finds the right target.
    Utilities::nextSceneToLoadPath = Utilities::GAMEPLAY_SCENE_PATH;
    changeState(GameState::LOADING);
}

void MainMenuHandler::ResetData() {
    // ApplyRunReset reports the needle reset as an effect instead of leaving it out silently; the
    // caller has to carry it out.
    RunResetEffects effects = StaticManager::ApplyRunReset(RunReset::MainMenuResetData);
    if (effects.needlePosToZero) resetNeedlePos();
}
