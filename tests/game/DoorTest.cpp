// Hinged doors: the player's tap, locks, the swing side chosen by the side triggers, the second leaf's
// mirrored angle, the close lists, and the disc-puzzle door while its puzzle is missing.
#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/storage/Prefs.hpp"
#include "engine/tween/Tween.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/GameAudioTypes.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/mirror/WorldTypes.hpp"
#include "game/player/DoorManual.hpp"
#include "game/player/OppositeSideDoorOpen.hpp"
#include "game/puzzles/DiscPuzzleDoor.hpp"
#include "game/puzzles/PuzzleTypes.hpp"
#include "GameTestSupport.hpp"
#include "tests/Need.hpp"

namespace {

// Builds doors inside a bare World, taps them through OpenOrCloseDoorPlayer, steps simulated time
// and compares leaf rotations, colliders, sounds and active flags with what each door should do.
// The fixture's constructor wakes the AudioManager first, then each test gets its door from
// makeDoor, which also points the fixture's members at that door's parts. Those members follow the
// newest door only, while the side triggers pile up in one list, so a test that makes several
// doors and reads the triggers empties the list first. Rotations are compared as the angle between
// two quaternions, which avoids the many Euler spellings of one rotation.
float gap(engine::Quaternion a, engine::Vector3 euler) { return engine::Quaternion::angle(a, engine::Quaternion::euler(euler)); }

class DoorTest : public GameTest {
protected:
    // Serves both as the name of a registered sound and as a door's lockedLine, so the two must
    // stay the same text for isSoundPlaying to find it.
    static constexpr const char* LockedLine = "It's locked from outside.";
    DoorTest() {
        registerGameAudioTypes();
        registerWorldTypes();
        registerPuzzleTypes();
        world.createGameObject("Listener")->addComponent<engine::AudioListener>();
        engine::GameObject* go = world.createGameObject("AudioManager");
        // Kept inactive until the sound list is filled, so the manager already has its sounds when
        // it wakes.
        go->setActive(false);
        audio = go->addComponent<AudioManager>();
        // Every sound the tests ask about by name has to be listed here.
        for (const char* name : {DoorManual::DoorSound, DoorManual::CabinetSound, LockedLine})
            audio->sounds.push_back(Sound{name, engine::AudioClipCache::find(placeholderClipName(name)), 1.0f, 1.0f,
                                          false, 0.0f, 128, false, nullptr});
        go->setActive(true);
    }

    // A door closed at a yaw of 10 degrees, opening to 90 (second leaf to -90), with a side trigger on
    // each side and one object in each close list.
    template <typename Door = DoorManual> Door* makeDoor(bool roomDoor, bool twoLeaves, bool locked) {
        engine::GameObject* go = world.createGameObject("Door");
        // The door stays inactive while its fields are set, because it must not wake with half of
        // its references.
        go->setActive(false);
        pivot = leaf("Pivot", go);
        // A one-leaf door leaves pivot2 as it was, so after a two-leaf door it still points at the
        // older leaf.
        if (twoLeaves) pivot2 = leaf("Pivot2", go);
        // The order matters to the tests: sides[0] carries +90 and sides[1] carries -90.
        for (float side : {90.0f, -90.0f}) {
            engine::GameObject* trigger = world.createGameObject("Side", &go->transform());
            trigger->addComponent<engine::BoxCollider>()->setIsTrigger(true);
            trigger->addComponent<OppositeSideDoorOpen>()->doorOpen = {0, side, 0};
            sides.push_back(trigger);
        }
        shownOnClose = world.createGameObject("ShownOnClose");
        // Starts hidden, and its partner below starts shown, so a change in either can only come
        // from a close list.
        shownOnClose->setActive(false);
        hiddenOnClose = world.createGameObject("HiddenOnClose");
        auto* door = go->addComponent<Door>();
        door->isDoor = roomDoor;
        door->isLocked = locked;
        door->doorPivot = pivot;
        if (twoLeaves) door->doorPivot2 = pivot2;
        door->doorOpeningValue = {0, 90, 0};
        door->door2OpeningValue = {0, -90, 0};
        // Objects and delays are paired by index. The hidden object is listed twice, with 0 s and
        // 3 s, to show which of its delays counts.
        door->objectsToEnableOnClose = {shownOnClose};
        door->timeForEnableObjectsOnClose = {0.5f};
        door->objectsToDisableOnClose = {hiddenOnClose, hiddenOnClose};
        door->timeForDisableObjectsOnClose = {0.0f, 3.0f};
        go->setActive(true);
        frames(1); // start: the closed rotations are taken
        return door;
    }

