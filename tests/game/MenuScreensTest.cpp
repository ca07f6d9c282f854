/*
 * Runs the main menu and the level selection against the real state and menu managers. A button
 * sends its analytics event, prepares the run or the chosen level in saved preferences and static
 * state, and then changes the game state; for LEVEL_SELECTION that opens the popup, whose buttons
 * take their look from the saved progress. Some tests tap buttons in the loaded scene and others
 * call a bare handler, which needs no scene. Static values such as the next scene path and the
 * selected level last from one step to the next, so tests set them to a different value before
 * checking that they were written.
 */
#include <string>
#include <vector>

#include "engine/loader/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiDriver.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/GDPRHandler.hpp"
#include "game/ui/LevelButtonHandler.hpp"
#include "game/ui/LevelSelectionPopup.hpp"
#include "game/ui/MainMenuHandler.hpp"
#include "game/ui/MenuScenarioCommands.hpp"
#include "game/ui/MenusManager.hpp"
#include "GameTestSupport.hpp"
#include "tests/Need.hpp"

namespace {

constexpr GameState M = GameState::MAINMENU;

// The real main-menu scene over the two managers it talks to; only the level selection has a popup.
class MenuScreensTest : public GameTest {
protected:
    MenuScreensTest() {
        registerGameTypes();
        engine::Prefs::setInt(GDPRHandler::GDPRKey, 1);
        auto* managers = world.createGameObject("Managers");
        stateManager = managers->addComponent<GameStateManager>();
        menus = managers->addComponent<MenusManager>();
        // The one registration made here. The other states the menu can enter change the stack and
        // open nothing, so the tests have just this popup to clean up.
        menus->menusData.push_back({GameState::LEVEL_SELECTION, "LevelSelectionPopup"});
        frames(1);
    }
    // Steps two frames after asking for the scene, so that its objects are present and started
    // before a test taps them.
    void openMainMenu() {
        engine::SceneManager::loadScene("Scenes/MainMenu");
        frames(2);
    }
    // Takes an object name or a button event, and wants exactly one match so that a tap is never
    // ambiguous. The ASSERT macros leave just this helper; the calling test runs on after a
    // failure.
    void tapButton(const std::string& nameOrEvent) {
        std::vector<engine::Button*> found = findMenuButtons(world, nameOrEvent);
        ASSERT_EQ(found.size(), 1u) << nameOrEvent;
        ASSERT_TRUE(engine::UiDriver(world).tap(found.front()->gameObject())) << nameOrEvent << " is not on screen";
    }
    // Gives an empty list when the popup is not open, so callers check the size before they index.
    // The buttons come in the order they were created, which is level order starting at 2.
    std::vector<LevelButtonHandler*> levelButtons() {
        auto* popup = world.findObjectOfType<LevelSelectionPopup>();
        if (!popup) return {};
        return popup->lvlBtnPlaceholder->gameObject().getComponentsInChildren<LevelButtonHandler>();
    }
    std::vector<GameState> stack() const { return stateManager->stateStack(); }
    static bool shownOnTheMenu(const std::string& btnEvent) {
        return btnEvent != "IAP_Store" && btnEvent != "Customization";
    }

    GameStateManager* stateManager = nullptr;
    MenusManager* menus = nullptr;
};

} // namespace

