// The gameplay controller: the intro once per playthrough, time stop, the two ends of a run, the final
// puzzle's timeline, the crosshair, the puzzle events and the reloads by build index.
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/GameAudioTypes.hpp"
#include "game/flow/ControllerTypes.hpp"
#include "game/flow/FlowTypes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/PuzzleEvents.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/puzzles/DiscPuzzleDoor.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/ui/HUD.hpp"
#include "GameTestSupport.hpp"

namespace {

// Runs the gameplay controller against a handful of plain scene objects and steps simulated time
// to see which objects are active, which game state is set and which analytics events were logged.
// Saved preferences and the StaticManager decide how the controller behaves, so tests set them
// before makeController, which wakes it. The GameStateManager has to exist first: the constructor
// makes one, and a test that calls relaunch makes another because all process-wide state was
// reset. Timed steps are checked just before and just after their moment.
class GameManagerTest : public GameTest {
protected:
    GameManagerTest() {
        registerFlowTypes();
        registerGameAudioTypes();
        registerControllerTypes();
        world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
        frames(1);
    }

    // The controller with its scene references; created inactive so the references are in place when it wakes.
    GameManager* makeController(bool withIntro = true, DiscPuzzleDoor* puzzleDoor = nullptr) {
        // Each call builds a new set and points the members at it; objects from earlier calls stay
        // in the world.
        player = world.createGameObject("Player");
        ui = world.createGameObject("GameplayInterface")->addComponent<UiManager>();
        intro = world.createGameObject("IntroScene");
        // The intro, the fail cinematic and the cage camera start inactive, so finding one of them
        // active later shows that the controller switched it on.
        intro->setActive(false);
        fail = world.createGameObject("FailEndCinematic");
        fail->setActive(false);
        cage = world.createGameObject("CageCam");
        cage->setActive(false);
        engine::GameObject* go = world.createGameObject("GameManager");
        go->setActive(false);
        auto* gm = go->addComponent<GameManager>();
        gm->Player = player;
        gm->uiManager = ui;
        // The object itself stays inactive and acts as a template; a failed run shows an active
        // copy of it.
        gm->FailEndCinematic = fail;
        gm->CageCam = cage;
        gm->CrossHair = world.createGameObject("CrossHair")->addComponent<engine::Image>();
        // Without an intro the reference stays empty, but the intro object still exists, so a test
        // can check that it stayed off.
        if (withIntro) gm->IntroScene = intro;
        gm->PuzzleDoor = puzzleDoor;
        // Waking happens here, within the call, so its immediate effects can be checked before any
        // frame is stepped.
        go->setActive(true);
        return gm;
    }

    bool interfaceShown() const { return ui->gameObject().activeSelf(); }
    // Needs a live GameStateManager, so it must not be called between relaunch and the creation of
    // a new one.
    GameState state() const { return GameStateManager::Instance->GetCurrentGameState(); }
    int copiesOfFailCinematic() const {
        int n = 0;
        // Counts active objects whose name starts with the template's name, so a copy with a
        // suffix counts and the inactive template does not.
        for (engine::GameObject* g : world.allObjects()) n += g->name().rfind("FailEndCinematic", 0) == 0 && g->activeSelf();
        return n;
    }

    engine::GameObject* player = nullptr;
    UiManager* ui = nullptr;
    engine::GameObject* intro = nullptr;
    engine::GameObject* fail = nullptr;
    engine::GameObject* cage = nullptr;
};

TEST_F(GameManagerTest, TheIntroPlaysOnlyOnTheFirstEntryIntoTheRealWorld) {
    struct Case {
        int introPref;
        bool realWorld;
        bool hasIntro;
        bool plays;
    };
    const Case cases[] = {
        {0, true, true, true},
        {1, true, true, false},   // re-entering after a crossing
        {0, false, true, false},  // the mirror world has no intro
        {0, true, false, false},  // a scene without one
    };
    // The display with the pause button and the coins.
    engine::GameObject* hudObject = world.createGameObject("HUD");
    // Inactive until its canvas group is set, so the display does not wake without it.
    hudObject->setActive(false);
    auto* hud = hudObject->addComponent<HUD>();
    hud->_canvasGroup = hudObject->addComponent<engine::CanvasGroup>();
    hudObject->setActive(true);
    // Shown means both visible and able to take touches; a transparent or untouchable display
    // counts as hidden.
    auto hudShown = [hud] { return hud->_canvasGroup->alpha > 0.0f && hud->_canvasGroup->blocksRaycasts; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "introScene " << c.introPref << (c.realWorld ? " real" : " mirror"));
        // With an argument this stores the value, without one it reads it back.
        PreferenceHandler::isIntroComplete(c.introPref);
        StaticManager::Instance().isRealWorld = c.realWorld;
        makeController(c.hasIntro);
        frames(1);
        EXPECT_EQ(hudShown(), !c.plays) << "the intro plays without the pause button and the coins";
        EXPECT_EQ(intro->activeSelf(), c.plays);
        EXPECT_EQ(player->activeSelf(), !c.plays);
        EXPECT_EQ(interfaceShown(), !c.plays);
        // Read after a single frame, so the intro is marked as seen when it starts and not when it
        // ends.
        EXPECT_EQ(PreferenceHandler::isIntroComplete(), c.plays ? 1 : c.introPref);
        if (!c.plays) continue;
        // With the frame already stepped this is about 28.92 s, just short of 29; the next 0.2 s
        // carries it to about 29.12.
        seconds(28.9f);
        EXPECT_FALSE(player->activeSelf()) << "29 seconds of intro";
        seconds(0.2f);
        EXPECT_FALSE(intro->activeSelf());
        EXPECT_TRUE(player->activeSelf());
        EXPECT_TRUE(interfaceShown());
        EXPECT_TRUE(hudShown());
    }
}

