/*
 * Drives the game's state stack and checks its contents, the previous state, the announcements and
 * the time scale. ChangeGameState normally pushes and BackState normally pops, but a request for
 * the previous state steps back, and the back key pushes from the main menu and from gameplay.
 * Loading is split in two: LOADING is entered first, and CompleteLoading then picks the next state
 * from Utilities::nextSceneToLoadPath, which has to be set beforehand. The manager must have had
 * one frame before use, because that is when it registers and fills its stack.
 */
#include "engine/core/Log.hpp"
#include "engine/scene/Time.hpp"
#include "game/flow/FlowTypes.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/Utilities.hpp"
#include "GameTestSupport.hpp"

namespace {

using S = GameState;
using Stack = std::vector<GameState>;

class GameFlowTest : public GameTest {
protected:
    GameFlowTest() {
        registerFlowTypes();
        manager = world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
        frames(1); // its first frame registers it
        // Collects the announcements in the order they arrive, so tests can check how many there
        // were as well as which states they named.
        GameStateManager::OnGameStateChangedEvent.add(engine::Delegate<GameState>::bind(
            this, [this](GameState s) { announced.push_back(s); }));
    }

    // Pushes the states in order, starting from [MAINMENU], and forgets the announcements.
    void walk(std::initializer_list<GameState> states) {
        // These are ordinary requests, so a path must not name the state that is previous at that
        // moment: that would step back and leave a shorter stack than the list suggests.
        for (GameState s : states) manager->ChangeGameState(s);
        announced.clear();
    }

    GameStateManager* manager = nullptr;
    std::vector<GameState> announced;
};

} // namespace

TEST_F(GameFlowTest, StartsAtTheMainMenuWithoutAnnouncingIt) {
    ASSERT_EQ(GameStateManager::Instance, manager);
    EXPECT_TRUE(manager->gameObject().isPersistent());
    EXPECT_EQ(manager->GetCurrentGameState(), S::MAINMENU);
    EXPECT_EQ(manager->stateStack(), Stack{S::MAINMENU});
    EXPECT_EQ(manager->previousGameState, S::MAINMENU);
    EXPECT_TRUE(announced.empty());
}

TEST_F(GameFlowTest, ALaterManagerStaysInertAndUnregistered) {
    auto* second = world.createGameObject("Another")->addComponent<GameStateManager>();
    frames(1);
    EXPECT_EQ(GameStateManager::Instance, manager);
    // Its stack has not even received the MAINMENU entry, so the later manager holds no state of
    // its own that could disagree with the registered one.
    EXPECT_TRUE(second->stateStack().empty());
    EXPECT_FALSE(second->gameObject().isPersistent());
}

TEST_F(GameFlowTest, PushAndPopAnnounceTheNewTop) {
    manager->ChangeGameState(S::SETTINGS);
    EXPECT_EQ(manager->previousGameState, S::MAINMENU);
    EXPECT_EQ(manager->stateStack(), (Stack{S::MAINMENU, S::SETTINGS}));
    manager->BackState();
    EXPECT_EQ(manager->stateStack(), Stack{S::MAINMENU});
    EXPECT_EQ(manager->previousGameState, S::MAINMENU) << "a pop leaves it alone";
    EXPECT_EQ(announced, (std::vector<GameState>{S::SETTINGS, S::MAINMENU}));
}

TEST_F(GameFlowTest, RequestingThePreviousStateStepsBackOnce) {
    // The stack is [MAINMENU, LEVEL_SELECTION, SETTINGS]. Asking for LEVEL_SELECTION removes
    // SETTINGS instead of adding a fourth entry, and it is announced once, not once for the
    // request and again for the step back.
    walk({S::LEVEL_SELECTION, S::SETTINGS}); // previous is LEVEL_SELECTION
    engine::LogCapture log;
    manager->ChangeGameState(S::LEVEL_SELECTION);
    EXPECT_EQ(manager->stateStack(), (Stack{S::MAINMENU, S::LEVEL_SELECTION}));
    EXPECT_EQ(announced, std::vector<GameState>{S::LEVEL_SELECTION});
    EXPECT_TRUE(log.contains("this call"));
}