TEST_F(MenuScreensTest, EveryMenuButtonSendsItsEventThenChangesTheState) {
    struct Row {
        const char* btnEvent;
        const char* designEvent;
        GameState state;
    };
    const Row rows[] = {
        {"Play", "MainMenu:NewGameButtonTap", GameState::LOADING},
        {"Continue", "MainMenu:ContinueButtonTap", GameState::LOADING},
        {"Settings", "MainMenu:Settings:Tap", GameState::SETTINGS},
        {"IAP_Store", "MainMenu:Store:Tap", GameState::IAP_STORE},
        {"Customization", "MainMenu:Customization:Tap", GameState::CUSTOMIZATION},
        {"ExitGame", "MainMenu:ExitGame:Tap", GameState::GAME_QUIT},
        {"LevelScreen", "MainMenu:LevelScreen:Tap", GameState::LEVEL_SELECTION},
    };
    openMainMenu();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.btnEvent);
        // The events of all rows gather in one log. Counting from here shows that each button adds
        // exactly one.
        std::size_t before = designEvents().size();
        // Set to the menu's path so that the check after Play and Continue proves the button wrote
        // the gameplay path, and not that it was left there by an earlier row.
        Utilities::nextSceneToLoadPath = Utilities::MAINMENU_SCENE_PATH;
        if (shownOnTheMenu(row.btnEvent)) {
            tapButton(row.btnEvent);
        } else {
            // No store or customisation screen exists, so their buttons are not shown; the handler still
            // answers the events.
            EXPECT_TRUE(findMenuButtons(world, row.btnEvent).empty()) << "a button to a screen that does not exist";
            world.findObjectOfType<MainMenuHandler>()->OnButtonPressed(row.btnEvent);
        }
        std::vector<std::string> sent = designEvents();
        ASSERT_EQ(sent.size(), before + 1);
        EXPECT_EQ(sent.back(), row.designEvent);
        EXPECT_EQ(stack(), (std::vector<GameState>{M, row.state}));
        if (row.state == GameState::LOADING) {
            EXPECT_EQ(Utilities::nextSceneToLoadPath, Utilities::GAMEPLAY_SCENE_PATH);
        }
        // Removed at once, so that the popup is not lying over the menu when the next row taps its
        // button. BackState then takes the stack back to MAINMENU alone, which is where each row
        // starts.
        if (auto* popup = world.findObjectOfType<LevelSelectionPopup>()) world.destroyImmediate(&popup->gameObject());
        stateManager->BackState();
        frames(1);
    }
}

TEST_F(MenuScreensTest, PlayStartsOverButContinueKeepsTheRun) {
    struct Row {
        const char* btnEvent;
        int puzzleAfter;
        int introAfter;
        bool worldKept;
    };
    for (Row row : {Row{"Play", 0, 0, false}, Row{"Continue", 3, 1, true}}) {
        SCOPED_TRACE(row.btnEvent);
        // Gives each row a fresh start, so that what Play resets does not reach the Continue row.
        relaunch();
        PreferenceHandler::currentPuzzle(3);
        PreferenceHandler::isIntroComplete(1);
        StaticManager& run = StaticManager::Instance();
        // Each value here differs from what a new game has, so a reset and a kept value can be
        // told apart. After Play the torch is unplaced, the real world is current, the placed list
        // is empty and the hand holds None.
        run.isTorchPlaced = true;
        run.isRealWorld = false;
        run.items = Items::Torch;
        run.CurrentHint = 2;
        run.MirrorPlacedItem.push_back({RoomType::BedRoom, Items::RedPaint, true});
        GameManager::needlePos = 2;
        auto* handler = world.createGameObject("Menu")->addComponent<MainMenuHandler>();
        handler->OnButtonPressed(row.btnEvent);
        EXPECT_EQ(PreferenceHandler::currentPuzzle(), row.puzzleAfter);
        EXPECT_EQ(PreferenceHandler::isIntroComplete(), row.introAfter);
        // The needle goes back to 0 for both buttons, unlike the other values, which Continue
        // keeps.
        EXPECT_EQ(GameManager::needlePos, 0);
        EXPECT_EQ(run.isTorchPlaced, row.worldKept);
        EXPECT_EQ(run.isRealWorld, !row.worldKept);
        EXPECT_EQ(run.MirrorPlacedItem.size(), row.worldKept ? 1u : 0u);
        EXPECT_EQ(run.items, row.worldKept ? Items::Torch : Items::None);
        EXPECT_EQ(run.CurrentHint, 2) << "the hint count survives a new game";
        world.destroyImmediate(&handler->gameObject());
    }
}

TEST_F(MenuScreensTest, UnknownButtonEventsOnlyClick) {
    auto* handler = world.createGameObject("Menu")->addComponent<MainMenuHandler>();
    // Events are matched exactly, case included: "play" is not "Play". A name that does not match
    // sends no analytics event and changes no state.
    for (const char* btnEvent : {"", "play", "Store", "Levels"}) handler->OnButtonPressed(btnEvent);
    EXPECT_EQ(stack(), std::vector<GameState>{M});
    EXPECT_TRUE(designEvents().empty());
}

TEST_F(MenuScreensTest, TheMenuSelectsTheLevelFromTheSavedProgress) {
    struct Row {
        int puzzle;
        int selected;
    };
    // Progress up to 29 selects the level of the same number. From 30 on, past the last level
    // button, the selection goes back to 1.
    for (Row row : {Row{0, 0}, Row{4, 4}, Row{29, 29}, Row{30, 1}, Row{45, 1}}) {
        PreferenceHandler::currentPuzzle(row.puzzle);
        auto* handler = world.createGameObject("Menu")->addComponent<MainMenuHandler>();
        frames(1);
        EXPECT_EQ(Utilities::currentSelectedLevel, row.selected) << "Puzzle " << row.puzzle;
        EXPECT_EQ(menus->mainMenu.get(), handler);
        // Disabling the handler must take it out of the manager, which would otherwise go on
        // pointing at a menu that is not in use.
        handler->gameObject().setActive(false);
        EXPECT_FALSE(menus->mainMenu) << "a disabled menu is no longer the manager's";
    }
}