TEST_F(GameManagerTest, TheMirrorWorldUnlocksThePuzzleDoorOncePastTheDiscStage) {
    struct Case {
        int puzzle;
        bool realWorld;
        bool locked;
    };
    // The door opens up from step 3 on, and only in the mirror world; steps 2 and 3 are the two
    // sides of that limit.
    const Case cases[] = {
        {2, false, true},  // the scene's lock stands
        {3, false, false},
        {4, false, false},
        {3, true, true},   // only the mirror world unlocks it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Puzzle " << c.puzzle << (c.realWorld ? " real" : " mirror"));
        PreferenceHandler::currentPuzzle(c.puzzle);
        PreferenceHandler::isIntroComplete(1);
        StaticManager::Instance().isRealWorld = c.realWorld;
        engine::GameObject* doorObject = world.createGameObject("PuzzleDoor");
        doorObject->setActive(false);
        auto* door = doorObject->addComponent<DiscPuzzleDoor>();
        door->doorPivot = world.createGameObject("Pivot", &doorObject->transform());
        // Locked before the controller wakes, so an unlocked door afterwards is the controller's
        // work.
        door->isLocked = true;
        doorObject->setActive(true);
        makeController(false, door);
        // No frame has been stepped, so the unlocking must happen while the controller wakes.
        EXPECT_EQ(door->isLocked, c.locked);
    }
    StaticManager::Instance().isRealWorld = false;
    // Nothing is compared here: the controller only has to wake with an empty door reference and
    // no crash.
    makeController(false); // a mirror world without the door
}

TEST_F(GameManagerTest, TimeStopHoldsTheIntroAndTimeStartLetsItFinish) {
    // Has to exist before TimeStop, whose log line it records.
    engine::LogCapture log;
    // Step 2 and hint count 1 are the two numbers expected in the logged text.
    PreferenceHandler::currentPuzzle(2);
    StaticManager::Instance().CurrentHint = 1;
    makeController();
    GameManager::Instance->TimeStop();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(log.contains("2 hint is  1"));
    // Longer than the 29 s intro, so a delayed call that ignored the time scale would have ended
    // it by now.
    seconds(40.0f);
    EXPECT_TRUE(intro->activeSelf()) << "delayed calls stand still while time is stopped";
    GameManager::Instance->TimeStart();
    // The full 29 s are still to run after the restart, because the 40 stopped seconds counted for
    // nothing.
    seconds(29.1f);
    EXPECT_FALSE(intro->activeSelf());
}