TEST_F(GameFlowTest, TheBackKeyStateByState) {
    struct Case {
        std::initializer_list<GameState> path; // pushed from [MAINMENU]
        Stack after;
        float timeScale;
    };
    const Case cases[] = {
        {{}, {S::MAINMENU, S::GAME_QUIT}, 1.0f},
        {{S::LOADING, S::GAMEPLAY}, {S::MAINMENU, S::LOADING, S::GAMEPLAY, S::PAUSED}, 0.0f},
        {{S::LOADING, S::GAMEPLAY, S::PAUSED}, {S::MAINMENU, S::LOADING, S::GAMEPLAY}, 1.0f},
        {{S::SETTINGS}, {S::MAINMENU}, 1.0f},
        {{S::GAME_QUIT}, {S::MAINMENU}, 1.0f},
        {{S::LEVEL_SELECTION}, {S::MAINMENU}, 1.0f},
        {{S::LOADING, S::GAMEPLAY, S::LEVEL_COMPLETE}, {S::MAINMENU, S::LOADING, S::GAMEPLAY}, 1.0f},
        {{S::LOADING, S::GAMEPLAY, S::LEVEL_FAILED}, {S::MAINMENU, S::LOADING, S::GAMEPLAY}, 1.0f},
        {{S::LOADING}, {S::MAINMENU}, 1.0f},
        {{S::CUSTOMIZATION}, {S::MAINMENU}, 1.0f},
        {{S::IAP_STORE}, {S::MAINMENU}, 1.0f},
        {{S::LOADING, S::GAMEPLAY, S::IAP_STORE}, {S::MAINMENU, S::LOADING, S::GAMEPLAY}, 1.0f},
    };
    for (const Case& c : cases) {
        // A fresh launch for each row, because the stack and the previous state would otherwise
        // carry over and the expected stacks all begin at a single MAINMENU.
        relaunch();
        registerFlowTypes();
        manager = world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
        frames(1);
        // Starting from 1 makes the 0 in the gameplay row the work of the back key. In the paused
        // row the walk itself stops time, and going back has to restore it.
        engine::Time::setTimeScale(1.0f);
        walk(c.path);
        manager->BackState();
        // Names the state the key was pressed in: the last one pushed, or MAINMENU when the path
        // is empty and has no last element to read.
        SCOPED_TRACE(toString(c.path.size() ? *(c.path.end() - 1) : S::MAINMENU));
        EXPECT_EQ(manager->stateStack(), c.after);
        EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
        world.destroyImmediate(&manager->gameObject());
    }
}

TEST_F(GameFlowTest, BackTwiceInTheMainMenuOpensThenClosesTheQuitPopup) {
    manager->BackState();
    EXPECT_EQ(manager->GetCurrentGameState(), S::GAME_QUIT);
    manager->BackState();
    EXPECT_EQ(manager->stateStack(), Stack{S::MAINMENU});
    EXPECT_EQ(announced, (std::vector<GameState>{S::GAME_QUIT, S::MAINMENU}));
}

TEST_F(GameFlowTest, LoadingCompletionOverwritesThePreviousState) {
    struct Case {
        const char* path;
        GameState entered;
    };
    const Case cases[] = {{"Scenes/BaseScene/vitrakenvironment", S::GAMEPLAY},
                          {"Scenes/MainMenu", S::MAINMENU},
                          {"Scenes/basescene/vitrakenvironment", S::MAINMENU}}; // the comparison is exact
    // One manager serves all three rows, which works because the previous state is overwritten.
    // Were it left at LOADING, the next request for LOADING would count as a step back and not
    // enter loading at all.
    for (const Case& c : cases) {
        Utilities::nextSceneToLoadPath = c.path;
        manager->ChangeGameState(S::LOADING);
        manager->CompleteLoading();
        EXPECT_EQ(manager->GetCurrentGameState(), c.entered) << c.path;
        EXPECT_EQ(manager->previousGameState, c.entered) << c.path;
    }
}

