/*
 * Exercises ItemPlacer from its first tap to its delayed done events. Each tap sounds; the
 * configured one moves the object to the placed layer, raises the start event, runs the timed
 * enable and disable lists and raises the done event some seconds later. The fixture counts both
 * events, while the torch and world flags live in StaticManager and the puzzle in the preferences.
 * These flags are read when a placer starts, so a test sets them before it builds one.
 */
#include <algorithm>

#include "game/player/ItemPlacer.hpp"
#include "InteractionTestWorld.hpp"

namespace {

class PlacerTest : public InteractionTestWorld {
protected:
    PlacerTest() {
        PreferenceHandler::isTutorialCompleted(true);
        buildScene();
    }

    // Built inactive so that the settings and both listeners are in place before the placer
    // starts. That matters for done events raised during the start itself, which would otherwise
    // go uncounted.
    ItemPlacer* makePlacer(Items dependency, int taps = 1) {
        engine::GameObject* go = world.createGameObject("Lamp stand");
        go->setActive(false);
        auto* placer = go->addComponent<ItemPlacer>();
        placer->DependentItem = dependency;
        placer->noOfInteractions = taps;
        placer->OnitemPlacementStart.addListener([this] { ++started; });
        placer->OnitemPlacementDone.addListener([this] { ++done; });
        go->setActive(true);
        scene.push_back(go);
        return placer;
    }

    static bool logged(const char* event) {
        auto events = designEvents();
        return std::find(events.begin(), events.end(), event) != events.end();
    }

