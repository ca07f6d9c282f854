#pragma once
// The popup of LEVEL_COMPLETE: pays the completion reward as soon as it opens, offers five times that
// for a rewarded advertisement (any number of times while it is open), and leaves through the loading
// protocol. A new playthrough starts after "Restart" and "Home"; "Next" keeps the progress.
// A completed run is paid once: when the state below the store is announced again, the popup opened for it
// finds the first one of the run still on screen and shows the reward without paying it a second time.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/PopupBase.hpp"

class LevelCompletePopup : public PopupBase {
public:
    static constexpr int RewardMultiplier = 5;
    // Where the paid-out reward element rests, in anchored units.
    static constexpr float RewardCoinsY = 639.0f;

    engine::Ref<engine::Text> coinsTxt;
    engine::Ref<engine::Text> coinsRewardText;
    engine::Ref<engine::Text> rAdRewardText;
    engine::Ref<engine::RectTransform> rewardCoinsObject;

    void start() override;

    void OnButtonPressed(const std::string& btnEvent);
    void ResetData();
    void OnRewardedAdDisplayed();
    void RewardUser();
    // The coin cue once the reward is on screen.
    void ShowNextButton();
    void UpdateUI() override;

    static void reflect(engine::TypeBuilder<LevelCompletePopup>& t);
    static void resetToLaunchDefaults();

private:
    void GetCoins();
    void PayCompletionOnce();

    // The popup that paid the completion reward of the run on screen; null once it has gone with its scene
    // or through its back operation.
    static inline engine::Ref<LevelCompletePopup> completionPaidBy;
};
