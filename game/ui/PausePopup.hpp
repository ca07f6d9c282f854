#pragma once
// The popup of PAUSED. Every way out sets the time scale back to 1 first: the loading routine and every
// delayed step of the game run on scaled time and would stand still otherwise. SETTINGS is not a way out:
// the settings open over the paused run and their back step returns here.
#include <string>

#include "engine/data/Reflection.hpp"
#include "game/ui/PopupBase.hpp"

class PausePopup : public PopupBase {
public:
    // Asks for an interstitial now, so that one is ready when the player leaves through LOADING.
    void start() override;

    void OnButtonPressed(const std::string& btnEvent);
    // Clears the run's world state but keeps the saved progress, so a restart replays the current step.
    void ResetData();
    void OpenSettings();
    // The back key resumes exactly as "Resume" does, without its design event.
    void OnBackButtonPressed() override;
    void UpdateUI() override {}

    static void reflect(engine::TypeBuilder<PausePopup>& t);
};