TEST_F(MenuScreensTest, TheFirstAdsAreRequestedTwoAndThreeSecondsAfterStart) {
    auto* handler = world.createGameObject("Menu")->addComponent<MainMenuHandler>();
    frames(1);
    // The steps reach 1.9 s, 2.1 s and 3.1 s. The first request is still pending at 1.9 s and gone
    // at 2.1 s, with the second still waiting; that one has run by 3.1 s.
    seconds(1.9f);
    EXPECT_TRUE(handler->isInvoking("LoadIad"));
    seconds(0.2f);
    EXPECT_FALSE(handler->isInvoking("LoadIad"));
    EXPECT_TRUE(handler->isInvoking("LoadRad"));
    seconds(1.0f);
    EXPECT_FALSE(handler->isInvoking("LoadRad")) << "and without an ad manager in the scene nothing breaks";
}

namespace {

struct LookRow {
    int puzzle;
    // Looks of levels 2..29, as C (completed), N (current) or L (locked).
    std::string looks;
};

// Gives one letter for each of the 28 levels. For progress 5 that is three C for levels 2 to 4,
// one N for level 5 and 24 L. Progress 0 or 1 gives all L, and 30 gives all C.
std::string expectedLooks(int puzzle) {
    std::string out;
    for (int level = 2; level <= 29; ++level)
        out += level < puzzle ? 'C' : (level == puzzle ? 'N' : 'L');
    return out;
}

// Reads the look from the sprite on show and not from the progress, so it is independent of the
// rule under test. Any other sprite gives '?', which matches no expected look.
char lookOf(const LevelButtonHandler& b) {
    if (b.iconImage->sprite == b.unlockedSprite) return 'C';
    if (b.iconImage->sprite == b.currentSprite) return 'N';
    if (b.iconImage->sprite == b.lockedSprite) return 'L';
    return '?';
}

} // namespace

TEST_F(MenuScreensTest, LevelButtonsShowCompletedCurrentOrLocked) {
    // Progress 0 and 1 lie below the first button's level 2, so all are locked and none is
    // current. With 30 all are completed, and 5 gives a mix of the three looks.
    for (int puzzle : {0, 1, 5, 30}) {
        SCOPED_TRACE("Puzzle " + std::to_string(puzzle));
        PreferenceHandler::currentPuzzle(puzzle);
        stateManager->ChangeGameState(GameState::LEVEL_SELECTION);
        frames(2);
        std::vector<LevelButtonHandler*> buttons = levelButtons();
        ASSERT_EQ(buttons.size(), 28u);
        std::string looks;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const LevelButtonHandler& b = *buttons[i];
            ASSERT_EQ(b.levelNo, static_cast<int>(i) + 2) << "numbered in creation order";
            EXPECT_EQ(b.levelNoTxt->text, std::to_string(b.levelNo));
            char look = lookOf(b);
            looks += look;
            // The remaining checks follow from the look. A current level shows its own number, the
            // spinner and the orange stars; a completed one the green star; both have the tick. A
            // locked one has none of these and takes no taps.
            bool current = look == 'N', completed = look == 'C';
            EXPECT_EQ(b.levelNoTxt->enabled(), current) << b.levelNo;
            ASSERT_TRUE(b.levelNoCaption);
            EXPECT_EQ(b.levelNoCaption->text, std::to_string(b.levelNo));
            EXPECT_NE(b.levelNoCaption->enabled(), b.levelNoTxt->enabled()) << "one of the two numbers always shows";
            EXPECT_EQ(b.tick->activeSelf(), current || completed) << b.levelNo;
            EXPECT_EQ(b.spinner->activeSelf(), current) << b.levelNo;
            EXPECT_EQ(b.GreenStar->activeSelf(), completed) << b.levelNo;
            EXPECT_EQ(b.OrangeStars->activeSelf(), current) << b.levelNo;
            EXPECT_EQ(need(b.getComponent<engine::Button>()).interactable, look != 'L') << b.levelNo;
        }
        EXPECT_EQ(looks, expectedLooks(puzzle));
        // Removed at once, because the next round looks the popup up by type and must not find
        // this one with its old looks.
        world.destroyImmediate(&world.findObjectOfType<LevelSelectionPopup>()->gameObject());
        stateManager->BackState();
    }
}

