/*
 * Pays the completion reward when the popup starts, shows the balance, and routes each button by
 * its event string. Restart, Home and Next adjust the run's state and then hand a scene path to
 * the loading protocol. GetCoins asks for a rewarded advertisement, whose callback RewardUser pays
 * the multiplied amount and refreshes the counters. The static completionPaidBy is shared between
 * popups of this class, so a second popup for the same run shows the reward without paying.
 */
#include "game/ui/LevelCompletePopup.hpp"

#include <string>

#include "engine/core/Statics.hpp"
#include "engine/data/Translation.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/AdmobAdManager.hpp"
#include "game/services/GAHandler.hpp"
#include "game/ui/MenusManager.hpp"
#include "game/ui/PopupActions.hpp"

namespace {
// "+" and the amount; appended rather than concatenated, which GCC 12 misreads as an overlapping copy.
std::string rewardText(int coins) {
    // An amount of 50 gives "+50".
    std::string text = "+";
    text += std::to_string(coins);
    return text;
}

const engine::StaticReset levelCompleteReset("game.LevelCompletePopup",
                                             [] { LevelCompletePopup::resetToLaunchDefaults(); });
} // namespace

// Without this a reference from an earlier launch could make PayCompletionOnce skip the first
// reward of the next one.
void LevelCompletePopup::resetToLaunchDefaults() {
    completionPaidBy = nullptr;
}

void LevelCompletePopup::reflect(engine::TypeBuilder<LevelCompletePopup>& t) {
    t.base<PopupBase>();
    t.field("coinsTxt", &LevelCompletePopup::coinsTxt);
    t.field("coinsRewardText", &LevelCompletePopup::coinsRewardText);
    t.field("rAdRewardText", &LevelCompletePopup::rAdRewardText);
    t.field("rewardCoinsObject", &LevelCompletePopup::rewardCoinsObject);
    t.method("OnButtonPressed", &LevelCompletePopup::OnButtonPressed);
    t.method("ShowNextButton", &LevelCompletePopup::ShowNextButton);
    t.method("RewardUser", &LevelCompletePopup::RewardUser);
    t.method("OnRewardedAdDisplayed", &LevelCompletePopup::OnRewardedAdDisplayed);
}

// Payment comes before UpdateUI so that the balance shown already includes it. With a level payout
// of 100, the reward text reads "+100" and the offer fills {0} with 500.
void LevelCompletePopup::start() {
    GAHandler::LogDesignEvent("LevelComplete:Show");
    PayCompletionOnce();
    if (coinsRewardText) coinsRewardText->setText(rewardText(Utilities::coinsOnLevelComplete));
    if (rAdRewardText)
        rAdRewardText->setText(engine::playerText("GET {0}\nCOINS"),
                               {std::to_string(RewardMultiplier * Utilities::coinsOnLevelComplete)});
    PopupActions::PlayCue(SoundClipName::LEVEL_COMPLETE);
    UpdateUI();
    // The string has to match the method name registered in reflect, because invoke finds the
    // method by name.
    invoke("ShowNextButton", Utilities::ShowNextButtonAfterDelay);
}

// The reference doubles as the paid flag: while the popup that paid still exists, another one
// returns here. Once that popup is gone the reference reads null and the next completion pays
// again.
void LevelCompletePopup::PayCompletionOnce() {
    if (completionPaidBy) return;
    completionPaidBy = this;
    Utilities::AddCoins(Utilities::coinsOnLevelComplete);
}

void LevelCompletePopup::UpdateUI() {
    if (coinsTxt) coinsTxt->setText(std::to_string(PreferenceHandler::coins()));
}

