#pragma once
// What the heads-up display and the in-game and result popups share: the click cue, the state changes
// (logged, not thrown, when a scene runs without the first scene's managers), the loading protocol and
// the run resets with the clock-needle counter that the gameplay controller owns.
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
};
