/*
 * Flips a stored preference for each switch, applies it, then redraws all three marks from the
 * preferences. The popup keeps no copy of the settings, so what it shows cannot drift from what is
 * stored.
 */
#include "game/ui/AccessibilityPopup.hpp"

#include "game/audio/AudioManager.hpp"
#include "game/flow/Haptics.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/services/GAHandler.hpp"
#include "game/ui/HandLayout.hpp"
#include "game/ui/Subtitles.hpp"

void AccessibilityPopup::reflect(engine::TypeBuilder<AccessibilityPopup>& t) {
    t.base<PopupBase>();
    t.field("onLeftHanded", &AccessibilityPopup::onLeftHanded);
    t.field("onLargeSubtitles", &AccessibilityPopup::onLargeSubtitles);
    t.field("onVibration", &AccessibilityPopup::onVibration);
    t.field("switchedOnVibration", &AccessibilityPopup::switchedOnVibration);
    t.method("OnButtonClick", &AccessibilityPopup::OnButtonClick);
}

void AccessibilityPopup::start() {
    UpdateUI();
    GAHandler::LogDesignEvent("MainMenu:Accessibility:Show");
}

void AccessibilityPopup::UpdateUI() {
    if (onLeftHanded) onLeftHanded->setActive(PreferenceHandler::leftHanded());
    if (onLargeSubtitles) onLargeSubtitles->setActive(PreferenceHandler::largeSubtitles());
    if (onVibration) onVibration->setActive(PreferenceHandler::vibrationOn());
}

void AccessibilityPopup::OnButtonClick(const std::string& btnEvent) {
    if (btnEvent == "leftHanded") {
        PreferenceHandler::leftHanded(!PreferenceHandler::leftHanded());
        // Must follow the store: each layout compares the preference with its own state and
        // mirrors only when they differ.
        HandLayout::ApplyToAll();
    } else if (btnEvent == "largeSubtitles") {
        PreferenceHandler::largeSubtitles(!PreferenceHandler::largeSubtitles());
        if (Subtitles::Instance) Subtitles::Instance->ApplySize();
    } else if (btnEvent == "vibration") {
        PreferenceHandler::vibrationOn(!PreferenceHandler::vibrationOn());
        // Called in both directions, so the silence when switching off comes from Haptics, not
        // from a test here.
        Haptics::Play(switchedOnVibration);
    } else if (btnEvent == "close") {
        GAHandler::LogDesignEvent("MainMenu:Accessibility:Close");
        // Closing still runs on to the refresh and the click sound below, so this object is used
        // after the back step.
        OnBackButtonPressed();
    } else {
        return; // not one of ours: not even a click
    }
    UpdateUI();
    if (AudioManager::instance) AudioManager::instance->Play("ButtonClick", false);
}
