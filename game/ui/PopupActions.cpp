/*
 * Carries out the popups' shared actions through the manager singletons, testing that each exists
 * before using it.
 */
#include "game/ui/PopupActions.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/scene/Time.hpp"
#include "game/audio/SoundsManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/AdmobAdManager.hpp"

void PopupActions::PlayCue(SoundClipName cue) {
    if (SoundsManager::Instance) SoundsManager::Instance->PlaySound(cue);
}

void PopupActions::ChangeGameState(GameState state) {
    if (!GameStateManager::Instance) {
        engine::Log::errorf("no GameStateManager registered; cannot enter ", toString(state));
        return;
    }
    GameStateManager::Instance->ChangeGameState(state);
}

void PopupActions::LoadThroughLoading(const char* scenePath) {
    // The path is stored even when no GameStateManager exists; ChangeGameState then just logs the
    // error.
    Utilities::nextSceneToLoadPath = scenePath;
    ChangeGameState(GameState::LOADING);
}

void PopupActions::ResetRun(RunReset reset) {
    // The call in the condition performs the reset for either outcome; its result decides only
    // whether the needle counter also returns to 0.
    if (StaticManager::ApplyRunReset(reset).needlePosToZero) Gameplay::needlePos = 0;
}

void PopupActions::SetTimeScale(float scale) { engine::Time::setTimeScale(scale); }

void PopupActions::ShowRewarded(std::function<void()> reward, std::function<void()> displayed) {
    // Without an ad manager neither callback runs, so no reward is paid.
    if (AdmobAdManager* ads = AdmobAdManager::Instance.get()) ads->ShowRewardedVideo(std::move(reward), std::move(displayed));
}

void PopupActions::CreditRewardWithoutPopup(int coins) {
    engine::Log::info("a rewarded advertisement earned " + std::to_string(coins) +
                      " coins after its popup had gone");
    Utilities::AddCoins(coins);
}