    // Shared by every placer a test makes, so tests that loop over cases set the counter back to 0
    // themselves.
    int started = 0;
    int done = 0;
};

TEST_F(PlacerTest, ThePlacementCompletesOnExactlyTheConfiguredTap) {
    struct Case {
        int noOfInteractions;
        int tapsBefore; // taps that only sound
    };
    // With three interactions the first two taps only sound and the third places; with one, the
    // first tap already places.
    for (Case c : {Case{1, 0}, Case{3, 2}}) {
        started = 0;
        ItemPlacer* placer = makePlacer(Items::None, c.noOfInteractions);
        frames(1);
        for (int i = 0; i < c.tapsBefore; ++i) placer->PlaceItem();
        EXPECT_EQ(started, 0) << c.noOfInteractions;
        EXPECT_EQ(placer->gameObject().layer(), 0);
        // Silences earlier taps, so a sound heard afterwards must come from the next one.
        AudioManager::instance->Stop(ItemPlacer::TapSound);
        placer->PlaceItem();
        EXPECT_TRUE(playing(ItemPlacer::TapSound));
        EXPECT_EQ(started, 1) << c.noOfInteractions;
        EXPECT_EQ(placer->gameObject().layer(), ItemPlacer::PlacedLayer);
        placer->PlaceItem();
        EXPECT_EQ(started, 1) << "a tap after the placement only sounds";
        AudioManager::instance->Stop(ItemPlacer::TapSound);
        placer->PlaceItem();
        EXPECT_TRUE(playing(ItemPlacer::TapSound));
    }
}

// A delay of 0 still waits for the next frame, so the shade is on right after the tap. The done
// event has not come about 3.87 s after the tap (one frame + 1.0 + 2.85) and has come by about
// 4.07 s.
TEST_F(PlacerTest, TheDoneEventsFollowAfterThePlacementTimeAndTheListsRun) {
    ItemPlacer* placer = makePlacer(Items::None);
    engine::GameObject* lamp = world.createGameObject("Beam");
    lamp->setActive(false);
    engine::GameObject* shade = world.createGameObject("Shade");
    placer->objectsToEnable = {lamp};
    placer->objectsEnableTime = {1.0f};
    placer->objectsToDisable = {shade};
    placer->objectsDisableTime = {0.0f};
    frames(1);
    placer->PlaceItem();
    EXPECT_TRUE(shade->activeSelf());
    frames(1);
    EXPECT_FALSE(shade->activeSelf());
    seconds(1.0f);
    EXPECT_TRUE(lamp->activeSelf());
    seconds(2.85f);
    EXPECT_EQ(done, 0);
    seconds(0.2f);
    EXPECT_EQ(done, 1);
}

// Placing lets go of the carried torch, but reports it as placed and not as dropped.
TEST_F(PlacerTest, PlacingTheTorchConsumesItWithoutATorchDropEvent) {
    ItemPlacer* placer = makePlacer(Items::Torch);
    ItemCollector* torch = makeItem(Items::Torch, {0, 1.5f, 2.0f});
    frames(1);
    pickFully(*torch);
    placer->PlaceItem();
    EXPECT_FALSE(torch->carried());
    EXPECT_TRUE(StaticManager::Instance().isTorchPlaced);
    EXPECT_TRUE(logged(ItemPlacer::TorchPlacedEvent));
    EXPECT_FALSE(logged("Gameplay:Puzzle:ShadowPuzzle:TorchDrop"));
}

// The flag is set for whichever kind the placer depends on, here RedPaint; only the event is
// reserved for the torch.
TEST_F(PlacerTest, AnyCompletedPlacementMarksThePlacementButOnlyTheTorchIsReported) {
    ItemPlacer* placer = makePlacer(Items::RedPaint);
    frames(1);
    placer->PlaceItem();
    EXPECT_TRUE(StaticManager::Instance().isTorchPlaced);
    EXPECT_FALSE(logged(ItemPlacer::TorchPlacedEvent));
}

TEST_F(PlacerTest, ThePlacerRepeatsItsDoneEventsOnlyInTheMirrorWorldAtTheShadowStageWithTheTorchPlaced) {
    struct Case {
        int puzzle;
        bool torchPlaced;
        bool realWorld;
        int done;
    };
    // The first case meets all three conditions, and each of the others breaks exactly one of
    // them.
    for (Case c : {Case{1, true, false, 1}, Case{2, true, false, 0}, Case{1, false, false, 0}, Case{1, true, true, 0}}) {
        done = 0;
        PreferenceHandler::currentPuzzle(c.puzzle);
        StaticManager::Instance().isTorchPlaced = c.torchPlaced;
        StaticManager::Instance().isRealWorld = c.realWorld;
        ItemPlacer* placer = makePlacer(Items::Torch);
        frames(1);
        EXPECT_EQ(done, c.done) << c.puzzle << c.torchPlaced << c.realWorld;
        // The done events came from the start alone: no tap was counted and the layer did not
        // change.
        EXPECT_EQ(placer->interactionsSoFar(), 0);
        EXPECT_EQ(placer->gameObject().layer(), 0);
    }
}

// The check falls 3.05 s after the first showing but only 1.05 s after the second, so showing the
// tip again does not extend its time.
TEST_F(PlacerTest, AToolTipShownTwiceIsHiddenByTheFirstTimer) {
    ItemPlacer* placer = makePlacer(Items::Torch);
    placer->itemToolTip = "A light would stand here.";
    frames(1);
    placer->startCoroutine(placer->ShowToolTip());
    seconds(2.0f);
    placer->startCoroutine(placer->ShowToolTip());
    seconds(1.05f);
    EXPECT_FALSE(ui->ItemToolTip->gameObject().activeSelf());
}

// Objects and delays are paired by index. Here a gets the single delay and is switched off, while
// b has none and stays on.
TEST_F(PlacerTest, ShortDelayListsAreReportedAndTheirExtraObjectsNeverSwitched) {
    // Opened before the object is activated, because the error is logged on activation and not on
    // the first tap.
    engine::LogCapture log;
    engine::GameObject* go = world.createGameObject("Broken stand");
    go->setActive(false);
    auto* placer = go->addComponent<ItemPlacer>();
    engine::GameObject* a = world.createGameObject("A");
    engine::GameObject* b = world.createGameObject("B");
    placer->objectsToDisable = {a, b};
    placer->objectsDisableTime = {0.0f};
    go->setActive(true);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error,
                             "\"Broken stand\" ItemPlacer: objectsDisableTime has 1 delays for the 2 objects of "
                             "objectsToDisable"));
    placer->PlaceItem();
    frames(2);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
}

} // namespace
