#pragma once
// The popup of SETTINGS: the sound, music and subtitle switches, the brightness and look-speed sliders,
// the way to the accessibility switches, the store rating link, the consent withdrawal and close. The sound and music switches act on the named
// sounds and the background music at once; the state-music sources only see the new settings at the next
// launch. The sliders store their preference as they move, and the picture follows at once.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "game/ui/PopupBase.hpp"

class SettingsPopup : public PopupBase {
public:
    // Shown exactly while the setting is on.
    engine::Ref<engine::GameObject> onSound;
    engine::Ref<engine::GameObject> OnMusic;
    engine::Ref<engine::GameObject> onSubtitles;
    // 0..1 (brightness), and the look speed factor between its limits.
    engine::Ref<engine::Slider> brightnessSlider;
    engine::Ref<engine::Slider> lookSpeedSlider;
    // Kept so the layout can name them; nothing reads them.
    engine::Ref<engine::Image> musicImage;
    engine::Ref<engine::Image> soundImage;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    void OnButtonClick(const std::string& btnEvent);
    void UpdateUI() override;

    static void reflect(engine::TypeBuilder<SettingsPopup>& t);

private:
    void ToggleSound();
    void ToggleMusic();
    void ToggleSubtitles();
    void OnBrightnessChanged(float value);
    void OnLookSpeedChanged(float value);
    void OpenAccessibility();
    void OpenRateUs();
    void WithdrawConsent();
};
