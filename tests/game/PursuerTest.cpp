// The mirror world's pursuer: the room and puzzle-spot volumes, the countdown with its draws, detection
// window and catch, the detection effect's shake and sounds, and how a catch meets the controller's
// run-ending latch.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/Random.hpp"
#include "engine/input/SyntheticInput.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/platform/Application.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/GameAudioTypes.hpp"
#include "game/audio/NamedSoundOnEnable.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/flow/ControllerTypes.hpp"
#include "game/flow/FlowTypes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/PuzzleEvents.hpp"
#include "game/flow/Utilities.hpp"
#include "game/mirror/EnemySpawnEffects.hpp"
#include "game/mirror/PlayerInMirrorRoom.hpp"
#include "game/mirror/RoomsManager.hpp"
#include "game/mirror/VitrakAi.hpp"
#include "game/ui/HUD.hpp"
#include "game/ui/HudTypes.hpp"
#include "GameTestSupport.hpp"

namespace {

// Margin in seconds added after a delay, so that the frame on which the delay ends has surely been
// stepped.
constexpr float Eps = 0.05f;

// Builds a small mirror world by hand and drives it by calling the volumes' trigger methods
// directly, so no body has to move through physics. Time then advances through seconds() and
// frames(), and results are read from the pursuer, the effect, the sounds, the design events and
// the game state.
class PursuerTest : public GameTest {
protected:
    PursuerTest() {
        registerFlowTypes();
        registerGameAudioTypes();
        registerControllerTypes();
        registerHudTypes();
        build();
    }

    // A mirror-world room in miniature: the controller with its player camera, the pursuer, the MainRoom
    // volume, a puzzle spot of MainRoom and one of BedRoom, the player's collider and a thrown item's.
    void build() {
        world.createGameObject("Listener")->addComponent<engine::AudioListener>();
        world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
        makeAudioManager();
        // One frame lets the managers register, which the use of GameStateManager::Instance on the
        // next line depends on.
        frames(1);
        GameStateManager::Instance->ChangeGameState(GameState::GAMEPLAY);

        engine::GameObject* cam = world.createGameObject("Main Camera");
        // Placed before the effect component is added, so the resting position that the shake must
        // return to is CameraStart.
        cam->transform().setLocalPosition(CameraStart);
        camera = cam->addComponent<engine::Camera>();
        colour = cam->addComponent<engine::ColorEffect>();
        colour->setEnabled(false);
        effects = cam->addComponent<EnemySpawnEffects>();
        // The effect starts switched off, as in the real scene. Tests read enabled() as the sign
        // of a detection, so it must not be on before one.
        effects->setEnabled(false);
        effects->Strength = 1.0f;
        effects->ShakeTime = 1.0f;
        effects->Duration = 6.0f;

        ui = world.createGameObject("GameplayInterface")->addComponent<UiManager>();
        fail = world.createGameObject("FailEndCinematic");
        fail->setActive(false);
        player = world.createGameObject("Player");
        engine::GameObject* go = world.createGameObject("GameManager");
        // Kept inactive while its references are filled in, so that the controller has the player,
        // interface, camera and cinematic by the time it is activated below.
        go->setActive(false);
        manager = go->addComponent<GameManager>();
        manager->Player = player;
        manager->uiManager = ui;
        manager->playerCam = camera;
        manager->FailEndCinematic = fail;
        go->setActive(true);

        pursuer = world.createGameObject("Pursuer")->addComponent<VitrakAi>();
        room = volume<RoomsManager>("Room MainRoom");
        room->roomType = RoomType::MainRoom;
        spot = volume<PlayerInMirrorRoom>("Puzzle Spot Disc");
        spot->roomType = RoomType::MainRoom;
        otherSpot = volume<PlayerInMirrorRoom>("Puzzle Spot Shadow");
        // The second spot names a room other than the one it is used with here, which lets a test
        // send the pursuer away from the player.
        otherSpot->roomType = RoomType::BedRoom;
        engine::GameObject* body = world.createGameObject("PlayerBody");
        body->setTag("Player");
        playerCollider = body->addComponent<engine::BoxCollider>();
        item = world.createGameObject("RedPaint")->addComponent<engine::BoxCollider>();
        frames(1);
    }

