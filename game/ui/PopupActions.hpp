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

    // Shows the rewarded advertisement for a result popup (the caller has checked that one is ready). Its
    // callbacks reach the popup only while it is alive: the advertisement may outlive it (the back key),
    // and a reward for a popup that has gone pays nothing.
    template <class Popup>
    static void ShowRewardedFor(Popup& popup, void (Popup::*reward)(), void (Popup::*displayed)()) {
        engine::Ref<Popup> self(&popup);
        ShowRewarded([self, reward] { if (self) (self.get()->*reward)(); },
                            [self, displayed] { if (self) (self.get()->*displayed)(); });
    }

private:
    static void ShowRewarded(std::function<void()> reward, std::function<void()> displayed);
};
