/*
 * Turns the display's button events into game state changes and registers the display with the
 * menu manager. Registration takes two steps: awake claims the static reference if it is free, and
 * start passes on only the display that holds it. Showing and hiding work through the canvas
 * group, so the object itself stays active.
 */
#include "game/ui/HUD.hpp"

#include "engine/core/Statics.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/services/AdmobAdManager.hpp"
#include "game/services/GAHandler.hpp"
#include "game/ui/MenusManager.hpp"
#include "game/ui/PopupActions.hpp"

namespace {
const engine::StaticReset hudReset("game.HUD", [] { HUD::resetToLaunchDefaults(); });
} // namespace

void HUD::resetToLaunchDefaults() { _instance = nullptr; }

void HUD::reflect(engine::TypeBuilder<HUD>& t) {
    t.base<engine::Component>();
    t.field("coinsTxt", &HUD::coinsTxt);
    t.field("_canvasGroup", &HUD::_canvasGroup);
    t.field("objectiveObj", &HUD::objectiveObj);
    t.field("objectivesText", &HUD::objectivesText);
    t.method("OnButtonClicked", &HUD::OnButtonClicked);
    t.method("UpdateUI", &HUD::UpdateUI);
    t.method("ShowObjective", &HUD::ShowObjective);
    t.method("disableHUD", &HUD::disableHUD);
}

void HUD::awake() {
    if (!_instance) _instance = this;
}

void HUD::start() {
    // A display that lost the claim in awake stops here and cannot replace the registered one in
    // the menu manager.
    if (_instance == this && MenusManager::Instance) MenusManager::Instance->gameplayHud = this;
}

void HUD::OnButtonClicked(const std::string& btnEvent) {
    // Played before the event is examined, so a pause refused below, or an unknown event, still
    // clicks.
    PopupActions::PlayCue(SoundClipName::BUTTON_CLICK);
    if (btnEvent == "Pause") {
        // A run that is ending cannot be paused: its result popup is on the way.
        if (Gameplay::RunHasEnded()) return;
        // Requested now because the ad manager shows an interstitial when the game leaves the
        // pause for the loading screen, which gives the ad the length of the pause to load.
        if (AdmobAdManager::Instance) AdmobAdManager::Instance->LoadInterstitial();
        GAHandler::LogDesignEvent("Gameplay:PauseTap");
        PopupActions::ChangeGameState(GameState::PAUSED);
        PopupActions::SetTimeScale(0.0f);
    } else if (btnEvent == "IAP_Store") {
        PopupActions::ChangeGameState(GameState::IAP_STORE);
    }
}

void HUD::UpdateUI() {}

void HUD::ShowObjective(const std::string& txt) {
    if (objectiveObj) objectiveObj->setActive(true);
    if (objectivesText) objectivesText->setText(txt);
}

void HUD::setShown(bool shown) {
    if (!_canvasGroup) return;
    // The three values change together: alpha alone would leave an invisible display that still
    // takes touches.
    _canvasGroup->alpha = shown ? 1.0f : 0.0f;
    _canvasGroup->interactable = shown;
    _canvasGroup->blocksRaycasts = shown;
}

void HUD::disableHUD() {
    if (!_canvasGroup) return;
    _canvasGroup->alpha = 0.0f;
    _canvasGroup->interactable = false;
}
