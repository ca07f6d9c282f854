#pragma once
// The popup of SETTINGS: the sound and music switches, the store rating link, the consent withdrawal
// and close. The switches act on the named sounds and the background music at once; the state-music
// sources only see the new settings at the next launch.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "game/ui/PopupBase.hpp"

class SettingsPopup : public PopupBase {
public:
    // Shown exactly while the setting is on.
    engine::Ref<engine::GameObject> onSound;
    engine::Ref<engine::GameObject> OnMusic;
    // Kept so the layout can name them; nothing reads them.
    engine::Ref<engine::Image> musicImage;
    engine::Ref<engine::Image> soundImage;

    void start() override;

    void OnButtonClick(const std::string& btnEvent);
    void UpdateUI() override;

    static void reflect(engine::TypeBuilder<SettingsPopup>& t);

private:
    void ToggleSound();
    void ToggleMusic();
    void OpenRateUs();
    void WithdrawConsent();
};
