#pragma once
// What the heads-up display and the in-game and result popups share: the click cue, the state changes
// (logged, not thrown, when a scene runs without the first scene's managers), the loading protocol and
// the run resets with the clock-needle counter that the gameplay controller owns.
#include <functional>

#include "engine/core/Object.hpp"
#include "game/audio/SoundClipName.hpp"
#include "game/flow/GameState.hpp"
#include "game/flow/StaticManager.hpp"

class PopupActions {
public:
    PopupActions() = delete;

    static void PlayCue(SoundClipName cue);
    static void ChangeGameState(GameState state);
    // The loading protocol: the target first, then LOADING.
    static void LoadThroughLoading(const char* scenePath);
    static void ResetRun(RunReset reset);
    static void SetTimeScale(float scale);

    // Shows the rewarded advertisement for a result popup (the caller has checked that one is ready). A
    // reward the SDK reports earned is paid once: through the popup's reward operation while the popup
    // lives, or, should the popup have gone while the advertisement covered it, as `coins` straight to the
    // balance. The displayed callback reaches a live popup only.
    template <class Popup>
    static void ShowRewardedFor(Popup& popup, void (Popup::*reward)(), void (Popup::*displayed)(),
                                int coins) {
        engine::Ref<Popup> self(&popup);
        ShowRewarded(
            [self, reward, coins] {
                if (Popup* live = self.get())
                    (live->*reward)();
                else
                    CreditRewardWithoutPopup(coins);
            },
            [self, displayed] {
                if (Popup* live = self.get()) (live->*displayed)();
            });
    }

private:
    static void ShowRewarded(std::function<void()> reward, std::function<void()> displayed);
    static void CreditRewardWithoutPopup(int coins);
};
