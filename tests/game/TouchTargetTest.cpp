// Every control of every screen is big enough for a thumb on a small landscape phone: 844 x 390 CSS
// pixels at a device scale of 3, where a finger needs at least 48 CSS pixels each way. The gameplay
// controls also stay that large and clear of a notched phone's edges held either way and laid out for
// either hand, and the left-handed layout puts the joystick on the right and the action buttons on the left.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/loader/Resources.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/ui/HandLayout.hpp"
#include "game/GameTypes.hpp"
#include "PopupTestWorld.hpp"

namespace {

// The screen in device pixels: 844 x 3 = 2532 by 390 x 3 = 1170. Rectangles are measured in these
// pixels too, so the smallest allowed side becomes 48 x 3 = 144.
constexpr int PhoneWidth = 844 * 3, PhoneHeight = 390 * 3;
constexpr float MinTarget = 48.0f * 3;

// The parameter is the resource path of the screen to check. The measuring is kept in the fixture
// so that the hand-layout tests can share it.
class TouchTargetTest : public PopupTestWorld, public ::testing::WithParamInterface<const char*> {
protected:
    // Every control below `root`, hidden ones shown, laid out at the phone's size; the ones too small.
    std::string tooSmall(engine::GameObject& root) {
        std::vector<engine::Selectable*> controls = root.getComponentsInChildren<engine::Selectable>(true);
        // An object is visible only when its parents are active too, so the whole chain above each
        // control is switched on. The root is left out of the walk and switched on afterwards.
        for (engine::Selectable* c : controls)
            for (engine::GameObject* o = &c->gameObject(); o && o != &root; o = o->parentObject()) o->setActive(true);
        root.setActive(true);
        seconds(1.0f); // past every popup's opening scale tween
        std::ostringstream out;
        for (engine::Selectable* c : controls) {
            engine::RectTransform* rt = engine::RectTransform::of(c->gameObject());
            if (!rt) continue;
            engine::Rect r = rt->screenRect();
            // One short side is enough to fail. A control of 150 x 120 pixels is wide enough but
            // below 144 in height, and is reported as 50 x 40 CSS px.
            if (r.width < MinTarget || r.height < MinTarget)
                out << c->gameObject().name() << " is " << r.width / 3 << " x " << r.height / 3 << " CSS px; ";
        }
        // With no controls the returned text would be empty and look like a pass, so finding none
        // is a failure in itself.
        EXPECT_FALSE(controls.empty());
        return out.str();
    }
};

TEST_P(TouchTargetTest, EveryControlIsAThumbWide) {
    // The size is set before the screen is created, so its layout is worked out for the phone from
    // the start.
    world.setScreenSize(PhoneWidth, PhoneHeight);
    auto prefab = engine::Resources::load(GetParam());
    ASSERT_TRUE(prefab) << GetParam();
    engine::GameObject* go = engine::Resources::instantiate(*prefab, world);
    ASSERT_TRUE(go);
    // Comparing with an empty string makes a failure print the name and size of every control that
    // is too small.
    EXPECT_EQ(tooSmall(*go), "");
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchTargetTest,
                         ::testing::Values("Popups/SettingsPopup", "Popups/AccessibilityPopup", "Popups/PausePopup", "Popups/GameQuitPopup",
                                           "Popups/LevelCompletePopup", "Popups/LevelFailedPopup",
                                           "Popups/LevelSelectionPopup", "Popups/GDPR_Popup",
                                           "Popups/ConsentWithdraw_Popup", "UI/HUD", "UI/GameplayInterface"),
                         [](const auto& param) {
                             // GoogleTest wants letters and digits in a parameter's name, so
                             // slashes and underscores are replaced: "Popups/GDPR_Popup" becomes
                             // "PopupsXGDPRXPopup".
                             std::string n = param.param;
                             for (char& ch : n)
                                 if (ch == '/' || ch == '_') ch = 'X';
                             return n;
                         });

struct Hold {
    const char* name;
    int width, height; // CSS pixels
    engine::SafeAreaInsets insets; // CSS pixels: a notched phone's
};
// Insets run left, right, top, bottom. Landscape reserves 47 on both sides, which covers the notch
// whichever way the phone is turned, and leaves 750 x 369 CSS pixels; portrait leaves 390 x 763.
const Hold Holds[] = {{"landscape", 844, 390, {47, 47, 0, 21}}, {"portrait", 390, 844, {0, 0, 47, 34}}};

// Derived only to reuse the measuring. Its tests are plain TEST_F cases with no parameter, so they
// must not call GetParam.
class HandLayoutTest : public TouchTargetTest {};

TEST_F(HandLayoutTest, EveryGameplayControlStaysThumbWideAndInsideTheSafeAreaForEitherHand) {
    for (const Hold& hold : Holds)
        for (bool leftHanded : {false, true}) {
            SCOPED_TRACE(testing::Message() << hold.name << (leftHanded ? ", left-handed" : ", right-handed"));
            const float w = static_cast<float>(hold.width * 3);
            world.setScreenSize(hold.width * 3, hold.height * 3);
            world.system<engine::UiSystem>().setSafeAreaInsets(
                {hold.insets.left * 3, hold.insets.right * 3, hold.insets.top * 3, hold.insets.bottom * 3});
            // Set before the canvases are created, since ApplyToAll is not called in this test: a
            // new layout has to take up the stored hand by itself.
            PreferenceHandler::leftHanded(leftHanded);
            std::vector<engine::GameObject*> shown;
            // The gameplay interface must come first, because shown[0] is later expected to carry
            // the HandLayout. Both canvases stay up together while positions are checked.
            for (const char* path : {"UI/GameplayInterface", "UI/HUD"}) {
                auto prefab = engine::Resources::load(path);
                ASSERT_TRUE(prefab) << path;
                engine::GameObject* canvas = engine::Resources::instantiate(*prefab, world);
                ASSERT_TRUE(canvas) << path;
                EXPECT_EQ(tooSmall(*canvas), "") << path;
                shown.push_back(canvas);
            }
            const engine::Rect safe = world.system<engine::UiSystem>().safeAreaRect();
            for (engine::GameObject* canvas : shown)
                for (engine::Selectable* c : canvas->getComponentsInChildren<engine::Selectable>(true)) {
                    engine::Rect r = engine::RectTransform::of(c->gameObject())->screenRect();
                    // Half a device pixel of slack absorbs rounding in the layout.
                    EXPECT_TRUE(r.xMin() >= safe.xMin() - 0.5f && r.xMax() <= safe.xMax() + 0.5f &&
                                r.yMin() >= safe.yMin() - 0.5f && r.yMax() <= safe.yMax() + 0.5f)
                        << c->gameObject().name() << " reaches outside the safe area";
                }
            // Which side each hand's controls stand on.
            auto centreX = [&](const char* name) {
                // A missing control yields -1, which counts as being on the left. A missing button
                // therefore fails in the right-handed round and a missing joystick in the
                // left-handed one.
                engine::GameObject* o = world.find(name);
                return o ? engine::RectTransform::of(*o)->screenRect().center().x : -1.0f;
            };
            EXPECT_EQ(centreX("Joystick") > w / 2, leftHanded);
            for (const char* button : {"ItemPick", "OpenDoors", "ItemPlace", "SceneSwitch", "ItemDrop", "mirrorInteract"})
                EXPECT_EQ(centreX(button) < w / 2, leftHanded) << button;
            const HandLayout* layout = shown[0]->getComponent<HandLayout>();
            ASSERT_NE(layout, nullptr);
            EXPECT_EQ(layout->isLeftHanded(), leftHanded);
            // Removed, with a frame run afterwards, so that the next round's lookups by name find
            // its own controls and not these.
            for (engine::GameObject* canvas : shown) world.destroy(canvas);
            frames(1);
        }
}

TEST_F(HandLayoutTest, SwitchingTheHandMirrorsTheControlsAtOnceAndSwitchingBackRestoresThem) {
    world.setScreenSize(PhoneWidth, PhoneHeight);
    auto prefab = engine::Resources::load("UI/GameplayInterface");
    ASSERT_TRUE(prefab);
    engine::GameObject* hud = engine::Resources::instantiate(*prefab, world);
    ASSERT_TRUE(hud);
    EXPECT_EQ(tooSmall(*hud), ""); // every control shown and laid out
    // The rectangles before the switch, in device pixels, are the reference for both the mirrored
    // layout and the restored one.
    std::vector<std::pair<engine::RectTransform*, engine::Rect>> right;
    for (engine::RectTransform* rt : hud->getComponentsInChildren<engine::RectTransform>())
        right.emplace_back(rt, rt->screenRect());
    // Guards against an almost empty list, with which the loops below would prove little.
    ASSERT_GT(right.size(), 10u);
    PreferenceHandler::leftHanded(true);
    // The interface already exists, so after the preference changes the layouts on screen are told
    // to apply it.
    HandLayout::ApplyToAll();
    frames(1);
    const float w = static_cast<float>(PhoneWidth);
    for (const auto& [rt, was] : right) {
        engine::Rect now = rt->screenRect();
        // Every element, mirrored or riding on one that is, stands where its mirror image stood.
        EXPECT_NEAR(now.center().x, w - was.center().x, 0.5f) << rt->gameObject().name();
        EXPECT_NEAR(now.center().y, was.center().y, 0.5f) << rt->gameObject().name();
        EXPECT_NEAR(now.width, was.width, 0.5f) << rt->gameObject().name();
    }
    PreferenceHandler::leftHanded(false);
    HandLayout::ApplyToAll();
    frames(1);
    // Compared with the first positions rather than the mirrored ones, so any drift from applying
    // the layout twice would show.
    for (const auto& [rt, was] : right) EXPECT_NEAR(rt->screenRect().center().x, was.center().x, 0.5f) << rt->gameObject().name();
}

} // namespace