TEST_F(GameManagerTest, CallEndWinsOrFailsAfterItsWait) {
    struct Case {
        bool isWin;
        GameState result;
        const char* event;
        int cinematicCopies;
        int hintAfter;
    };
    // A win keeps the hint count of 2 and makes no cinematic copy; a failure resets the count to 0
    // and makes one.
    const Case cases[] = {
        {true, GameState::LEVEL_COMPLETE, "Gameplay:Vitrak:GameComplete", 0, 2},
        {false, GameState::LEVEL_FAILED, "Gameplay:Vitrak:GameFail", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Clears the previous round's state and events, which is why the GameStateManager is
        // created again right after.
        relaunch();
        world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
        frames(1);
        // Gives the state a known start, so the later change to complete or failed is visible.
        GameStateManager::Instance->ChangeGameState(GameState::GAMEPLAY);
        PreferenceHandler::currentPuzzle(2);
        PreferenceHandler::isIntroComplete(1);
        StaticManager& worldState = StaticManager::Instance();
        worldState.CurrentHint = 2;
        worldState.isRealWorld = false;
        worldState.items = Items::Torch;
        // Something must be in the world state for its clearing on failure to show.
        worldState.MirrorPlacedItem.push_back({RoomType::BedRoom, Items::RedPaint, true});
        GameManager* gm = makeController();
        auto* music = world.createGameObject("Music")->addComponent<engine::AudioSource>();
        engine::GameObject* am = world.createGameObject("AudioManager");
        am->setActive(false);
        // The music is assigned while the manager is inactive, so it is there when the manager
        // wakes.
        am->addComponent<AudioManager>()->BGM = music;
        am->setActive(true);

        gm->CallEnd(2.0f, c.isWin);
        EXPECT_FALSE(player->activeSelf());
        EXPECT_FALSE(music->enabled()) << "the music stops with the run";
        // Enough for the cinematic copy to appear, while the 2 s wait is still running.
        frames(1);
        EXPECT_EQ(copiesOfFailCinematic(), c.cinematicCopies);
        EXPECT_EQ(worldState.MirrorPlacedItem.empty(), !c.isWin) << "a failed run clears the world state at once";
        EXPECT_EQ(worldState.CurrentHint, c.hintAfter);
        EXPECT_EQ(PreferenceHandler::currentPuzzle(), 2) << "no end of CallEnd touches the saved step";
        // Together with the frame above this is about 1.92 s, so the state must not have changed;
        // 0.2 s more passes the 2 s wait.
        seconds(1.9f);
        EXPECT_EQ(state(), GameState::GAMEPLAY);
        seconds(0.2f);
        EXPECT_EQ(state(), c.result);
        EXPECT_EQ(designEvents().back(), c.event);
    }
}

TEST_F(GameManagerTest, DialerEndOpensTheCageAtThreeSecondsAndCompletesAtFive) {
    // Step 4 opens the cage door and step 3 does not, yet both runs end as complete.
    for (int puzzle : {4, 3}) {
        SCOPED_TRACE(puzzle);
        relaunch();
        world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
        frames(1);
        GameStateManager::Instance->ChangeGameState(GameState::GAMEPLAY);
        PreferenceHandler::currentPuzzle(puzzle);
        PreferenceHandler::isIntroComplete(1);
        GameManager* gm = makeController();
        engine::GameObject* cageDoor = world.createGameObject("CageDoor");
        auto* anim = cageDoor->addComponent<engine::Animator>();
        auto* creak = cageDoor->addComponent<engine::AudioSource>();
        creak->playOnAwake = false;
        // The animator and the creak start disabled, so the controller switching them on is what
        // opens the door.
        anim->setEnabled(false);
        creak->setEnabled(false);
        gm->CageDoorAnim = anim;

        gm->DialerEnd();
        // The step is already back at 0 here, yet the cage check at 3 s still follows the old
        // step, so that value has to be taken before the reset.
        EXPECT_EQ(PreferenceHandler::currentPuzzle(), 0) << "the playthrough is over";
        EXPECT_EQ(PreferenceHandler::isIntroComplete(), 0);
        EXPECT_TRUE(cage->activeSelf());
        seconds(2.9f);
        EXPECT_FALSE(anim->enabled());
        // About 3.1 s since the call, just past the opening at 3 s; the two waits below reach 4.9
        // s and then 5.1 s around the completion.
        seconds(0.2f);
        EXPECT_EQ(anim->enabled(), puzzle > 3);
        EXPECT_EQ(creak->enabled(), puzzle > 3);
        seconds(1.8f);
        EXPECT_EQ(state(), GameState::GAMEPLAY);
        seconds(0.2f);
        EXPECT_EQ(state(), GameState::LEVEL_COMPLETE);
    }
}

TEST_F(GameManagerTest, TheCrosshairTurnsRedOnlyFromWhiteAndWhiteOnlyFromRed) {
    GameManager* gm = makeController(false);
    engine::Image& cross = *gm->CrossHair;
    gm->RedCrossHair();
    // The second call finds the crosshair red already and must leave it red.
    gm->RedCrossHair();
    EXPECT_EQ(cross.color(), engine::Color::red());
    gm->WhiteCrossHair();
    EXPECT_EQ(cross.color(), engine::Color::white());
    // Grey is neither white nor red, so neither call may change it.
    cross.setColor({0.5f, 0.5f, 0.5f, 1});
    gm->RedCrossHair();
    gm->WhiteCrossHair();
    EXPECT_EQ(cross.color(), (engine::Color{0.5f, 0.5f, 0.5f, 1})) << "another colour is left alone";
}

TEST_F(GameManagerTest, ThePuzzleEventsHideAndShowTheInterfaceWhileTheControllerIsEnabled) {
    GameManager* gm = makeController(false);
    PuzzleEvents::puzzleStart.invoke();
    EXPECT_FALSE(interfaceShown());
    PuzzleEvents::puzzleEnd.invoke();
    EXPECT_TRUE(interfaceShown());
    // The interface is showing at this point, so it staying up after the next puzzleStart means
    // the handler no longer runs.
    gm->setEnabled(false);
    PuzzleEvents::puzzleStart.invoke();
    EXPECT_TRUE(interfaceShown()) << "unsubscribed when disabled";
}

TEST_F(GameManagerTest, ASecondControllerRegistersOnlyOnceTheFirstHasGone) {
    GameManager* first = makeController(false);
    // Made while the first is alive, so it must not take over Instance.
    GameManager* second = makeController(false);
    EXPECT_EQ(GameManager::Instance.get(), first);
    world.destroy(&first->gameObject());
    // Lets the destruction take effect before the next controller wakes.
    frames(1);
    GameManager* third = makeController(false);
    // The third can register only because Instance was free: the second, still alive, does not
    // move up by itself.
    EXPECT_EQ(GameManager::Instance.get(), third);
    (void)second;
}

} // namespace