    // The 10 degree yaw makes the closed rotation differ from zero: a door that closed to 0 would
    // be 10 degrees off and fail the 0.5 degree checks.
    engine::GameObject* leaf(const char* name, engine::GameObject* door) {
        engine::GameObject* g = world.createGameObject(name, &door->transform());
        g->transform().setLocalEulerAngles({0, 10, 0});
        g->addComponent<engine::BoxCollider>();
        return g;
    }

    // 2.5 s is 150 frames of 1/60 s, enough for a full swing to end before the rotation is read.
    void tapAndSettle(DoorManual& door) {
        door.OpenOrCloseDoorPlayer();
        seconds(2.5f);
    }

    // False as soon as one trigger's collider is off, and true for an empty list, so sides has to
    // hold the current door's triggers.
    bool sideTriggersOn() const {
        for (engine::GameObject* s : sides)
            if (!need(s->getComponent<engine::BoxCollider>()).enabled()) return false;
        return true;
    }

    // Set by the constructor or by makeDoor; a pointer taken from an earlier door is replaced by
    // the next makeDoor call.
    AudioManager* audio = nullptr;
    engine::GameObject* pivot = nullptr;
    engine::GameObject* pivot2 = nullptr;
    engine::GameObject* shownOnClose = nullptr;
    engine::GameObject* hiddenOnClose = nullptr;
    std::vector<engine::GameObject*> sides;
};

TEST_F(DoorTest, ALockedDoorRattlesAndSoundsOnEveryTapUntilItIsUnlocked) {
    DoorManual* door = makeDoor(true, true, true);
    for (int tap = 0; tap < 2; ++tap) {
        // Without this stop, the sound left from the first tap could pass for the second tap's.
        audio->Stop(DoorManual::DoorSound);
        door->OpenOrCloseDoorPlayer();
        EXPECT_TRUE(audio->isSoundPlaying(DoorManual::DoorSound)) << "tap " << tap;
        // Six frames are 0.1 s, early enough to catch both shakes still running.
        frames(6);
        EXPECT_TRUE(engine::Tween::isTweening(*pivot) && engine::Tween::isTweening(*pivot2)) << "both leaves rattle";
        seconds(1.0f);
        EXPECT_FALSE(door->isOpen);
        EXPECT_LT(gap(pivot->transform().localRotation(), {0, 10, 0}), 0.01f) << "a rattle does not swing";
        // leaf sets a rotation but no position, so the shake has to end at the local origin.
        EXPECT_LT(pivot->transform().localPosition().magnitude(), 1e-4f) << "the shake ends where it began";
    }
    // The same door and the same kind of tap now open it, so the lock alone held it shut.
    door->LockUnlockDoor(false);
    tapAndSettle(*door);
    EXPECT_TRUE(door->isOpen);
    EXPECT_LT(gap(pivot->transform().localRotation(), {0, 90, 0}), 0.5f);
}

TEST_F(DoorTest, ALockedDoorWithALineSaysItOnEveryTryAndNotOnceOpen) {
    DoorManual* door = makeDoor(true, false, true);
    door->lockedLine = LockedLine;
    for (int tap = 0; tap < 2; ++tap) {
        audio->Stop(LockedLine);
        door->OpenOrCloseDoorPlayer();
        EXPECT_TRUE(audio->isSoundPlaying(LockedLine)) << "tap " << tap;
        seconds(1.0f);
    }
    // Clears what the second locked tap started; otherwise it could still be heard after the door
    // is unlocked.
    audio->Stop(LockedLine);
    door->LockUnlockDoor(false);
    tapAndSettle(*door);
    tapAndSettle(*door);
    EXPECT_FALSE(audio->isSoundPlaying(LockedLine)) << "an unlocked door opens and closes without a word";

    // A fresh door whose lockedLine is never set. The line was silent just before, so hearing it
    // now would mean this door spoke it.
    DoorManual* silent = makeDoor(true, false, true);
    silent->OpenOrCloseDoorPlayer();
    EXPECT_FALSE(audio->isSoundPlaying(LockedLine)) << "a locked door without a line only rattles";
}

TEST_F(DoorTest, OpeningAndClosingSwitchTheCollidersTheSideTriggersAndTheCloseLists) {
    struct Case {
        bool roomDoor;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.roomDoor ? "room door" : "cabinet door");
        // Drops the previous round's triggers, so sideTriggersOn judges this door's two alone.
        sides.clear();
        DoorManual* door = makeDoor(c.roomDoor, true, false);
        // Taken from the first leaf: on a room door it goes off while open, on a cabinet it stays
        // on.
        auto* box = pivot->getComponent<engine::BoxCollider>();
        tapAndSettle(*door);
        EXPECT_LT(gap(pivot->transform().localRotation(), {0, 90, 0}), 0.5f);
        EXPECT_LT(gap(pivot2->transform().localRotation(), {0, -90, 0}), 0.5f);
        EXPECT_EQ(box->enabled(), !c.roomDoor) << "an open room door lets the player and the view ray through";
        EXPECT_FALSE(sideTriggersOn()) << "the side cannot change while the door is open";
        EXPECT_FALSE(shownOnClose->activeSelf()) << "opening runs no close list";

        // Closing turns the collider and the side triggers back on within the call itself, since
        // no frame is stepped before the next two checks.
        door->OpenOrCloseDoorPlayer();
        EXPECT_TRUE(box->enabled());
        EXPECT_TRUE(sideTriggersOn());
        frames(2);
        EXPECT_FALSE(hiddenOnClose->activeSelf()) << "a listed-twice object takes its first delay, 0";
        // Two frames plus 0.5 s make about 0.53 s since the tap, just past the 0.5 s delay of the
        // shown object.
        seconds(0.5f);
        EXPECT_TRUE(shownOnClose->activeSelf());
        seconds(2.0f);
        EXPECT_FALSE(door->isOpen);
        EXPECT_LT(gap(pivot->transform().localRotation(), {0, 10, 0}), 0.5f) << "back to the rotation it started with";
        EXPECT_LT(gap(pivot2->transform().localRotation(), {0, 10, 0}), 0.5f);
    }
}

