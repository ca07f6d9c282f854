// Every control of every screen is big enough for a thumb on a small landscape phone: 844 x 390 CSS
// pixels at a device scale of 3, where a finger needs at least 48 CSS pixels each way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/loader/Resources.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/GameTypes.hpp"
#include "PopupTestWorld.hpp"

namespace {

constexpr int PhoneWidth = 844 * 3, PhoneHeight = 390 * 3;
constexpr float MinTarget = 48.0f * 3;

class TouchTargetTest : public PopupTestWorld, public ::testing::WithParamInterface<const char*> {
protected:
    // Every control below `root`, hidden ones shown, laid out at the phone's size; the ones too small.
    std::string tooSmall(engine::GameObject& root) {
        std::vector<engine::Selectable*> controls = root.getComponentsInChildren<engine::Selectable>(true);
        for (engine::Selectable* c : controls)
            for (engine::GameObject* o = &c->gameObject(); o && o != &root; o = o->parentObject()) o->setActive(true);
        root.setActive(true);
        seconds(1.0f); // past every popup's opening scale tween
        std::ostringstream out;
        for (engine::Selectable* c : controls) {
            engine::RectTransform* rt = engine::RectTransform::of(c->gameObject());
            if (!rt) continue;
            engine::Rect r = rt->screenRect();
            if (r.width < MinTarget || r.height < MinTarget)
                out << c->gameObject().name() << " is " << r.width / 3 << " x " << r.height / 3 << " CSS px; ";
        }
        EXPECT_FALSE(controls.empty());
        return out.str();
    }
};

TEST_P(TouchTargetTest, EveryControlIsAThumbWide) {
    world.setScreenSize(PhoneWidth, PhoneHeight);
    auto prefab = engine::Resources::load(GetParam());
    ASSERT_TRUE(prefab) << GetParam();
    engine::GameObject* go = engine::Resources::instantiate(*prefab, world);
    ASSERT_TRUE(go);
    EXPECT_EQ(tooSmall(*go), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchTargetTest,
                         ::testing::Values("Popups/SettingsPopup", "Popups/PausePopup", "Popups/GameQuitPopup",
                                           "Popups/LevelCompletePopup", "Popups/LevelFailedPopup",
                                           "Popups/LevelSelectionPopup", "Popups/GDPR_Popup",
                                           "Popups/ConsentWithdraw_Popup", "UI/HUD", "UI/GameplayInterface"),
                         [](const auto& param) {
                             std::string n = param.param;
                             for (char& ch : n)
                                 if (ch == '/' || ch == '_') ch = 'X';
                             return n;
                         });

} // namespace