    // As a new scene: nothing of the last case is left.
    void rebuild() {
        // Only root objects are destroyed by hand; their children go with them.
        for (engine::GameObject* g : world.allObjects())
            if (!g->transform().parent()) world.destroy(g);
        // The frame lets the destruction finish before relaunch() resets the state that the old
        // components may still use while going away.
        frames(1);
        relaunch();
        build();
    }

    template <typename T> T* volume(const std::string& name) {
        // The trigger collider is added before the component, so the volume already has its shape
        // when T arrives on the object.
        engine::GameObject* g = world.createGameObject(name);
        g->addComponent<engine::BoxCollider>()->setIsTrigger(true);
        return g->addComponent<T>();
    }

    void makeAudioManager() {
        engine::GameObject* go = world.createGameObject("AudioManager");
        go->setActive(false);
        audio = go->addComponent<AudioManager>();
        registerPlaceholderSounds(); // a relaunch empties the clip cache
        for (const std::string& name : namedSounds()) {
            // These two loop, so they keep sounding until something stops them. That is what makes
            // warningSounding() a test of the effect's clean-up and not of clip lengths.
            bool loops = name == "Breathing" || name == "Heartbeat";
            audio->sounds.push_back(Sound{name, engine::AudioClipCache::find(placeholderClipName(name)), 1.0f, 1.0f,
                                          loops, 0.0f, 128, false, nullptr});
        }
        // The music source sits on an object of its own, and the manager is activated only after
        // its sound list and music are complete.
        audio->BGM = world.createGameObject("Music")->addComponent<engine::AudioSource>();
        go->setActive(true);
    }

    // The player walks into the room (and, when asked, onto a puzzle spot) and stays until the countdown runs.
    void enterRoom(PlayerInMirrorRoom* atSpot = nullptr) {
        // The spot comes before the room and no time passes between them, so the pursuer's target
        // is fixed before the countdown starts.
        if (atSpot) atSpot->onTriggerEnter(*playerCollider);
        room->onTriggerEnter(*playerCollider);
        seconds(RoomsManager::EnterDelay + Eps);
        // The step above ran past the delay by Eps, so the countdown is already that old.
        clock = Eps;
    }
    // Half-way between the tick-th and the next tick of the countdown the last enterRoom started.
    void toTick(int tick) {
        // The half second keeps checks away from the frame on which a tick falls. After enterRoom
        // the clock is 0.05, so toTick(13) aims at 13.5 and steps 13.45 seconds. Ticks must be
        // asked for in rising order, since time cannot be stepped back.
        float target = static_cast<float>(tick) + 0.5f;
        seconds(target - clock);
        clock = target;
    }

    // The cinematic starts inactive in build(), so its activation is the mark of a catch.
    bool caught() const { return fail->activeSelf(); }
    int count(const std::string& event) const {
        int n = 0;
        // Adds 1 for each exact match. Longer event names that merely begin with the text are not
        // counted, which matters because "DetectEffect:Complete:GameFail" and "GameFail" events
        // are counted separately.
        for (const std::string& e : designEvents()) n += e == event;
        return n;
    }
    bool warningSounding() const {
        return audio->isSoundPlaying("EnemySpawn") || audio->isSoundPlaying("Breathing") ||
               audio->isSoundPlaying("Heartbeat");
    }
    GameState state() const { return GameStateManager::Instance->GetCurrentGameState(); }

    static constexpr engine::Vector3 CameraStart{0.0f, 1.6f, 0.0f};
    float clock = 0.0f; // seconds since the countdown began

