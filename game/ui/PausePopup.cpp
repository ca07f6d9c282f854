/*
 * Handles the buttons of the paused run. Resume, Restart and Home restore the time scale before
 * leaving, while Settings leaves it alone and replaces this popup with the settings. Resume and
 * the back key end in the same back operation.
 */
#include "game/ui/PausePopup.hpp"

#include "engine/scene/World.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/AdmobAdManager.hpp"
#include "game/services/GAHandler.hpp"
#include "game/ui/PopupActions.hpp"

void PausePopup::reflect(engine::TypeBuilder<PausePopup>& t) {
    t.base<PopupBase>();
    t.method("OnButtonPressed", &PausePopup::OnButtonPressed);
    t.method("ResetData", &PausePopup::ResetData);
}

void PausePopup::start() {
    if (AdmobAdManager::Instance) AdmobAdManager::Instance->LoadInterstitial();
}

void PausePopup::OnButtonPressed(const std::string& btnEvent) {
    PopupActions::PlayCue(SoundClipName::BUTTON_CLICK);
    if (btnEvent == "Resume") {
        PopupActions::SetTimeScale(1.0f);
        GAHandler::LogDesignEvent("Gameplay:Pause:ResumeTap");
        OnBackButtonPressed();
    } else if (btnEvent == "Restart") {
        PopupActions::SetTimeScale(1.0f);
        // The target scene and the reset both come before the change to LOADING, which opens the
        // popup that loads that scene.
        Utilities::nextSceneToLoadPath = Utilities::GAMEPLAY_SCENE_PATH;
        ResetData();
        GAHandler::LogDesignEvent("Gameplay:Pause:RestartTap");
        PopupActions::ChangeGameState(GameState::LOADING);
    } else if (btnEvent == "Settings") {
        GAHandler::LogDesignEvent("Gameplay:Pause:SettingsTap");
        OpenSettings();
    } else if (btnEvent == "Home") {
        PopupActions::SetTimeScale(1.0f);
        ResetData();
        GAHandler::LogDesignEvent("Gameplay:Pause:HomeTap");
        PopupActions::LoadThroughLoading(Utilities::MAINMENU_SCENE_PATH);
    }
}

// The settings popup over the paused run: this popup goes, its state stays under the settings, and the
// settings' back step returns to it, where the menus open it again. Time stays stopped throughout.
void PausePopup::OpenSettings() {
    // The state change opens the settings popup. This one is then destroyed directly, because its
    // back operation would restart time and step back.
    PopupActions::ChangeGameState(GameState::SETTINGS);
    world().destroy(&gameObject());
}

void PausePopup::ResetData() { PopupActions::ResetRun(RunReset::PausePopupResetData); }

// MenusManager calls this for the back key. Time is restored before the base class closes the
// popup.
void PausePopup::OnBackButtonPressed() {
    PopupActions::SetTimeScale(1.0f);
    PopupBase::OnBackButtonPressed();
}