void LevelCompletePopup::OnButtonPressed(const std::string& btnEvent) {
    PopupActions::PlayCue(SoundClipName::BUTTON_CLICK);
    if (btnEvent == "Restart") {
        ResetData();
        GAHandler::LogDesignEvent("LevelComplete:Restart");
        PopupActions::LoadThroughLoading(Utilities::GAMEPLAY_SCENE_PATH);
    } else if (btnEvent == "Home") {
        ResetData();
        PopupActions::SetTimeScale(1.0f);
        GAHandler::LogDesignEvent("LevelComplete:Home");
        PopupActions::LoadThroughLoading(Utilities::MAINMENU_SCENE_PATH);
    } else if (btnEvent == "Next") {
        // The increment happens inside the test, so leaving the last level gives TOTAL_LEVELS + 1,
        // which wraps to 1.
        if (++Utilities::currentSelectedLevel > Utilities::TOTAL_LEVELS) Utilities::currentSelectedLevel = 1;
        // The next run starts at the clock again (the ending has put the step back to 0), and the clock
        // completes only when the count of needles in place reaches two: left at two from this run, it
        // would pass two and the clock would never complete. Continue clears it for the same reason.
        Gameplay::needlePos = 0;
        GAHandler::LogDesignEvent("LevelComplete:Next");
        PopupActions::LoadThroughLoading(Utilities::GAMEPLAY_SCENE_PATH);
    } else if (btnEvent == "GetCoins") {
        GetCoins();
    } else if (btnEvent == "IAP_Store") {
        GAHandler::LogDesignEvent("LevelComplete:Store:Tap");
        PopupActions::ChangeGameState(GameState::IAP_STORE);
    }
}

// Nothing is paid here; coins arrive only through RewardUser. When no advertisement is ready, the
// tap just requests one, so a later tap can succeed.
void LevelCompletePopup::GetCoins() {
    GAHandler::LogDesignEvent("LevelComplete:5xReward:Tap");
    AdmobAdManager* ads = AdmobAdManager::Instance.get();
    if (ads && ads->IsRewardedAdReady()) {
        GAHandler::LogDesignEvent("LevelComplete:2xReward:OnAdAvailable");
        // The amount passed is the same product that RewardUser adds; change both together, or the
        // two will disagree.
        PopupActions::ShowRewardedFor(*this, &LevelCompletePopup::RewardUser,
                                      &LevelCompletePopup::OnRewardedAdDisplayed,
                                      RewardMultiplier * Utilities::coinsOnLevelComplete);
        return;
    }
    GAHandler::LogDesignEvent("LevelComplete:2xReward:OnAdNotAvailable");
    if (ads) ads->LoadRewardedVideo();
}

void LevelCompletePopup::ResetData() { PopupActions::ResetRun(RunReset::LevelCompletePopupResetData); }

void LevelCompletePopup::OnRewardedAdDisplayed() { GAHandler::LogDesignEvent("LevelComplete:5xReward:OnAdDisplayed"); }

// Runs once for each reward granted, and has no guard against repeats because the offer may be
// taken several times. Only the element's height changes; its x is kept.
void LevelCompletePopup::RewardUser() {
    if (rewardCoinsObject) {
        engine::Vector2 at = rewardCoinsObject->anchoredPosition();
        rewardCoinsObject->setAnchoredPosition({at.x, RewardCoinsY});
    }
    GAHandler::LogDesignEvent("LevelComplete:5xReward:RewardUser");
    Utilities::AddCoins(RewardMultiplier * Utilities::coinsOnLevelComplete);
    // The base amount again: the offer's text keeps saying what the level paid.
    if (coinsRewardText) coinsRewardText->setText(rewardText(Utilities::coinsOnLevelComplete));
    // The manager refreshes the other counters too. The direct UpdateUI call after it keeps this
    // popup right even when no manager is registered or another popup is the current one.
    if (MenusManager::Instance) MenusManager::Instance->CallUpdateUI();
    UpdateUI();
    ShowNextButton();
}

// Reached in two ways: by the delayed call from start, and directly from RewardUser.
void LevelCompletePopup::ShowNextButton() { PopupActions::PlayCue(SoundClipName::COINS); }