TEST_F(DoorTest, TheDoorSoundFollowsTheKindOfDoor) {
    for (bool roomDoor : {true, false}) {
        DoorManual* door = makeDoor(roomDoor, false, false);
        // Both sounds are stopped because each round checks one that must play and one that must
        // not.
        audio->Stop(DoorManual::DoorSound);
        audio->Stop(DoorManual::CabinetSound);
        door->OpenOrCloseDoorPlayer();
        EXPECT_EQ(audio->isSoundPlaying(DoorManual::DoorSound), roomDoor);
        EXPECT_EQ(audio->isSoundPlaying(DoorManual::CabinetSound), !roomDoor);
    }
}

TEST_F(DoorTest, TheSideThePlayerEntersFromSetsTheSwingAndTheSecondLeafTurnsTheOtherWay) {
    struct Case {
        const char* tag;
        bool twoLeaves;
        engine::Vector3 opening, opening2;
    };
    const Case cases[] = {
        {"Player", true, {0, 90, 0}, {0, -90, 0}},
        {"Player", false, {0, 90, 0}, {0, -90, 0}}, // no second leaf: its value is left alone
        {"Untagged", true, {0, 45, 0}, {0, 45, 0}},  // only the player moves the swing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.twoLeaves ? " two leaves" : " one leaf"));
        sides.clear();
        DoorManual* door = makeDoor(true, c.twoLeaves, false);
        // 45 is a value neither trigger writes, so finding it afterwards proves the field was not
        // touched.
        door->doorOpeningValue = door->door2OpeningValue = {0, 45, 0};
        engine::GameObject* body = world.createGameObject("Body");
        body->setTag(c.tag);
        auto* capsule = body->addComponent<engine::CapsuleCollider>();
        // Calls the handler directly, without physics. This trigger carries 90, so a two-leaf door
        // ends with 90 and the mirrored -90.
        sides[0]->getComponent<OppositeSideDoorOpen>()->onTriggerEnter(*capsule);
        EXPECT_EQ(door->doorOpeningValue, c.opening);
        // With no second leaf the player's entry must leave the starting 45 in place, so that row
        // is checked against 45 instead.
        if (c.twoLeaves || std::string(c.tag) != "Player") EXPECT_EQ(door->door2OpeningValue, c.opening2);
        else EXPECT_EQ(door->door2OpeningValue, (engine::Vector3{0, 45, 0}));
    }
}

