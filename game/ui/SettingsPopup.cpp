/*
 * Turns button events and slider moves into stored preferences and applies them to what is playing
 * or on screen. PreferenceHandler holds the settings and the popup keeps no copy: each switch
 * writes the preference, has UpdateUI redraw from it, then acts on the value read back. Buttons
 * arrive by name through OnButtonClick, while the sliders call their handlers directly for as long
 * as the popup is enabled.
 */
#include "game/ui/SettingsPopup.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/scene/World.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/GAHandler.hpp"
#include "game/services/GDPRHandler.hpp"
#include "game/ui/PictureBrightness.hpp"
#include "game/ui/PopupActions.hpp"
#include "game/ui/Subtitles.hpp"

void SettingsPopup::reflect(engine::TypeBuilder<SettingsPopup>& t) {
    t.base<PopupBase>();
    t.field("onSound", &SettingsPopup::onSound);
    t.field("OnMusic", &SettingsPopup::OnMusic);
    t.field("onSubtitles", &SettingsPopup::onSubtitles);
    t.field("brightnessSlider", &SettingsPopup::brightnessSlider);
    t.field("lookSpeedSlider", &SettingsPopup::lookSpeedSlider);
    t.field("musicImage", &SettingsPopup::musicImage);
    t.field("soundImage", &SettingsPopup::soundImage);
    t.method("OnButtonClick", &SettingsPopup::OnButtonClick);
}

void SettingsPopup::start() {
    UpdateUI();
    GAHandler::LogDesignEvent("MainMenu:Settings:Show");
}

void SettingsPopup::onEnable() {
    // Each add here is matched by a remove in onDisable; otherwise enabling the popup again would
    // add the handler on top of the old one.
    if (brightnessSlider) brightnessSlider->valueChanged.add(this, &SettingsPopup::OnBrightnessChanged);
    if (lookSpeedSlider) lookSpeedSlider->valueChanged.add(this, &SettingsPopup::OnLookSpeedChanged);
}

void SettingsPopup::onDisable() {
    if (brightnessSlider) brightnessSlider->valueChanged.remove(this, &SettingsPopup::OnBrightnessChanged);
    if (lookSpeedSlider) lookSpeedSlider->valueChanged.remove(this, &SettingsPopup::OnLookSpeedChanged);
}

void SettingsPopup::UpdateUI() {
    if (onSound) onSound->setActive(PreferenceHandler::IsSoundOn());
    if (OnMusic) OnMusic->setActive(PreferenceHandler::IsMusicOn());
    if (onSubtitles) onSubtitles->setActive(PreferenceHandler::subtitlesOn());
    // Shown without notifying, so opening the popup writes nothing.
    if (brightnessSlider) brightnessSlider->setValueWithoutNotify(PreferenceHandler::brightness());
    if (lookSpeedSlider) lookSpeedSlider->setValueWithoutNotify(PreferenceHandler::lookSpeed());
}

// Names are matched exactly, case included: "sound" toggles the sound, while "Sound" falls through
// to the last branch and does nothing.
void SettingsPopup::OnButtonClick(const std::string& btnEvent) {
    if (btnEvent == "sound") {
        ToggleSound();
    } else if (btnEvent == "music") {
        ToggleMusic();
    } else if (btnEvent == "subtitles") {
        ToggleSubtitles();
    } else if (btnEvent == "accessibility") {
        GAHandler::LogDesignEvent("MainMenu:Settings:AccessibilityTap");
        OpenAccessibility();
    } else if (btnEvent == "rateus") {
        GAHandler::LogDesignEvent("MainMenu:Settings:RateUsTap");
        OpenRateUs();
    } else if (btnEvent == "close") {
        GAHandler::LogDesignEvent("MainMenu:Settings:Close");
        // The close button takes the same route as the back operation, so both leave the popup in
        // the same way.
        OnBackButtonPressed();
    } else if (btnEvent == "withdrawConsent") {
        GAHandler::LogDesignEvent("MainMenu:Settings:WithdrawConsent");
        WithdrawConsent();
    } else {
        return; // not one of ours: not even a click
    }
    // After the action, so that turning sound off already silences this click.
    if (AudioManager::instance) AudioManager::instance->Play("ButtonClick", false);
}

void SettingsPopup::ToggleSound() {
    // With an argument the call stores, without one it reads: a stored true is read, inverted and
    // written back as false.
    PreferenceHandler::IsSoundOn(!PreferenceHandler::IsSoundOn());
    UpdateUI();
    // The preference is already stored and shown by now, so the switch still counts when there is
    // no AudioManager.
    if (!AudioManager::instance) return;
    if (PreferenceHandler::IsSoundOn())
        AudioManager::instance->PlayAllSounds();
    else
        AudioManager::instance->StopAllSounds();
}

void SettingsPopup::ToggleMusic() {
    PreferenceHandler::IsMusicOn(!PreferenceHandler::IsMusicOn());
    UpdateUI();
    // The music source is enabled or disabled by the new value, apart from the sounds that
    // ToggleSound starts and stops.
    if (AudioManager::instance && AudioManager::instance->BGM)
        AudioManager::instance->BGM->setEnabled(PreferenceHandler::IsMusicOn());
}

void SettingsPopup::ToggleSubtitles() {
    PreferenceHandler::subtitlesOn(!PreferenceHandler::subtitlesOn());
    UpdateUI();
    // Show tests the preference only when a line begins, so a line already up would otherwise stay
    // until its time ran out.
    if (!PreferenceHandler::subtitlesOn() && Subtitles::Instance) Subtitles::Instance->Hide();
}

void SettingsPopup::OnBrightnessChanged(float value) {
    // Stored first, because Apply reads the preference and takes no value. Moving the slider to
    // 0.25 gives a factor of 2^-0.5, about 0.71, on the ambient and baked light.
    PreferenceHandler::brightness(value);
    PictureBrightness::ApplyToAll();
}

void SettingsPopup::OnLookSpeedChanged(float value) { PreferenceHandler::lookSpeed(value); }

// The accessibility popup in this one's place: its back step returns to SETTINGS, where the menus open
// this popup again (as the pause popup does for the settings).
void SettingsPopup::OpenAccessibility() {
    // When no GameStateManager exists the state change is merely logged, and the popup is still
    // removed.
    PopupActions::ChangeGameState(GameState::ACCESSIBILITY);
    world().destroy(&gameObject());
}

// openURL refuses and logs anything that is not a web or store address (a broken listing setting).
void SettingsPopup::OpenRateUs() { engine::Application::openURL(Utilities::RateUsURL()); }

void SettingsPopup::WithdrawConsent() {
    if (GDPRHandler::Instance)
        GDPRHandler::Instance->ShowConsentWithdrawPopup();
    else
        engine::Log::warning("SettingsPopup: no GDPRHandler registered; nothing to withdraw consent from");
}
