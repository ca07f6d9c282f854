#pragma once
// The popup of ACCESSIBILITY, opened from the settings: the left-handed layout, large subtitles and
// vibration switches. Each is saved as it is switched and takes effect at once: the gameplay controls
// mirror under the paused run, the subtitle strip changes size, and switching vibration on gives one short
// buzz so the player feels what it does. Its back step returns to the settings, which open again.
#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/ui/PopupBase.hpp"

class AccessibilityPopup : public PopupBase {
public:
    // Shown exactly while the setting is on.
    engine::Ref<engine::GameObject> onLeftHanded;
    engine::Ref<engine::GameObject> onLargeSubtitles;
    engine::Ref<engine::GameObject> onVibration;
    // Felt once as vibration is switched on (switched off, nothing plays).
    std::vector<int> switchedOnVibration{40};

    void start() override;
    void OnButtonClick(const std::string& btnEvent);
    void UpdateUI() override;

    static void reflect(engine::TypeBuilder<AccessibilityPopup>& t);
};
