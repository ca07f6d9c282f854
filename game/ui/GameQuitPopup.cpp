/*
 * Handles the quit popup's buttons by event name: the click cue plays first, and a name other than
 * "Quit" or "Resume" does nothing more.
 */
#include "game/ui/GameQuitPopup.hpp"

#include "engine/platform/Application.hpp"
#include "game/ui/PopupActions.hpp"

void GameQuitPopup::reflect(engine::TypeBuilder<GameQuitPopup>& t) {
    t.base<PopupBase>();
    t.method("OnButtonPressEvent", &GameQuitPopup::OnButtonPressEvent);
}

void GameQuitPopup::OnButtonPressEvent(const std::string& btnEvent) {
    PopupActions::PlayCue(SoundClipName::BUTTON_CLICK);
    if (btnEvent == "Quit")
        engine::Application::quit();
    else if (btnEvent == "Resume")
        OnBackButtonPressed();
}