TEST_F(MenuScreensTest, TheCurrentLevelStartsTheGameAndLockedOnesDoNothing) {
    PreferenceHandler::currentPuzzle(5);
    stateManager->ChangeGameState(GameState::LEVEL_SELECTION);
    frames(2);
    std::vector<LevelButtonHandler*> buttons = levelButtons();
    ASSERT_EQ(buttons.size(), 28u);
    engine::UiDriver driver(world);
    // The index is the level less 2, so 6 is level 8 and 3 is level 5. The tap itself succeeds, as
    // the button is on screen; being locked, it just does not respond.
    ASSERT_TRUE(driver.tap(buttons[6]->gameObject())) << "level 8, locked";
    EXPECT_EQ(stateManager->GetCurrentGameState(), GameState::LEVEL_SELECTION);
    EXPECT_TRUE(designEvents().empty());

    // Put back to the menu's path so that the gameplay path found below must come from the tap.
    Utilities::nextSceneToLoadPath = Utilities::MAINMENU_SCENE_PATH;
    ASSERT_TRUE(driver.tap(buttons[3]->gameObject())) << "level 5, current";
    EXPECT_EQ(stack(), (std::vector<GameState>{M, GameState::LEVEL_SELECTION, GameState::LOADING}));
    EXPECT_EQ(Utilities::currentSelectedLevel, 5);
    EXPECT_EQ(Utilities::nextSceneToLoadPath, Utilities::GAMEPLAY_SCENE_PATH);
    EXPECT_EQ(designEvents(), std::vector<std::string>{"MainMenu:LevelScreen:Level1Tap"})
        << "every copy keeps the template's levelToLoad";
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 5) << "choosing a level resets nothing";
}

TEST_F(MenuScreensTest, ALevelButtonsEventCarriesItsLevelToLoad) {
    auto* button = world.createGameObject("Level")->addComponent<LevelButtonHandler>();
    // The two numbers differ on purpose. The event is built from levelToLoad, 7, while the level
    // remembered as selected is levelNo, 12.
    button->levelNo = 12;
    button->levelToLoad = 7;
    button->OnButtonPressed();
    EXPECT_EQ(designEvents(), std::vector<std::string>{"MainMenu:LevelScreen:Level7Tap"});
    EXPECT_EQ(Utilities::currentSelectedLevel, 12);
}

TEST_F(MenuScreensTest, ASpecialLevelOnlyLocksAtOrBeyondTheProgress) {
    struct Row {
        int levelNo;
        bool interactable;
    };
    PreferenceHandler::currentPuzzle(5);
    // With progress 5, level 4 can be tapped while 5 and 9 cannot. An ordinary button differs at
    // 5, where the current level is open.
    for (Row row : {Row{4, true}, Row{5, false}, Row{9, false}}) {
        auto* object = world.createGameObject("Special");
        auto* button = object->addComponent<engine::Button>();
        auto* level = object->addComponent<LevelButtonHandler>();
        level->isSpecialLevel = true;
        level->levelNo = row.levelNo;
        frames(1);
        EXPECT_EQ(button->interactable, row.interactable) << row.levelNo;
        // The listener is there on locked buttons too, so what blocks a tap is the interactable
        // flag alone.
        EXPECT_EQ(button->onClick.listenerCount(), 1u);
    }
}

TEST_F(MenuScreensTest, TheLevelSelectionShowsTheCoinsAndClosesBackToTheMenu) {
    PreferenceHandler::coins(42);
    stateManager->ChangeGameState(GameState::LEVEL_SELECTION);
    frames(2);
    auto* popup = world.findObjectOfType<LevelSelectionPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->coinsTxt->text, "42");
    // The credit of 8 on top of 42 has to reach the text without a frame in between, through the
    // manager's refresh of its current popup.
    Utilities::AddCoins(8);
    EXPECT_EQ(popup->coinsTxt->text, "50") << "a credit refreshes the open popup";

    // The reference turns false when the popup is destroyed, so it can be checked after the close.
    // The plain pointer above must not be used from then on.
    engine::Ref<LevelSelectionPopup> open = popup;
    tapButton("close");
    frames(1);
    EXPECT_EQ(stack(), std::vector<GameState>{M});
    EXPECT_FALSE(open);
    EXPECT_EQ(menus->currentPopup(), nullptr);
}
