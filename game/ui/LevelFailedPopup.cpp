/*
 * Handles the popup of a failed run. Button events arrive by name, and each way out may show an
 * interstitial, then resets the run and asks for the next scene. The coin offer branches on
 * whether a rewarded advertisement is ready; its two callbacks mark it as displayed and add the
 * coins. That mark is kept in the popup, where ShowIad reads it.
 */
#include "game/ui/LevelFailedPopup.hpp"

#include <string>

#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/AdmobAdManager.hpp"
#include "game/services/GAHandler.hpp"
#include "game/ui/MenusManager.hpp"
#include "game/ui/PopupActions.hpp"

void LevelFailedPopup::reflect(engine::TypeBuilder<LevelFailedPopup>& t) {
    t.base<PopupBase>();
    t.field("coinsTxt", &LevelFailedPopup::coinsTxt);
    t.method("OnButtonPressed", &LevelFailedPopup::OnButtonPressed);
    t.method("RewardUser", &LevelFailedPopup::RewardUser);
    t.method("OnRewardedAdDisplayed", &LevelFailedPopup::OnRewardedAdDisplayed);
}

void LevelFailedPopup::start() {
    GAHandler::LogDesignEvent("LevelFail:Show");
    PopupActions::PlayCue(SoundClipName::LEVEL_FAILED);
    UpdateUI();
}

void LevelFailedPopup::UpdateUI() {
    if (coinsTxt) coinsTxt->setText(std::to_string(PreferenceHandler::coins()));
}

void LevelFailedPopup::OnButtonPressed(const std::string& btnEvent) {
    PopupActions::PlayCue(SoundClipName::BUTTON_CLICK);
    if (btnEvent == "Restart") {
        // The interstitial is requested before the run is reset and before loading is asked for;
        // the other exits keep the same order.
        ShowIad();
        GAHandler::LogDesignEvent("LevelFail:Retry");
        ResetData();
        PopupActions::LoadThroughLoading(Utilities::GAMEPLAY_SCENE_PATH);
    } else if (btnEvent == "Home") {
        ShowIad();
        GAHandler::LogDesignEvent("LevelFail:Home");
        ResetData();
        PopupActions::LoadThroughLoading(Utilities::MAINMENU_SCENE_PATH);
    } else if (btnEvent == "Next") {
        // Leads to the same scene as Restart, without an analytics event of its own; the selected
        // level is not advanced here.
        ShowIad();
        ResetData();
        PopupActions::LoadThroughLoading(Utilities::GAMEPLAY_SCENE_PATH);
    } else if (btnEvent == "GetCoins") {
        GetCoins();
    } else if (btnEvent == "IAP_Store") {
        GAHandler::LogDesignEvent("LevelFail:Store:Tap");
        PopupActions::ChangeGameState(GameState::IAP_STORE);
    }
}

void LevelFailedPopup::GetCoins() {
    AdmobAdManager* ads = AdmobAdManager::Instance.get();
    if (ads && ads->IsRewardedAdReady()) {
        GAHandler::LogDesignEvent("LevelFail:1000Coins:OnAdAvailable");
        // The coins are added in RewardUser, passed here as a callback, and not by this method.
        PopupActions::ShowRewardedFor(*this, &LevelFailedPopup::RewardUser,
                                      &LevelFailedPopup::OnRewardedAdDisplayed, RewardCoins);
        return;
    }
    GAHandler::LogDesignEvent("LevelFail:1000Coins:OnAdNotAvailable");
    // No advertisement is ready, so nothing is paid; loading one now gives a later tap a chance.
    if (ads) ads->LoadRewardedVideo();
}

// A player who has just watched a rewarded advertisement is not shown another one on the way out.
void LevelFailedPopup::ShowIad() {
    AdmobAdManager* ads = AdmobAdManager::Instance.get();
    // If any of the three conditions fails, the exit simply carries on without an interstitial.
    if (ads && ads->IsInterstitialAdReady() && !isRadShown) ads->ShowInterstitial();
}

void LevelFailedPopup::ResetData() { PopupActions::ResetRun(RunReset::LevelFailedPopupResetData); }

void LevelFailedPopup::OnRewardedAdDisplayed() {
    // Nothing in this popup clears the flag, so one rewarded advertisement holds back the
    // interstitial for whichever exit is taken later.
    isRadShown = true;
    GAHandler::LogDesignEvent("LevelFail:1000Coins:OnAdDisplayed");
}

void LevelFailedPopup::RewardUser() {
    GAHandler::LogDesignEvent("LevelFail:1000Coins:OnAdDisplayed");
    GAHandler::LogDesignEvent("LevelFail:1000Coins:RewardUser");
    // A flat amount whatever the level: a balance of 250 becomes 1250. It is added before the
    // refreshes below, since UpdateUI reads the stored balance.
    Utilities::AddCoins(RewardCoins);
    if (MenusManager::Instance) MenusManager::Instance->CallUpdateUI();
    UpdateUI();
}
