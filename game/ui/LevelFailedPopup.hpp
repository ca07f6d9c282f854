#pragma once
// The popup of LEVEL_FAILED: offers 1000 coins for a rewarded advertisement and leaves through the
// loading protocol, retrying the same puzzle step. It shows an interstitial of its own on the way out
// unless the player has watched a rewarded advertisement from it.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/PopupBase.hpp"

class LevelFailedPopup : public PopupBase {
public:
    static constexpr int RewardCoins = 1000;

    engine::Ref<engine::Text> coinsTxt;

    void start() override;

    void OnButtonPressed(const std::string& btnEvent);
    void ShowIad();
    void ResetData();
    void OnRewardedAdDisplayed();
    void RewardUser();
    void UpdateUI() override;

    // Whether a rewarded advertisement from this popup has been displayed to its end.
    bool radShown() const { return isRadShown; }

    static void reflect(engine::TypeBuilder<LevelFailedPopup>& t);

private:
    void GetCoins();

    bool isRadShown = false;
};