TEST_F(DoorTest, WhileOpenThePlayerCrossingTheOtherTriggerCannotChangeTheSwing) {
    DoorManual* door = makeDoor(true, false, false);
    // The real trigger path: a player body walking into the side volumes, 3 m either side of the door.
    for (int i = 0; i < 2; ++i) {
        // Boxes of 2 m centred on z -3 and 3 cover -4 to -2 and 2 to 4, so the body starting at z
        // 10 touches neither.
        sides[static_cast<std::size_t>(i)]->transform().setPosition({0, 0, i == 0 ? -3.0f : 3.0f});
        sides[static_cast<std::size_t>(i)]->getComponent<engine::BoxCollider>()->setSize({2, 2, 2});
    }
    engine::GameObject* body = world.createGameObject("Body");
    body->setTag("Player");
    body->transform().setPosition({0, 0, 10});
    body->addComponent<engine::CharacterController>();
    // Moves the body in one jump, then runs 0.1 s so that physics can report the new overlap.
    auto walkTo = [&](float z) {
        body->transform().setPosition({0, 0, z});
        seconds(0.1f);
    };
    walkTo(3);
    EXPECT_EQ(door->doorOpeningValue, (engine::Vector3{0, -90, 0})) << "from the far side it swings the other way";
    walkTo(-3);
    EXPECT_EQ(door->doorOpeningValue, (engine::Vector3{0, 90, 0}));
    // Opening switches the side colliders off, so the next walk into the -90 volume must leave 90
    // standing.
    tapAndSettle(*door);
    walkTo(3);
    EXPECT_EQ(door->doorOpeningValue, (engine::Vector3{0, 90, 0})) << "the far side's collider is off while open";
}

TEST_F(DoorTest, TheDiscPuzzleDoorWithoutItsPuzzleOnlyRattlesItsFirstLeafSilently) {
    for (int step : {0, 2, 3}) {
        SCOPED_TRACE(step);
        // The saved step is set before the door is built, so it is in place when the door wakes.
        PreferenceHandler::currentPuzzle(step);
        // isLocked is false here, so the refusal to open comes from the puzzle door itself and not
        // from the ordinary lock.
        auto* door = makeDoor<DiscPuzzleDoor>(false, true, false);
        audio->Stop(DoorManual::CabinetSound);
        door->OpenOrCloseDoorPlayer();
        frames(3);
        EXPECT_TRUE(engine::Tween::isTweening(*pivot));
        EXPECT_FALSE(engine::Tween::isTweening(*pivot2));
        EXPECT_FALSE(audio->isSoundPlaying(DoorManual::CabinetSound));
        // As long as tapAndSettle waits, so a swing would have had time to finish.
        seconds(2.5f);
        EXPECT_FALSE(door->isOpen);
    }
}

} // namespace
