/*
 * Checks how GameStateManager's stack of states and MenusManager's current popup move together. A
 * state change goes onto the stack and opens the popup registered for that state, if there is one;
 * the back key closes the popup of the top state, or else pushes or pops a state. The popups are
 * probes written as small resource files into the test's data directory, so no real screen takes
 * part. Popups can outlive their time as the current one, so many checks hold a reference to a
 * popup and look at whether its object still exists.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/input/SyntheticInput.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/Time.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/GDPRHandler.hpp"
#include "game/ui/MenusManager.hpp"
#include "GameTestSupport.hpp"
#include "tests/Need.hpp"

namespace {

// A popup that only carries its state, so the manager's rules are seen apart from any real screen.
class ProbePopup : public PopupBase {
public:
    // Counts the calls of UpdateUI, which is how a test sees whether a coin credit reached this
    // popup.
    int refreshes = 0;
    void UpdateUI() override { ++refreshes; }
    // Takes over the reflected fields of PopupBase. The state written in a probe's file reaches
    // the popup through them.
    static void reflect(engine::TypeBuilder<ProbePopup>& t) { t.base<PopupBase>(); }
};

// Each of these gets a probe file and a registration. IAP_STORE and CUSTOMIZATION are left out,
// which makes them the states without a popup in the tests below.
const GameState PopupStates[] = {GameState::PAUSED,         GameState::SETTINGS,      GameState::GAME_QUIT,
                                 GameState::LOADING,        GameState::LEVEL_SELECTION, GameState::LEVEL_COMPLETE,
                                 GameState::LEVEL_FAILED};

// Used for the resource file, the object in it and the registration alike, so the name of an
// opened popup tells which registration it came from.
std::string probeName(GameState state) { return std::string("Probe_") + toString(state); }

// The first scene's managers, with one probe popup registered for each state that has a popup.
class MenuManagerTest : public GameTest {
protected:
    MenuManagerTest() {
        registerGameTypes();
        engine::TypeRegistry::add<ProbePopup>("ProbePopup");
        engine::Content::setRoot(data.path());
        // Cleared once the root points at this test's directory, so that a probe of the same name
        // loaded by an earlier test is not used in place of the file written here.
        engine::Resources::clearCache();
        std::filesystem::create_directories(data.path() + "/resources/Popups");
        for (GameState s : PopupStates) writeProbe(probeName(s), s);
        // Stored consent of 1 is what lets the back key work. With 0 or 2 it does nothing, as a
        // test below shows.
        engine::Prefs::setInt(GDPRHandler::GDPRKey, 1);

        auto* managers = world.createGameObject("Managers");
        stateManager = managers->addComponent<GameStateManager>();
        menus = managers->addComponent<MenusManager>();
        for (GameState s : PopupStates) menus->menusData.push_back({s, probeName(s)});
        frames(1);
    }
    ~MenuManagerTest() override { engine::Resources::clearCache(); }

    // Writes a popup resource holding one object with one ProbePopup, the state given by its name.
    // An existing file of that name is replaced. The stream is a temporary that closes at the end
    // of the statement, so the file is complete when the method returns.
    void writeProbe(const std::string& name, GameState state) {
        std::ofstream(data.path() + "/resources/Popups/" + name + ".json")
            << R"({"objects": [{"name": ")" << name << R"(", "components": [{"type": "ProbePopup", "fields": {"state": ")"
            << toString(state) << R"("}}]}]})";
    }

    // Finds the probes in the whole world, including those the manager no longer holds as current.
    std::vector<ProbePopup*> openProbes() { return world.findObjectsOfType<ProbePopup>(); }
    // Gives null both when there is no current popup and when it is not a probe, so callers check
    // the result before using it.
    ProbePopup* current() { return dynamic_cast<ProbePopup*>(menus->currentPopup()); }
    void backKey() { engine::SyntheticInput(world).back(); }
    // Goes through loading as the game does, which leaves MAINMENU, LOADING and GAMEPLAY on the
    // stack in that order. LOADING stays below GAMEPLAY and is not replaced by it.
    void enterGameplay() {
        Utilities::nextSceneToLoadPath = Utilities::GAMEPLAY_SCENE_PATH;
        stateManager->ChangeGameState(GameState::LOADING);
        stateManager->CompleteLoading();
    }
    std::vector<GameState> stack() const { return stateManager->stateStack(); }

    GameStateManager* stateManager = nullptr;
    MenusManager* menus = nullptr;
};

} // namespace

TEST_F(MenuManagerTest, EachStateOpensItsRegisteredPopupAtOnce) {
    EXPECT_EQ(MenusManager::Instance.get(), menus);
    for (GameState s : PopupStates) {
        stateManager->ChangeGameState(s);
        ProbePopup* popup = current();
        ASSERT_NE(popup, nullptr) << toString(s);
        EXPECT_EQ(popup->state, s);
        EXPECT_EQ(popup->gameObject().name(), probeName(s) + "(Clone)");
    }
    // Opening a popup closes none: each stays until its own back operation or its scene goes.
    EXPECT_EQ(openProbes().size(), std::size(PopupStates));
}

TEST_F(MenuManagerTest, StatesWithoutARegistrationOpenNothingAndKeepTheCurrentPopup) {
    stateManager->ChangeGameState(GameState::SETTINGS);
    ProbePopup* settings = current();
    // Neither state has a registration. The state still goes onto the stack, but the settings
    // popup stays current, so the current popup need not belong to the top state.
    for (GameState s : {GameState::IAP_STORE, GameState::CUSTOMIZATION}) {
        stateManager->ChangeGameState(s);
        EXPECT_EQ(current(), settings) << toString(s);
    }
}

TEST_F(MenuManagerTest, OnlyTheFirstRegistrationWithANameCountsForAState) {
    writeProbe("Probe_First", GameState::SETTINGS);
    writeProbe("Probe_Second", GameState::SETTINGS);
    // The entry with the empty name is passed over, the next one is used and the last is ignored.
    // Both named files exist, so a second popup would open if the search went on.
    menus->menusData = {{GameState::SETTINGS, ""}, {GameState::SETTINGS, "Probe_First"}, {GameState::SETTINGS, "Probe_Second"}};
    stateManager->ChangeGameState(GameState::SETTINGS);
    ASSERT_EQ(openProbes().size(), 1u);
    EXPECT_EQ(current()->gameObject().name(), "Probe_First(Clone)");
}

namespace {

// One press of the back key: how the stack is built up, and the stack, popup and time scale
// expected after it.
struct BackKeyRow {
    bool fromGameplay; // the run was entered through the loading protocol first
    std::vector<GameState> pushes;
    std::vector<GameState> stackAfter;
    bool popupOpenAfter; // for the state on top after the key
    float timeScaleAfter;
};

constexpr GameState M = GameState::MAINMENU, L = GameState::LOADING, G = GameState::GAMEPLAY;

// With nothing pushed, the key adds a state: GAME_QUIT over the main menu, PAUSED over gameplay
// with time stopped. In the other rows it takes the pushed state off again. For example, SETTINGS
// over the menu leaves just MAINMENU, with no popup for it.
const BackKeyRow BackKeyRows[] = {
    {false, {}, {M, GameState::GAME_QUIT}, true, 1},
    {true, {}, {M, L, G, GameState::PAUSED}, true, 0},
    // The default back operation only pops; letting time run again is the pause popup's own override.
    {true, {GameState::PAUSED}, {M, L, G}, false, 0},
    {false, {GameState::SETTINGS}, {M}, false, 1},
    {false, {GameState::GAME_QUIT}, {M}, false, 1},
    {false, {GameState::LEVEL_SELECTION}, {M}, false, 1},
    {false, {L}, {M}, false, 1},
    {true, {GameState::LEVEL_COMPLETE}, {M, L, G}, false, 1},
    {true, {GameState::LEVEL_FAILED}, {M, L, G}, false, 1},
    {false, {GameState::CUSTOMIZATION}, {M}, false, 1},
    {false, {GameState::IAP_STORE}, {M}, false, 1},
};

class MenuBackKeyTest : public MenuManagerTest, public ::testing::WithParamInterface<BackKeyRow> {};

} // namespace

TEST_P(MenuBackKeyTest, FollowsTheStateTable) {
    const BackKeyRow& row = GetParam();
    if (row.fromGameplay) enterGameplay();
    // The probe does not stop time as a pause would, so the test does it for this row. A time
    // scale of 0 afterwards then shows that the key left it alone.
    if (row.pushes == std::vector<GameState>{GameState::PAUSED}) engine::Time::setTimeScale(0);
    for (GameState s : row.pushes) stateManager->ChangeGameState(s);
    GameState before = stateManager->GetCurrentGameState();
    // The current popup counts only if it belongs to the top state. In gameplay it can still be
    // the one opened for loading, which the key is not meant to close. The reference turns false
    // once the object is destroyed, which is checked after the key.
    engine::Ref<ProbePopup> leaving = current() && current()->state == before ? current() : nullptr;
    bool hadPopup = static_cast<bool>(leaving);

    backKey();

    SCOPED_TRACE(std::string("back key in ") + toString(before));
    EXPECT_EQ(stack(), row.stackAfter);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), row.timeScaleAfter);
    if (hadPopup) {
        EXPECT_FALSE(leaving) << "the popup of the state left is removed";
    }
    bool open = current() && current()->state == stateManager->GetCurrentGameState();
    EXPECT_EQ(open, row.popupOpenAfter);
}

INSTANTIATE_TEST_SUITE_P(States, MenuBackKeyTest, ::testing::ValuesIn(BackKeyRows));

TEST_F(MenuManagerTest, TheBackKeyDoesNothingBeforeConsent) {
    const int notGiven[] = {0, 2};
    for (int stored : notGiven) {
        engine::Prefs::setInt(GDPRHandler::GDPRKey, stored);
        backKey();
        EXPECT_EQ(stack(), std::vector<GameState>{M}) << "stored " << stored;
    }
    // Tried in gameplay as well, where the key would otherwise push PAUSED and stop time. The time
    // scale of 1 shows that neither half of that happened.
    enterGameplay();
    for (int stored : notGiven) {
        engine::Prefs::setInt(GDPRHandler::GDPRKey, stored);
        backKey();
        EXPECT_EQ(stateManager->GetCurrentGameState(), G) << "stored " << stored;
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    }
}

TEST_F(MenuManagerTest, APopupUnderANewerStatePopsTheStateInsteadOfClosing) {
    enterGameplay();
    stateManager->ChangeGameState(GameState::LEVEL_FAILED);
    engine::Ref<ProbePopup> failed = current();
    stateManager->ChangeGameState(GameState::IAP_STORE);
    // On top is IAP_STORE, while the current popup belongs to LEVEL_FAILED just below. As the two
    // differ, the key pops the state and leaves the popup alone.
    backKey();
    EXPECT_EQ(stateManager->GetCurrentGameState(), GameState::LEVEL_FAILED);
    EXPECT_TRUE(failed) << "the old popup was not the store's, so it stays";
    ASSERT_NE(current(), failed.get()) << "the state below is announced again and opens its popup once more";
    EXPECT_EQ(current()->state, GameState::LEVEL_FAILED);
}

// Closing a popup by the back key steps back to a state with a popup of its own (a loading screen over
// level failed): the popup that opens for it is the one the back key closes next.
TEST_F(MenuManagerTest, ThePopupOfTheStateTheBackKeyReturnsToIsTheCurrentOne) {
    enterGameplay();
    stateManager->ChangeGameState(GameState::LEVEL_FAILED);
    engine::Ref<ProbePopup> failed = current();
    world.destroy(&failed->gameObject()); // its Restart removes it and starts the loading screen
    stateManager->ChangeGameState(GameState::LOADING);
    frames(1);
    engine::Ref<ProbePopup> loading = current();
    backKey();
    frames(1);
    ASSERT_EQ(stateManager->GetCurrentGameState(), GameState::LEVEL_FAILED);
    // The order inside the closing matters here. If the manager dropped its current popup after
    // the state below had opened a new one, the new one would be forgotten and this would be null.
    ASSERT_NE(current(), nullptr) << "the level failed popup opened again is known";
    EXPECT_EQ(current()->state, GameState::LEVEL_FAILED);
    EXPECT_FALSE(loading) << "the loading screen is closed";
    backKey();
    frames(1);
    EXPECT_EQ(stateManager->GetCurrentGameState(), GameState::GAMEPLAY) << "the next back closes level failed";
}

TEST_F(MenuManagerTest, APopupsOwnCloseDoesNothingUnderANewerState) {
    stateManager->ChangeGameState(GameState::SETTINGS);
    engine::Ref<ProbePopup> settings = current();
    stateManager->ChangeGameState(GameState::IAP_STORE);
    // The popup's state is SETTINGS but IAP_STORE is on top, so the call changes neither the stack
    // nor the popup. Once BackState has brought SETTINGS to the top, the same call closes it.
    settings->OnBackButtonPressed();
    frames(1);
    EXPECT_EQ(stack(), (std::vector<GameState>{M, GameState::SETTINGS, GameState::IAP_STORE}));
    EXPECT_TRUE(settings);
    stateManager->BackState();
    settings->OnBackButtonPressed();
    frames(1);
    EXPECT_EQ(stack(), std::vector<GameState>{M});
    EXPECT_FALSE(settings);
}

TEST_F(MenuManagerTest, APopupThatRemovedItselfCountsAsNone) {
    stateManager->ChangeGameState(GameState::LOADING);
    world.destroy(&need(current()).gameObject());
    // A frame runs so that the object is really gone. LOADING is still on the stack, as removing a
    // popup does not change the state, and the back key then takes it off.
    frames(1);
    EXPECT_EQ(menus->currentPopup(), nullptr);
    backKey();
    EXPECT_EQ(stack(), std::vector<GameState>{M}) << "a plain back step";
}

TEST_F(MenuManagerTest, CoinCreditsRefreshTheOpenPopup) {
    stateManager->ChangeGameState(GameState::LEVEL_COMPLETE);
    ProbePopup* popup = &need(current());
    Utilities::AddCoins(10);
    EXPECT_EQ(popup->refreshes, 1);
    EXPECT_EQ(PreferenceHandler::coins(), 10);
    // With false the manager just lets go of the popup: no state is popped and the object stays.
    // The count standing at 1 after the second credit shows that refreshes go through the current
    // popup.
    menus->OnPopupClosed(false);
    Utilities::AddCoins(10);
    EXPECT_EQ(popup->refreshes, 1) << "a popup no longer current is not refreshed";
    EXPECT_TRUE(popup) << "closing without the back operation leaves the object";
}

TEST_F(MenuManagerTest, ASecondManagerStaysUnregistered) {
    auto* second = world.createGameObject("Second")->addComponent<MenusManager>();
    frames(1);
    // The first manager keeps the shared instance. The second is neither registered nor switched
    // off.
    EXPECT_EQ(MenusManager::Instance.get(), menus);
    EXPECT_TRUE(second->gameObject().activeSelf());
}
