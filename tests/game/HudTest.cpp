// The heads-up display from its prefab, and what every screen of this module's prefabs promises: the
// popup component on the root with its state, buttons big enough for a thumb, all inside a safe area.
#include <optional>

#include "engine/loader/Resources.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/SafeArea.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/HUD.hpp"
#include "game/ui/PausePopup.hpp"
#include "PopupTestWorld.hpp"
#include "tests/Need.hpp"

namespace {

// The HUD is placed in the constructor, where gtest's fatal ASSERT macros cannot be used. A failed
// load therefore only leaves `hud` null, and each test must begin with ASSERT_TRUE(hud) before it
// dereferences it.
class HudTest : public PopupTestWorld {
protected:
    HudTest() {
        enterGameplay();
        hud = place();
        frames(1);
    }
    // Gives null when the prefab does not load, cannot be instantiated or has no HUD on its root
    // object; a HUD on a child is not looked for. It runs no frame itself, so callers follow it
    // with frames(1).
    HUD* place() {
        auto prefab = engine::Resources::load("UI/HUD");
        if (!prefab) return nullptr;
        engine::GameObject* go = engine::Resources::instantiate(*prefab, world);
        return go ? go->getComponent<HUD>() : nullptr;
    }
    HUD* hud = nullptr;
};

} // namespace

TEST_F(HudTest, ThePrefabRegistersTheDisplayWithItsParts) {
    ASSERT_TRUE(hud);
    EXPECT_EQ(HUD::_instance, hud);
    EXPECT_EQ(menus->gameplayHud, hud) << "so the menu manager refreshes it with the rest";
    EXPECT_TRUE(hud->coinsTxt);
    EXPECT_TRUE(hud->_canvasGroup);
    ASSERT_TRUE(hud->objectiveObj);
    EXPECT_FALSE(hud->objectiveObj->activeSelf());
    EXPECT_TRUE(hud->objectivesText);
}

TEST_F(HudTest, PauseStopsTimeAndOpensThePausePopup) {
    ASSERT_TRUE(hud);
    tap(*hud, "PauseButton");
    EXPECT_EQ(current(), S::PAUSED);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(openPopup<PausePopup>());
    // The whole list is compared, so a second event, or the same one sent twice, fails as well.
    EXPECT_EQ(designEvents(), std::vector<std::string>{"Gameplay:PauseTap"});
}

TEST_F(HudTest, TheStoreButtonEntersTheStoreStateAndOtherEventsDoNothing) {
    ASSERT_TRUE(hud);
    for (const char* other : {"GetHint", "SkipLevel", "pause", ""}) {
        hud->OnButtonClicked(other);
        // The state is checked after each event, so a failure names the one that moved it, and the
        // store event below is known to start from GAMEPLAY.
        EXPECT_EQ(current(), S::GAMEPLAY) << other;
    }
    // There is no store screen to open, so the coin button is not shown; the event still works.
    EXPECT_FALSE(need(child(hud->gameObject(), "StoreButton")).activeInHierarchy());
    // Sent straight to the handler because the button is inactive. Unlike pausing, this leaves
    // time running at 1 and logs no design event.
    hud->OnButtonClicked("IAP_Store");
    EXPECT_EQ(current(), S::IAP_STORE);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(designEvents().empty());
}

TEST_F(HudTest, SceneEventsShowTheObjectiveAndHideTheDisplay) {
    ASSERT_TRUE(hud);
    hud->ShowObjective("Find the clock");
    EXPECT_TRUE(hud->objectiveObj->activeSelf());
    EXPECT_EQ(hud->objectivesText->text, "Find the clock");
    hud->disableHUD();
    EXPECT_FLOAT_EQ(hud->_canvasGroup->alpha, 0.0f);
    EXPECT_FALSE(hud->_canvasGroup->interactable);
}

TEST_F(HudTest, ALaterDisplayTakesOverOnlyOnceTheFirstHasGone) {
    ASSERT_TRUE(hud);
    HUD* second = place();
    frames(1);
    EXPECT_EQ(HUD::_instance, hud);
    // The frame after the destroy lets the first display go before the third is placed. The second
    // is still alive then, yet the place goes to the third.
    world.destroy(&hud->gameObject());
    frames(1);
    HUD* third = place();
    frames(1);
    EXPECT_EQ(HUD::_instance, third) << "the second one woke while the first was still there";
    EXPECT_NE(HUD::_instance, second);
}

// Built on PopupTestWorld rather than HudTest, so no display from a fixture stands beside the
// screens. A failed ASSERT ends the loop and leaves later screens unchecked, while a failed EXPECT
// carries on.
TEST_F(PopupTestWorld, EveryScreenHasItsStateAndThumbSizedButtonsInsideASafeArea) {
    struct Case {
        const char* prefab;
        std::optional<GameState> state; // none: not a popup
    };
    const Case cases[] = {{"UI/HUD", std::nullopt},
                          {"Popups/PausePopup", S::PAUSED},
                          {"Popups/SettingsPopup", S::SETTINGS},
                          {"Popups/GameQuitPopup", S::GAME_QUIT},
                          {"Popups/LoadingPopup", S::LOADING},
                          {"Popups/LevelCompletePopup", S::LEVEL_COMPLETE},
                          {"Popups/LevelFailedPopup", S::LEVEL_FAILED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefab);
        auto prefab = engine::Resources::load(c.prefab);
        ASSERT_TRUE(prefab);
        engine::GameObject* root = engine::Resources::instantiate(*prefab, world);
        ASSERT_TRUE(root);
        if (c.state) {
            auto* popup = root->getComponent<PopupBase>();
            ASSERT_TRUE(popup);
            EXPECT_EQ(popup->state, *c.state);
        }
        // Passing true takes in inactive buttons too, so one that is hidden, like the HUD's
        // StoreButton, must meet the same rules.
        for (engine::Button* button : root->getComponentsInChildren<engine::Button>(true)) {
            SCOPED_TRACE(button->name());
            engine::Vector2 size = need(button->getComponent<engine::RectTransform>()).sizeDelta();
            // Both sides must reach the limit: 120 by 120 passes, 300 by 119 does not.
            EXPECT_GE(size.x, 120.0f);
            EXPECT_GE(size.y, 120.0f);
            EXPECT_TRUE(button->getComponentInParent<engine::SafeArea>(true));
            EXPECT_FALSE(button->onClick.persistentCalls().empty()) << "a button that sends nothing";
        }
        // No frame runs in this loop, so the screen is removed at once, before the next is
        // instantiated.
        world.destroyImmediate(root);
    }
}