TEST_F(GameFlowTest, AfterLoadingIntoGameplayPauseIsAPushAndResumeAPop) {
    Utilities::nextSceneToLoadPath = Utilities::GAMEPLAY_SCENE_PATH;
    manager->ChangeGameState(S::LOADING);
    manager->CompleteLoading();
    // The previous state is GAMEPLAY here, not PAUSED, so this is a plain push, and one pop is
    // enough to resume.
    manager->ChangeGameState(S::PAUSED);
    EXPECT_EQ(manager->stateStack(), (Stack{S::MAINMENU, S::LOADING, S::GAMEPLAY, S::PAUSED}));
    manager->BackState();
    EXPECT_EQ(manager->GetCurrentGameState(), S::GAMEPLAY);
}

TEST_F(GameFlowTest, ARunEndedThroughHomeLeavesItsEntriesOnTheStack) {
    Utilities::nextSceneToLoadPath = Utilities::GAMEPLAY_SCENE_PATH;
    manager->ChangeGameState(S::LOADING); // "Play"
    manager->CompleteLoading();
    manager->ChangeGameState(S::PAUSED); // the pause button
    Utilities::nextSceneToLoadPath = Utilities::MAINMENU_SCENE_PATH;
    manager->ChangeGameState(S::LOADING); // the pause popup's "Home"
    manager->CompleteLoading();
    // Nothing is trimmed on the way home: the second LOADING and MAINMENU land on top of the
    // finished run. The rules therefore have to look at the top of the stack, not at its depth.
    EXPECT_EQ(manager->stateStack(), (Stack{S::MAINMENU, S::LOADING, S::GAMEPLAY, S::PAUSED, S::LOADING, S::MAINMENU}));
    EXPECT_EQ(manager->previousGameState, S::MAINMENU);

    manager->BackState();
    EXPECT_EQ(manager->GetCurrentGameState(), S::GAME_QUIT) << "the back key still opens the quit popup";
    // This pop leaves the previous state at MAINMENU, which is why the LOADING request below is a
    // push.
    manager->BackState();
    Utilities::nextSceneToLoadPath = Utilities::GAMEPLAY_SCENE_PATH;
    manager->ChangeGameState(S::LOADING); // "Play" again: a push, not a step back
    EXPECT_EQ(manager->GetCurrentGameState(), S::LOADING);
}

TEST_F(GameFlowTest, TheForwardingRulesCannotCallEachOtherForEver) {
    // MAINMENU with GAME_QUIT as the previous state, and GAMEPLAY with PAUSED: no flow of the game gets
    // here, but the back key must still do what it says rather than recurse.
    walk({S::GAME_QUIT, S::SETTINGS});
    // The two pops remove SETTINGS and GAME_QUIT but leave the previous state at GAME_QUIT, since
    // only pushes change it. That produces the pairing the test is after.
    manager->BackState();
    manager->BackState();
    ASSERT_EQ(manager->GetCurrentGameState(), S::MAINMENU);
    ASSERT_EQ(manager->previousGameState, S::GAME_QUIT);
    // From the main menu the key asks for GAME_QUIT, which is also the previous state. Taken as a
    // step back, that request would call the back key again, which would ask for GAME_QUIT again,
    // without end. It has to push.
    manager->BackState();
    EXPECT_EQ(manager->stateStack(), (Stack{S::MAINMENU, S::GAME_QUIT}));

    relaunch();
    registerFlowTypes();
    manager = world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
    frames(1);
    walk({S::LOADING, S::GAMEPLAY, S::PAUSED, S::SETTINGS});
    manager->BackState();
    manager->BackState();
    ASSERT_EQ(manager->GetCurrentGameState(), S::GAMEPLAY);
    // The same trap from the other side: PAUSED is the previous state, and a step back from
    // GAMEPLAY asks for PAUSED.
    manager->ChangeGameState(S::PAUSED); // the pause button
    EXPECT_EQ(manager->stateStack(), (Stack{S::MAINMENU, S::LOADING, S::GAMEPLAY, S::PAUSED}));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(GameFlowTest, AStateWithoutAScreenIsStillPushedAndAnnounced) {
    manager->ChangeGameState(S::CUSTOMIZATION);
    EXPECT_EQ(announced, std::vector<GameState>{S::CUSTOMIZATION});
}