    // The world owns these objects. build() assigns the pointers anew, so after rebuild() a copy
    // taken earlier is stale, and settings made on the old effect or pursuer are gone.
    AudioManager* audio = nullptr;
    engine::Camera* camera = nullptr;
    engine::ColorEffect* colour = nullptr;
    EnemySpawnEffects* effects = nullptr;
    UiManager* ui = nullptr;
    engine::GameObject* fail = nullptr;
    engine::GameObject* player = nullptr;
    GameManager* manager = nullptr;
    VitrakAi* pursuer = nullptr;
    RoomsManager* room = nullptr;
    PlayerInMirrorRoom* spot = nullptr;
    PlayerInMirrorRoom* otherSpot = nullptr;
    engine::BoxCollider* playerCollider = nullptr;
    engine::BoxCollider* item = nullptr;
};

TEST_F(PursuerTest, AtItsPuzzleSpotThePlayerIsDetectedInTheLastSixSecondsAndCaughtOnTheLastTick) {
    struct Case {
        float length;
        int ticks;      // the next whole number at or above the length
        int firstSeen;  // the first tick that leaves six seconds or less
    };
    // With 20.5 seconds, tick 14 leaves 6.5 and shows nothing, tick 15 leaves 5.5 and detects,
    // tick 20 still leaves 0.5, and tick 21 goes below zero and catches.
    const Case cases[] = {{20.0f, 20, 14}, {25.0f, 25, 19}, {20.5f, 21, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SpawnTime " << c.length);
        rebuild();
        // Set after rebuild() and before enterRoom(), so that the countdown about to start takes
        // this length.
        Utilities::EnemySpawnTime = c.length;
        effects->Duration = 60.0f; // the shake outlasts the countdown, so only the pursuer turns it on
        enterRoom(spot);
        ASSERT_TRUE(pursuer->isCountingDown());
        EXPECT_EQ(pursuer->currentRoomType, RoomType::MainRoom);
        toTick(c.firstSeen - 1);
        // The time left falls by whole seconds: at tick 13 of a 20 second countdown it is 7, one
        // above the detection limit.
        EXPECT_FLOAT_EQ(pursuer->countdownTime(), c.length - static_cast<float>(c.firstSeen - 1));
        EXPECT_FALSE(effects->enabled()) << "tick " << c.firstSeen - 1 << " leaves more than six seconds";
        EXPECT_EQ(count("Gameplay:Vitrak:DetectEffect:Start"), 0);
        toTick(c.firstSeen);
        EXPECT_TRUE(effects->enabled());
        EXPECT_TRUE(warningSounding());
        EXPECT_TRUE(colour->active()) << "the detection turns the colour effect on";
        EXPECT_EQ(count("Gameplay:Vitrak:DetectEffect:Start"), 1);
        EXPECT_EQ(pursuer->currentRoomToEnter, static_cast<int32_t>(RoomType::MainRoom)) << "fixed, never drawn";
        toTick(c.ticks - 1);
        EXPECT_FALSE(caught());
        // The pursuer goes on detecting at each tick of the window, but an effect that is already
        // on must not report another start.
        EXPECT_EQ(count("Gameplay:Vitrak:DetectEffect:Start"), 1) << "turned on once while it stays on";
        toTick(c.ticks);
        EXPECT_TRUE(caught());
        EXPECT_FALSE(ui->gameObject().activeSelf());
        EXPECT_EQ(count("Gameplay:Vitrak:DetectEffect:Complete:GameFail"), 1);
        EXPECT_FALSE(pursuer->isCountingDown()) << "a caught run starts no further countdown";
        EXPECT_FALSE(effects->enabled());
        EXPECT_FALSE(warningSounding());
    }
}

TEST_F(PursuerTest, AwayFromTheSpotsThePursuerDrawsEveryTickAndCatchesOnlyWhenTheLastDrawIsThePlayersRoom) {
    // A fixed seed makes the run repeatable. The cap of 30 countdowns in the loop is generous: at
    // one chance in three, 30 misses in a row have odds of about 5 in a million.
    engine::Random::initState(7);
    effects->Duration = 60.0f;
    enterRoom();
    std::set<int32_t> drawn;
    int countdowns = 0;
    while (!caught() && countdowns < 30) {
        ++countdowns;
        bool detected = false;
        for (int tick = 1; tick <= 20; ++tick) {
            toTick(tick);
            int32_t target = pursuer->currentRoomToEnter;
            ASSERT_GE(target, 0);
            ASSERT_LE(target, 2);
            drawn.insert(target);
            // Stays true once a draw from tick 14 on has hit the player's room, even if later
            // draws miss, because the 60 second shake does not end within the countdown.
            detected = detected || (tick >= 14 && target == static_cast<int32_t>(RoomType::MainRoom));
            // Tick 20 is judged separately: a catch there also switches the effect off, so
            // comparing it with the flag would fail.
            if (tick < 20) {
                ASSERT_EQ(effects->enabled(), detected) << "countdown " << countdowns << ", tick " << tick;
                continue;
            }
            bool hit = target == static_cast<int32_t>(RoomType::MainRoom);
            // A detection alone is not enough. If ticks 14 to 19 hit the player's room but the
            // draw on tick 20 misses, the player gets away.
            ASSERT_EQ(caught(), hit) << "countdown " << countdowns;
            if (!hit) {
                // The next countdown began at once, with its first tick a second later.
                EXPECT_TRUE(pursuer->isCountingDown());
                EXPECT_FLOAT_EQ(pursuer->countdownTime(), 20.0f);
            }
        }
        if (!caught()) {
            // The detection of this countdown is over; the next one must earn its own.
            room->onTriggerExit(*playerCollider);
            // Entering again resets the test's clock to match the new countdown; without it
            // toTick(1) would ask for a step back in time.
            enterRoom();
        }
    }
    EXPECT_TRUE(caught()) << "one chance in three per countdown";
    EXPECT_EQ(drawn, (std::set<int32_t>{0, 1, 2}));
}

TEST_F(PursuerTest, TheSameSeedGivesTheSameDraws) {
    auto draws = [this](uint64_t seed) {
        rebuild();
        // Seeded after rebuild(), so that random numbers used while building cannot shift the
        // sequence.
        engine::Random::initState(seed);
        enterRoom();
        std::vector<int32_t> out;
        for (int tick = 1; tick <= 12; ++tick) {
            toTick(tick);
            out.push_back(pursuer->currentRoomToEnter);
        }
        return out;
    };
    EXPECT_EQ(draws(3), draws(3));
    // Twelve draws among three rooms give 531441 sequences, so two seeds are unlikely to agree by
    // chance.
    EXPECT_NE(draws(3), draws(4));
}

TEST_F(PursuerTest, TheFirstPuzzleSpotSinceTheLastExitDecides) {
    struct Case {
        std::vector<PlayerInMirrorRoom*> spots;
        bool exitBetween;
        RoomType target;
    };
    // In the second case the bedroom spot comes first and holds against the main room spot. In the
    // third, the exit between them drops the bedroom, so the main room spot is taken.
    const Case cases[] = {
        {{spot}, false, RoomType::MainRoom},
        {{otherSpot, spot}, false, RoomType::BedRoom},
        {{otherSpot, spot}, true, RoomType::MainRoom}, // a room exit frees the choice again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // The pursuer is reset by hand and not by rebuild(), because the table above holds
        // pointers to the spots of this build.
        pursuer->isPlayerInRoom = false;
        pursuer->currentRoomToEnter = 0;
        for (PlayerInMirrorRoom* s : c.spots) {
            // The exit is sent just before the last spot in the list, after the earlier one has
            // already fixed a room.
            if (c.exitBetween && s == c.spots.back()) room->onTriggerExit(*playerCollider);
            s->onTriggerEnter(*playerCollider);
        }
        spot->onTriggerExit(*playerCollider); // leaving a spot changes nothing
        EXPECT_TRUE(pursuer->isPlayerInRoom);
        EXPECT_EQ(pursuer->currentRoomToEnter, static_cast<int32_t>(c.target));
        item->gameObject().setTag("Untagged");
        PlayerInMirrorRoom* last = c.spots.back();
        // Cleared once more so that the item's entry would show if it set the flag.
        pursuer->isPlayerInRoom = false;
        last->onTriggerEnter(*item);
        EXPECT_FALSE(pursuer->isPlayerInRoom) << "only the player fixes the room";
    }
}

TEST_F(PursuerTest, OnlyThePlayerStayingHalfASecondStartsACountdownAndOnlyThePlayerLeavingStopsIt) {
    struct Case {
        const char* what;
        float stay;          // seconds in the doorway before stepping back out (negative: stays)
        bool itemLeaves;     // a thrown item leaves the volume while the player stays
        bool counting;
        RoomType room;
    };
    // The two short stays lie on either side of the half-second delay: at 0.3 seconds no countdown
    // has begun yet, at 0.8 one is running and has to be stopped.
    const Case cases[] = {
        {"stays", -1.0f, false, true, RoomType::MainRoom},
        {"steps in and back out within the delay", 0.3f, false, false, RoomType::None},
        {"steps back out after the delay", 0.8f, false, false, RoomType::None},
        {"stays while an item flies out", -1.0f, true, true, RoomType::MainRoom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        // Called directly and not through enterRoom(), which would step past the delay that this
        // test needs to interrupt.
        room->onTriggerEnter(*playerCollider);
        if (c.stay >= 0.0f) {
            seconds(c.stay);
            room->onTriggerExit(*playerCollider);
        }
        // Sent at the moment of entry, while the delay is still pending, so an item must not
        // cancel the waiting start either.
        if (c.itemLeaves) room->onTriggerExit(*item);
        seconds(3.0f);
        EXPECT_EQ(pursuer->isCountingDown(), c.counting);
        EXPECT_EQ(pursuer->currentRoomType, c.room);
        if (c.counting) {
            // Of the three seconds since entry half a second goes to the delay, leaving 2.5
            // seconds of countdown and so two ticks.
            EXPECT_FLOAT_EQ(pursuer->countdownTime(), 20.0f - 2.0f) << "one countdown, one tick a second";
        }
    }
}

TEST_F(PursuerTest, ASecondRoomVolumeStartsNoSecondCountdown) {
    RoomsManager* overlap = volume<RoomsManager>("Room BedRoom");
    overlap->roomType = RoomType::BedRoom;
    frames(1);
    enterRoom();
    overlap->onTriggerEnter(*playerCollider);
    // Waits out the second volume's own delay, after which a second countdown would begin if one
    // were allowed.
    seconds(RoomsManager::EnterDelay);
    seconds(4.0f);
    // The countdown is now 0.05 + 0.5 + 4 = 4.55 seconds old, which is four ticks. Two running
    // side by side would have taken off about twice as much.
    EXPECT_FLOAT_EQ(pursuer->countdownTime(), 20.0f - 4.0f) << "the countdown runs at one second a second";
    // The room type follows the volume entered last, even though the countdown is left alone.
    EXPECT_EQ(pursuer->currentRoomType, RoomType::BedRoom);
}

TEST_F(PursuerTest, LeavingTheRoomStopsTheCountdownAndTheEffectAndPutsTheCameraBack) {
    struct Case {
        const char* what;
        int leaveAtTick; // 0: the shake runs out by itself
        bool endEvent;
    };
    const Case cases[] = {{"cut short at once", 14, true}, {"cut short late", 17, true}, {"ran its course", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        effects->Duration = 2.5f;
        enterRoom(spot);
        // With a shake of 2.5 seconds, the one begun on tick 14 is over at 16.5 and the pursuer
        // starts another on tick 17. Leaving at 17.5 thus cuts a second shake short, not the
        // first.
        toTick(c.leaveAtTick ? c.leaveAtTick : 14);
        ASSERT_TRUE(effects->enabled());
        EXPECT_TRUE(audio->isSoundPlaying("Breathing"));
        EXPECT_TRUE(audio->isSoundPlaying("Heartbeat"));
        EXPECT_NE(camera->transform().localPosition(), CameraStart) << "the walk has moved the camera";
        if (c.leaveAtTick) {
            room->onTriggerExit(*playerCollider);
            EXPECT_FALSE(pursuer->isCountingDown());
            EXPECT_FALSE(pursuer->isPlayerInRoom);
            EXPECT_EQ(pursuer->currentRoomType, RoomType::None);
        } else {
            seconds(2.2f); // the shake began on the 14th tick and is over half a second before the 17th
        }
        EXPECT_FALSE(effects->enabled());
        EXPECT_EQ(camera->transform().localPosition(), CameraStart);
        EXPECT_FALSE(warningSounding()) << "the looping warnings stop with the effect";
        // The end event belongs to a shake that is interrupted. One that runs its full length
        // sends none, so the late case still counts one although two shakes took place.
        EXPECT_EQ(count("Gameplay:Vitrak:DetectEffect:End"), c.endEvent ? 1 : 0);
        EXPECT_TRUE(colour->active()) << "the colour effect stays on until the scene is left";
        // In the remaining case the player is still in the room and the countdown goes on, so the
        // frozen checks do not apply.
        if (!c.leaveAtTick) continue;
        float frozen = pursuer->countdownTime();
        // Longer than the 6 or 3 seconds left, so a countdown still running would have reached its
        // catch.
        seconds(10.0f);
        EXPECT_FLOAT_EQ(pursuer->countdownTime(), frozen);
        EXPECT_FALSE(caught());
    }
}

TEST_F(PursuerTest, ShakesCutShortAgainAndAgainLeaveNoOffsetBehind) {
    effects->Duration = 6.0f;
    // Each round stops 0.7 seconds into a 6 second shake. An effect that took the displaced
    // position as its new resting place would drift further with every round, and the exact
    // comparison below would show it.
    for (int i = 0; i < 5; ++i) {
        effects->setEnabled(true);
        seconds(0.7f);
        effects->setEnabled(false);
    }
    EXPECT_EQ(camera->transform().localPosition(), CameraStart);
}

// The sounds play through the AudioManager, which outlives the camera, so the looping ones fall
// silent only if the effect stops them as it goes.
TEST_F(PursuerTest, TheWarningSoundsStopWhenTheSceneGoesMidShake) {
    effects->setEnabled(true);
    seconds(0.5f);
    ASSERT_TRUE(warningSounding());
    world.destroy(&camera->gameObject()); // as a scene load does; the sound manager stays
    frames(1);
    EXPECT_FALSE(warningSounding());
}

TEST_F(PursuerTest, TheCinematicsScreamIsANamedSoundThatTheSoundSettingSilences) {
    for (bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        soundOn ? audio->PlayAllSounds() : audio->StopAllSounds();
        engine::GameObject* scream = world.createGameObject("Scream");
        // Inactive until the sound name is set, since the component acts on being enabled and
        // needs the name by then.
        scream->setActive(false);
        scream->addComponent<NamedSoundOnEnable>()->soundName = "VitrakScream";
        scream->setActive(true);
        frames(1);
        EXPECT_EQ(audio->isSoundPlaying("VitrakScream"), soundOn);
        // Stopped at the end of the round, so that a scream left over from the "sound on" case
        // cannot be mistaken for one in the silent case.
        audio->Stop("VitrakScream");
    }
}

TEST_F(PursuerTest, TimeScaleZeroFreezesTheCountdownAndTheShake) {
    effects->Duration = 60.0f;
    enterRoom(spot);
    toTick(15);
    ASSERT_TRUE(effects->enabled());
    float left = pursuer->countdownTime();
    engine::Vector3 at = camera->transform().localPosition();
    engine::Time::setTimeScale(0.0f);
    // Far more than the 4.5 seconds left until the catch, so any progress at time scale zero would
    // end the run.
    seconds(30.0f);
    EXPECT_FLOAT_EQ(pursuer->countdownTime(), left);
    EXPECT_EQ(camera->transform().localPosition(), at);
    EXPECT_FALSE(caught());
    engine::Time::setTimeScale(1.0f);
    // The clock stood at 15.5 before the freeze; five more seconds bring it to 20.5, just past the
    // last tick.
    seconds(20.0f - 15.0f);
    EXPECT_TRUE(caught());
}

// With no time to count, the first tick already uses up the countdown. Ending it must lead to a
// new one that waits a full second, not to restarts within the same frame.
TEST_F(PursuerTest, ALengthOfZeroOrLessStillWaitsASecondBetweenCountdowns) {
    for (float length : {0.0f, -5.0f}) {
        SCOPED_TRACE(testing::Message() << "SpawnTime " << length);
        rebuild();
        Utilities::EnemySpawnTime = length;
        enterRoom(otherSpot); // the pursuer heads for the bedroom and never catches the player here
        seconds(0.5f);
        EXPECT_TRUE(pursuer->isCountingDown());
        EXPECT_FLOAT_EQ(pursuer->countdownTime(), length) << "no tick yet: each countdown waits a second first";
        // The countdown clock is now about 3.55 seconds, so three ticks have passed. Each ended a
        // countdown and started the next, which is why the time left is back at the full length.
        seconds(3.0f);
        EXPECT_TRUE(pursuer->isCountingDown());
        EXPECT_FLOAT_EQ(pursuer->countdownTime(), length) << "a new countdown each second";
        EXPECT_FALSE(caught());
    }
}

TEST_F(PursuerTest, ACaughtRunFailsOnceThroughTheCinematicsCallOrTheControllersOwn) {
    struct Case {
        const char* what;
        bool sceneCallsCallEnd;
        float failedAfter; // seconds after the catch
    };
    const Case cases[] = {{"the cinematic calls CallEnd", true, 3.5f},
                          {"the cinematic never does", false, GameManager::CatchFailDelay}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        enterRoom(spot);
        toTick(20);
        ASSERT_TRUE(caught());
        if (c.sceneCallsCallEnd) {
            // The delay runs from this call, made right after the catch, and the false marks a
            // loss. The second, identical call must neither restart the delay nor fail the run
            // again.
            manager->CallEnd(3.5f, false);
            manager->CallEnd(3.5f, false); // a copy of the cinematic calling again
        }
        // A catch does not change the state by itself: play stays the current state until the
        // delay has passed.
        EXPECT_EQ(state(), GameState::GAMEPLAY);
        seconds(c.failedAfter + 0.1f);
        EXPECT_EQ(state(), GameState::LEVEL_FAILED);
        // Waits past the controller's own delay, so that its fallback would be seen here if it
        // failed the run a second time after CallEnd.
        seconds(GameManager::CatchFailDelay + 5.0f);
        EXPECT_EQ(count("Gameplay:Vitrak:GameFail"), 1);
        EXPECT_EQ(GameStateManager::Instance->stateStack(),
                  (std::vector<GameState>{GameState::MAINMENU, GameState::GAMEPLAY, GameState::LEVEL_FAILED}));
    }
}

TEST_F(PursuerTest, ThePhoneBeatsWithTheDetectionAndShuddersOnceAtTheCatchUnlessVibrationIsOff) {
    const std::vector<int> pulse{45, 110, 30}, shudder{900};
    for (bool vibration : {true, false}) {
        SCOPED_TRACE(vibration ? "vibration on" : "vibration off");
        rebuild();
        PreferenceHandler::vibrationOn(vibration);
        // The count taken here marks where this round begins in the list of vibrations, so pulses
        // from the earlier round are skipped whether or not rebuild() empties the list.
        const std::size_t before = engine::Application::vibrations().size();
        effects->Duration = 60.0f; // only the catch ends the shake
        effects->pulseVibration = pulse;
        effects->pulseSeconds = 1.0f;
        pursuer->catchVibration = shudder;
        // At the spot the target room is fixed, so detection starts at tick 14 in both rounds and
        // the number of beats does not depend on a draw.
        enterRoom(spot);
        toTick(13);
        EXPECT_EQ(engine::Application::vibrations().size(), before) << "nothing before the detection";
        toTick(19);
        toTick(20);
        ASSERT_TRUE(caught());
        seconds(3.0f);
        std::vector<std::vector<int>> felt(engine::Application::vibrations().begin() + static_cast<long>(before),
                                           engine::Application::vibrations().end());
        if (!vibration) {
            EXPECT_TRUE(felt.empty());
            continue;
        }
        // Detected from tick 14 to the catch on tick 20: a beat each second, the first as it starts.
        std::vector<std::vector<int>> expected(6, pulse);
        // Ticks 14 to 19 give the six beats; at tick 20 the shudder comes in place of a seventh.
        expected.push_back(shudder);
        EXPECT_EQ(felt, expected);
    }
}

TEST_F(PursuerTest, TheFirstEndingOfARunWins) {
    struct Case {
        const char* what;
        bool dialerFirst;
        GameState result;
    };
    const Case cases[] = {{"a catch during the dial's ending", true, GameState::LEVEL_COMPLETE},
                          {"the dial solved after a catch", false, GameState::LEVEL_FAILED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rebuild();
        enterRoom(spot); // the dial's spot pins the pursuer to this room
        // Three ticks before the catch and already inside the detection window, so the dial's
        // ending has to call off a catch that is close.
        toTick(17);
        if (c.dialerFirst) manager->DialerEnd();
        toTick(20);
        if (!c.dialerFirst) {
            ASSERT_TRUE(caught());
            manager->DialerEnd();
            // Ending the run through CallEnd as the cinematic would also has to leave a single
            // fail event, although DialerEnd was called in between.
            manager->CallEnd(3.5f, false);
        }
        EXPECT_EQ(caught(), !c.dialerFirst);
        // Long enough for both endings to have played out, so a losing one that was only late
        // would show up in the state or the event counts.
        seconds(GameManager::CatchFailDelay + 5.0f);
        EXPECT_EQ(state(), c.result);
        EXPECT_EQ(count("Gameplay:Vitrak:GameComplete"), c.dialerFirst ? 1 : 0);
        EXPECT_EQ(count("Gameplay:Vitrak:GameFail"), c.dialerFirst ? 0 : 1);
        EXPECT_EQ(count("Gameplay:Vitrak:DetectEffect:Complete:GameFail"), c.dialerFirst ? 0 : 1);
    }
}

// The pursuer hears the run's end as an event: one that has gone must have stopped listening.
TEST_F(PursuerTest, ThePursuerOfTheSceneHearsTheRunsEndAndOneThatHasGoneDoesNot) {
    world.destroy(&pursuer->gameObject());
    // The frame completes the destruction, so the old pursuer has had its chance to unsubscribe
    // before the next one exists.
    frames(1);
    VitrakAi* next = world.createGameObject("Pursuer Again")->addComponent<VitrakAi>();
    frames(1);
    ASSERT_FALSE(next->isHalted());
    // Ends the run and so raises the event. A subscription left by the destroyed pursuer would be
    // called here as well.
    manager->DialerEnd();
    EXPECT_TRUE(next->isHalted());
}

TEST_F(PursuerTest, NothingUndoesAnEndingRunBeforeItsPopup) {
    enterRoom(spot);
    toTick(20);
    ASSERT_TRUE(caught());
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    engine::GameObject* hudObject = world.createGameObject("HUD");
    HUD* hud = hudObject->addComponent<HUD>();
    frames(1);
    // The steps follow one another in the same caught run with no rebuild between them, so an
    // effect of an earlier step would show in the later checks too. Five single frames stay well
    // inside the delay before the popup.
    const Step steps[] = {
        {"a close-up closes", [] { PuzzleEvents::puzzleEnd(); }},
        {"the pause button", [hud] { hud->OnButtonClicked("Pause"); }},
        {"a crossing", [this] { manager->SwitchScene(); }},
        {"a win", [this] { manager->CallEnd(0.0f, true); }},
        {"the back key", [] { GameStateManager::Instance->BackState(); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        frames(1);
        EXPECT_FALSE(ui->gameObject().activeSelf());
        EXPECT_EQ(state(), GameState::GAMEPLAY);
        // Catches a pause that froze time even if the state itself looks unchanged.
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    }
    seconds(GameManager::CatchFailDelay + 0.1f);
    EXPECT_EQ(state(), GameState::LEVEL_FAILED);
    // The win step asked for completion with no delay at all; it must not have been reported even
    // after the run has failed.
    EXPECT_EQ(count("Gameplay:Vitrak:GameComplete"), 0);
}

// The share of a clip's energy above `cutoff` Hz, through two one-pole high-pass stages.
double shareAbove(const engine::AudioClip& clip, double cutoff) {
    const std::vector<float>& x = clip.samples();
    double rc = 1.0 / (2.0 * 3.14159265358979 * cutoff);
    double dt = 1.0 / static_cast<double>(clip.frequency());
    // Feedback factor of the high-pass, between 0 and 1 and nearer 1 for a low cutoff: 300 Hz at a
    // sample rate of 44100 gives about 0.959.
    double a = rc / (rc + dt);
    double total = 0.0, high = 0.0, prevX = 0.0, y1 = 0.0, prevY1 = 0.0, y2 = 0.0;
    for (float sample : x) {
        // The earlier values start at zero, as if silence came before the clip. The second stage
        // takes the first one's output as input, so y1 has to be computed first and both previous
        // values updated afterwards.
        y1 = a * (y1 + sample - prevX);
        y2 = a * (y2 + y1 - prevY1);
        prevX = sample;
        prevY1 = y1;
        total += static_cast<double>(sample) * sample;
        high += y2 * y2;
    }
    // A silent or empty clip has no energy to divide by and yields 0, which fails the caller's
    // threshold instead of producing a NaN.
    return total > 0.0 ? high / total : 0.0;
}

TEST_F(PursuerTest, TheWarningSoundsAndTheScreamCarryOnAPhoneSpeaker) {
    // A phone's speaker gives little below about 300 Hz: at least 40 % of each sound's energy must come
    // through a roll-off of 12 dB an octave below 300 Hz (a 55 Hz rumble keeps under 1 %).
    for (const char* clipName : {"generated/EnemySpawn", "generated/Breathing", "generated/Heartbeat",
                                 "generated/VitrakScream"}) {
        SCOPED_TRACE(clipName);
        // The clips are in the cache because build() registers the placeholder sounds while making
        // the audio manager.
        engine::AudioClipPtr clip = engine::AudioClipCache::find(clipName);
        ASSERT_TRUE(clip);
        // Each stage halves the energy of a tone at the cutoff, so a pure 300 Hz tone keeps about
        // a quarter and fails. A single tone needs roughly 394 Hz to reach the 0.4 limit.
        EXPECT_GT(shareAbove(*clip, 300.0), 0.4);
    }
}

} // namespace
