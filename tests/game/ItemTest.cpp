/*
 * Drives items through a pick, a carry and a drop in a small test world whose clock the tests step
 * by hand. A pick reparents the item to the hand at once, waits 0.2 s and then flies it in; on
 * arrival the shared StaticManager holds its kind and the drop button appears. A drop empties the
 * hand and adds a dropped entry at once, and a rest record with the final position follows 0.7 s
 * later. The crossing tests tear the scene down while StaticManager lives on, then build the next
 * scene, where ItemsHandler reads those entries and records to hide, move or hand back items.
 */
#include <algorithm>

#include "game/player/ItemsHandler.hpp"
#include "InteractionTestWorld.hpp"
#include "tests/Need.hpp"

namespace {

class ItemTest : public InteractionTestWorld {
protected:
    ItemTest() {
        PreferenceHandler::isTutorialCompleted(true);
        buildScene();
    }

    // Matches by object identity, not by kind. An entry left by an item of an earlier scene is
    // therefore not found through a new item of the same kind.
    static bool dropped(const std::vector<DroppedItemEntry>& list, const ItemCollector* item) {
        return std::any_of(list.begin(), list.end(), [item](const DroppedItemEntry& e) { return e.item == item; });
    }
    // Matches by kind, as a rest record names no object. It returns a count so that a doubled
    // record fails a test as surely as a lacking one; the cast makes it comparable with unsigned
    // literals.
    static std::size_t recordsOf(const std::vector<ItemsDetails>& list, Items kind) {
        return static_cast<std::size_t>(
            std::count_if(list.begin(), list.end(), [kind](const ItemsDetails& r) { return r.ItemName == kind; }));
    }
};

TEST_F(ItemTest, APickWaitsAFifthOfASecondThenFliesInAndSnapsItsRotationOnArrival) {
    ItemCollector* paint = makeItem(Items::RedPaint, {0.5f, 1.0f, 2.0f});
    // The world rotation is the one to hold on to: the pick changes the parent, so a local
    // rotation from before it could not be compared with one read in flight.
    engine::Quaternion worldRotation = paint->transform().rotation();
    int arrived = 0;
    paint->OnItemPick.addListener([&] { ++arrived; });
    frames(1);
    paint->onItemPick();
    EXPECT_EQ(paint->transform().parent(), &pickParent->transform());
    EXPECT_EQ(paint->gameObject().layer(), ItemCollector::CarriedLayer);
    EXPECT_TRUE(need(paint->getComponent<engine::BoxCollider>()).isTrigger());
    EXPECT_TRUE(need(paint->getComponent<engine::Rigidbody>()).isKinematic());
    EXPECT_EQ(scanner->items, Items::RedPaint);
    // Read after the pick, when the hand is already the parent. A local position from before would
    // be relative to another parent and would differ even with no movement.
    engine::Vector3 start = paint->transform().localPosition();

    // The steps add up to 0.18 s, 0.35 s and 0.55 s after the pick: before the 0.2 s wait ends,
    // during the flight, and after the arrival.
    seconds(0.18f);
    EXPECT_EQ(paint->transform().localPosition(), start) << "still waiting for the 0.2 s step";
    seconds(0.17f); // mid-flight
    EXPECT_NE(paint->transform().localPosition(), start);
    EXPECT_LT(engine::Quaternion::angle(paint->transform().rotation(), worldRotation), 0.01f) << "no turn in flight";
    EXPECT_EQ(arrived, 0);
    // The two kinds are set at different moments: the scanner's at the pick itself, the shared one
    // on arrival. Until then the game as a whole counts the hand as empty.
    EXPECT_EQ(StaticManager::Instance().items, Items::None);

    seconds(0.2f);
    EXPECT_EQ(arrived, 1);
    EXPECT_LT((paint->transform().localPosition() - paint->PickPosition).magnitude(), 1e-4f);
    EXPECT_LT((paint->transform().localScale() - paint->PickScale).magnitude(), 1e-4f);
    EXPECT_LT((paint->transform().localEulerAngles() - paint->PickRotation).magnitude(), 0.01f);
    EXPECT_EQ(StaticManager::Instance().items, Items::RedPaint);
    EXPECT_TRUE(scanner->itemInHand());
    EXPECT_TRUE(shown(ui->ItemDrop));
}

TEST_F(ItemTest, PickAndDropEachRunTheirOwnActivationLists) {
    ItemCollector* torch = makeItem(Items::Torch, {0, 1.5f, 2.0f});
    engine::GameObject* glowOnPick = world.createGameObject("Glow");
    engine::GameObject* hintOnPick = world.createGameObject("Hint");
    engine::GameObject* glowOnDrop = world.createGameObject("Ember");
    engine::GameObject* hintOnDrop = world.createGameObject("Shadow");
    // The two objects to be enabled start inactive and the two to be disabled start active, so
    // each check sees a real change and not the starting state.
    glowOnPick->setActive(false);
    glowOnDrop->setActive(false);
    torch->objectsToEnableOnPick = {glowOnPick};
    // Each object list comes with a list of times, one per object. Zero times let the effects be
    // checked right after the pick, and one frame after the drop.
    torch->objectsEnableTimeOnPick = {0.0f};
    torch->objectsToDisableOnPick = {hintOnPick};
    torch->objectsDisableTimeOnPick = {0.0f};
    torch->objectsToEnableOnDrop = {glowOnDrop};
    torch->objectsEnableTimeOnDrop = {0.0f};
    torch->objectsToDisableOnDrop = {hintOnDrop};
    torch->objectsDisableTimeOnDrop = {0.0f};
    frames(1);
    pickFully(*torch);
    EXPECT_TRUE(glowOnPick->activeSelf());
    EXPECT_FALSE(hintOnPick->activeSelf());
    EXPECT_FALSE(glowOnDrop->activeSelf()) << "the drop lists wait for the drop";
    EXPECT_TRUE(hintOnDrop->activeSelf());
    tap(ui->ItemDrop);
    frames(1);
    EXPECT_TRUE(glowOnDrop->activeSelf());
    EXPECT_FALSE(hintOnDrop->activeSelf());
}

TEST_F(ItemTest, TappingPickOnTheCarriedItemChangesNothing) {
    ItemCollector* paint = makeItem(Items::BluePaint, {0, 1.5f, 2.0f});
    frames(1);
    pickFully(*paint);
    // The item is already in the hand here. If this call ran the pick again, the drop button could
    // gain a second listener or the item could be thrown out, which the two checks below would
    // show.
    paint->onItemPick();
    seconds(1.0f);
    EXPECT_TRUE(paint->carried());
    EXPECT_EQ(ui->ItemDrop->onClick.listenerCount(), 1u);
}

TEST_F(ItemTest, ADropRecordsTheRestingPoseSevenTenthsOfASecondLater) {
    ItemCollector* paint = makeItem(Items::YellowPaint, {0, 1.5f, 2.0f});
    frames(1);
    pickFully(*paint);
    // The item has to be still by the time its pose is recorded. The record is taken at 0.7 s and
    // compared at 0.75 s with the item's position, to within a thousandth of a unit.
    boxInView("Wall", 0.8f); // the throw comes to rest against it
    tap(ui->ItemDrop);
    StaticManager& state = StaticManager::Instance();
    EXPECT_FALSE(paint->carried());
    EXPECT_EQ(paint->transform().parent(), nullptr);
    // Everything from here to the dropped entry is checked without a frame in between, so the tap
    // itself must do all of it. Just the rest record may come later.
    EXPECT_FALSE(shown(ui->ItemDrop));
    EXPECT_EQ(ui->ItemDrop->onClick.listenerCount(), 0u);
    EXPECT_EQ(state.items, Items::None);
    EXPECT_EQ(scanner->items, Items::YellowPaint) << "a drop keeps the kind last picked";
    EXPECT_TRUE(dropped(state.InRealWorld, paint));
    // The steps reach 0.65 s and then 0.75 s after the drop, one on each side of the 0.7 s at
    // which the record is due.
    seconds(0.65f);
    EXPECT_EQ(recordsOf(state.itemsDetailsInRealWorld, Items::YellowPaint), 0u);
    seconds(0.1f);
    ASSERT_EQ(recordsOf(state.itemsDetailsInRealWorld, Items::YellowPaint), 1u);
    EXPECT_LT((state.itemsDetailsInRealWorld.front().position - paint->transform().position()).magnitude(), 1e-3f);

    // Picked again in the same visit: its record and its dropped entry go.
    pickFully(*paint);
    EXPECT_EQ(recordsOf(state.itemsDetailsInRealWorld, Items::YellowPaint), 0u);
    EXPECT_FALSE(dropped(state.InRealWorld, paint));
}

TEST_F(ItemTest, ADroppedItemIsInViewAgainAndCanBePickedUpAgain) {
    ItemCollector* paint = makeItem(Items::RedPaint, {0, 1.5f, 2.0f});
    frames(1);
    pickFully(*paint);
    boxInView("Wall", 1.2f);
    tap(ui->ItemDrop);
    seconds(1.0f);
    ASSERT_EQ(paint->gameObject().layer(), ItemCollector::CarriedLayer) << "a dropped item keeps the carried layer";
    // Clearing the target makes the scan find the item anew instead of keeping the one it had. The
    // scan therefore has to accept items on the carried layer, where this one still is.
    scanner->itemCollector = nullptr;
    scan();
    ASSERT_TRUE(shown(ui->ItemPick));
    tap(ui->ItemPick);
    EXPECT_TRUE(paint->carried());
}

TEST_F(ItemTest, PickingWhileHoldingThrowsTheFirstOutBeforeTheSecondFliesIn) {
    ItemCollector* first = makeItem(Items::RedPaint, {0.3f, 1.5f, 2.0f});
    ItemCollector* second = makeItem(Items::Torch, {-0.3f, 1.5f, 2.0f});
    frames(1);
    pickFully(*first);
    // Called directly, with no time stepped after it, to see the state between the two items: the
    // first is already out with its entry made, the scanner already names the torch, but nothing
    // has arrived in the hand.
    second->onItemPick();
    StaticManager& state = StaticManager::Instance();
    EXPECT_FALSE(first->carried());
    EXPECT_EQ(first->transform().parent(), nullptr);
    EXPECT_TRUE(dropped(state.InRealWorld, first));
    EXPECT_FALSE(scanner->itemInHand());
    EXPECT_EQ(scanner->items, Items::Torch);
    // Long enough for both things under way: the first item's rest record, due 0.7 s after it was
    // thrown out, and the torch's wait and flight, which are over sooner.
    seconds(0.75f);
    EXPECT_EQ(recordsOf(state.itemsDetailsInRealWorld, Items::RedPaint), 1u);
    EXPECT_TRUE(second->carried());
    EXPECT_EQ(state.items, Items::Torch);
    auto events = designEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "Gameplay:Puzzle:ShadowPuzzle:TorchPick"), events.end());
}

TEST_F(ItemTest, TheDropButtonDropsTheItemSeenWhenThePickCompleted) {
    ItemCollector* held = makeItem(Items::RedPaint, {0, 1.5f, 2.0f});
    frames(1);
    pickFully(*held);
    // Stands nearer than the first item did, 1.2 against 2.0 units ahead, so the scan makes it the
    // scanner's target while the red paint is still in the hand. The drop must go by the item
    // bound when the pick completed, not by the scanner's present target.
    ItemCollector* other = makeItem(Items::BluePaint, {0, 1.5f, 1.2f});
    frames(1);
    scan();
    ASSERT_EQ(scanner->itemCollector, other);
    tap(ui->ItemDrop);
    EXPECT_FALSE(held->carried());
    EXPECT_EQ(other->transform().parent(), nullptr);
}

TEST_F(ItemTest, TheThrowScalesWithTheFrameTime) {
    // With a force of 400 the expected speeds are 400/60, about 6.67, and 400/30, about 13.33: a
    // frame twice as long throws twice as fast.
    struct Case {
        float frameSeconds;
        float speed; // throwForce x frame time
    };
    for (Case c : {Case{1.0f / 60, 400.0f / 60}, Case{1.0f / 30, 400.0f / 30}}) {
        ItemCollector* paint = makeItem(Items::RedPaint, {0, 1.5f, 2.0f});
        world.stepFrames(2, c.frameSeconds);
        // The target is set by hand before the pick because the drop button acts on the item the
        // scanner holds when the pick completes. Each step in the loop uses the case's own frame
        // length, since the throw depends on the length of the frame it happens in.
        scanner->itemCollector = paint;
        paint->onItemPick();
        world.stepSeconds(1.0f, c.frameSeconds);
        ASSERT_TRUE(shown(ui->ItemDrop));
        tap(ui->ItemDrop);
        world.stepSeconds(0.1f, c.frameSeconds);
        // Held on the view axis, so the throw goes straight ahead.
        EXPECT_NEAR(need(paint->getComponent<engine::Rigidbody>()).velocity().z, c.speed, 0.05f) << c.frameSeconds;
        // Removed, with a frame after it, so that the next case works with its own item alone.
        world.destroy(&paint->gameObject());
        world.stepFrames(1, c.frameSeconds);
    }
}

TEST_F(ItemTest, TheTorchDropIsReportedOnlyBeforeAnyPlacement) {
    for (bool placed : {false, true}) {
        // Both rounds look for the same event. Without clearing, the TorchDrop sent in the first
        // round would still be in the log in the second, where it must be absent.
        sdk::AnalyticsLog::clearTap();
        StaticManager::Instance().isTorchPlaced = placed;
        ItemCollector* torch = makeItem(Items::Torch, {0, 1.5f, 2.0f});
        frames(1);
        pickFully(*torch);
        tap(ui->ItemDrop);
        auto events = designEvents();
        bool logged = std::find(events.begin(), events.end(), "Gameplay:Puzzle:ShadowPuzzle:TorchDrop") != events.end();
        EXPECT_EQ(logged, !placed);
        world.destroy(&torch->gameObject());
        frames(1);
    }
}

// A world crossing: the scene goes, the shared world state stays, and the next scene's ItemsHandler
// rebuilds what the player left.
class ItemCrossingTest : public ItemTest {
protected:
    // The four items of a world scene, in kind order, as the scene has them, and their restorer.
    std::vector<ItemCollector*> enterWorld(bool realWorld) {
        // Set before anything is built, because what the handler restores depends on the world
        // being entered.
        StaticManager::Instance().isRealWorld = realWorld;
        buildScene();
        std::vector<ItemCollector*> items;
        engine::GameObject* handler = world.createGameObject("ItemsHandler");
        // The handler stays inactive while its list is filled, so its start-up code does not run
        // on an empty list. Activating it below, with all four items in place, is what starts the
        // restoring.
        handler->setActive(false);
        auto* restorer = handler->addComponent<ItemsHandler>();
        // The order is a rule of ItemsHandler, which reports an error for an item out of kind
        // order. It also fixes the indexes the tests use: 0 red, 1 blue, 2 yellow, 3 torch.
        for (Items kind : {Items::RedPaint, Items::BluePaint, Items::YellowPaint, Items::Torch}) {
            // The place follows from the kind's number, so no two kinds share one, and an item
            // gets the same place in both worlds. A test can thus tell a restored position from
            // the scene's own.
            float x = static_cast<float>(static_cast<int>(kind)) - 1.5f;
            items.push_back(makeItem(kind, {x, 0.5f, 4.0f}));
            restorer->ItemsOBJ.push_back(&items.back()->gameObject());
        }
        handler->setActive(true);
        scene.push_back(handler);
        frames(1);
        return items;
    }
};

TEST_F(ItemCrossingTest, AnItemDroppedInTheMirrorWorldIsMissingFromTheRealWorldAndFoundOnReturn) {
    // The base fixture has already built a scene in its constructor. It has to go before
    // enterWorld builds another.
    leaveScene();
    auto mirror = enterWorld(false);
    pickFully(*mirror[1]);
    tap(ui->ItemDrop);
    seconds(1.0f);
    ASSERT_EQ(StaticManager::Instance().itemsDetailsInMirrorWorld.size(), 1u);
    // A copy by value, so that it still holds the place after later visits have changed the
    // records.
    engine::Vector3 restingPlace = StaticManager::Instance().itemsDetailsInMirrorWorld.front().position;
    leaveScene();

    auto real = enterWorld(true);
    EXPECT_FALSE(real[1]->gameObject().activeSelf()) << "left in the mirror world";
    EXPECT_TRUE(real[0]->gameObject().activeSelf());
    leaveScene();

    // The pointers from the first visit belong to objects that went with their scene, so the list
    // is taken afresh after each crossing.
    mirror = enterWorld(false);
    EXPECT_TRUE(mirror[1]->gameObject().activeSelf());
    EXPECT_LT((mirror[1]->transform().position() - restingPlace).magnitude(), 1e-4f);
}

TEST_F(ItemCrossingTest, TheSameKindDroppedAgainInTheRealWorldIsPresentThere) {
    leaveScene();
    auto mirror = enterWorld(false);
    pickFully(*mirror[2]);
    tap(ui->ItemDrop);
    seconds(1.0f);
    leaveScene();
    auto real = enterWorld(true);
    // The yellow paint now lies in the mirror world, so the real scene keeps its own one hidden.
    // Switching it on by hand lets the same kind be dropped in both worlds, after which the later
    // drop has to decide.
    real[2]->gameObject().setActive(true);
    pickFully(*real[2]);
    tap(ui->ItemDrop);
    seconds(1.0f);
    leaveScene();
    real = enterWorld(true);
    EXPECT_TRUE(real[2]->gameObject().activeSelf());
}

TEST_F(ItemCrossingTest, PickingInALaterVisitLeavesTheEarlierDroppedEntry) {
    leaveScene();
    auto real = enterWorld(true);
    pickFully(*real[0]);
    tap(ui->ItemDrop);
    seconds(1.0f);
    leaveScene();
    real = enterWorld(true);
    // This red paint is a new object of the same kind. A pick removes the rest record by kind but
    // the dropped entry by object identity, so the record goes and the old entry stays.
    pickFully(*real[0]);
    const StaticManager& state = StaticManager::Instance();
    ASSERT_EQ(state.InRealWorld.size(), 1u) << "its identity belongs to the unloaded scene";
    EXPECT_EQ(state.InRealWorld.front().itemName, Items::RedPaint);
    EXPECT_TRUE(state.itemsDetailsInRealWorld.empty()) << "the kind's record goes with the pick";
}

TEST_F(ItemCrossingTest, TheHeldItemFliesBackIntoTheHandWithTheDropButtonShownAtOnce) {
    leaveScene();
    auto real = enterWorld(true);
    pickFully(*real[3]);
    leaveScene();
    // The pick above has sent a TorchPick event already. After clearing, one found below must come
    // from the restoring in the next scene.
    sdk::AnalyticsLog::clearTap();

    auto mirror = enterWorld(false);
    // Just the one frame of enterWorld has run, too short for the flight to begin. The item counts
    // as carried and can be dropped before it has reached the hand.
    EXPECT_TRUE(mirror[3]->carried());
    EXPECT_TRUE(shown(ui->ItemDrop));
    EXPECT_EQ(scanner->itemCollector, mirror[3]);
    auto events = designEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "Gameplay:Puzzle:ShadowPuzzle:TorchPick"), events.end());
    seconds(1.0f);
    EXPECT_TRUE(scanner->itemInHand());
    EXPECT_EQ(mirror[3]->transform().parent(), &pickParent->transform());
}

TEST_F(ItemCrossingTest, ADropDuringTheFlightAfterACrossingEndsTheFlight) {
    leaveScene();
    auto real = enterWorld(true);
    pickFully(*real[0]);
    leaveScene();
    auto mirror = enterWorld(false);
    // Past the 0.2 s wait and short of the arrival. The second that follows the drop would be
    // enough for the flight to finish, so an empty hand at the end shows that the drop stopped it.
    seconds(0.3f); // flying
    tap(ui->ItemDrop);
    seconds(1.0f);
    EXPECT_FALSE(mirror[0]->carried());
    EXPECT_FALSE(shown(ui->ItemDrop));
    EXPECT_EQ(StaticManager::Instance().items, Items::None);
}

TEST_F(ItemCrossingTest, ADropBeforeTheFlightBeginsAfterACrossingLeavesTheItemWhereItFell) {
    leaveScene();
    auto real = enterWorld(true);
    pickFully(*real[2]);
    leaveScene();
    auto mirror = enterWorld(false);
    ASSERT_TRUE(shown(ui->ItemDrop));
    tap(ui->ItemDrop); // within the fifth of a second before the flight
    // Runs well past the moment at which the waiting flight would have begun and ended. A flight
    // that still started would put the item back under the hand and set the shared kind again.
    seconds(1.0f);
    const StaticManager& state = StaticManager::Instance();
    EXPECT_FALSE(mirror[2]->carried());
    EXPECT_EQ(mirror[2]->transform().parent(), nullptr);
    EXPECT_FALSE(shown(ui->ItemDrop));
    EXPECT_FALSE(scanner->itemInHand());
    EXPECT_EQ(state.items, Items::None);
    EXPECT_EQ(state.InMirrorWorld.size(), 1u);
    EXPECT_EQ(state.itemsDetailsInMirrorWorld.size(), 1u);
}

// The torch the mirror world's scene keeps in a drawer, carried into the real world and dropped there, is
// not back in the drawer on the next visit to the mirror world; it is where it fell in the real world.
TEST_F(ItemCrossingTest, AnItemCarriedOutOfAWorldAndDroppedIsNotBackWhereThatWorldPlacedIt) {
    leaveScene();
    auto mirror = enterWorld(false);
    pickFully(*mirror[3]);
    leaveScene();
    auto real = enterWorld(true);
    seconds(1.0f); // flown back into the hand
    tap(ui->ItemDrop);
    seconds(1.0f);
    ASSERT_EQ(recordsOf(StaticManager::Instance().itemsDetailsInRealWorld, Items::Torch), 1u);
    // The check above makes sure that the list is not empty, which front() needs.
    const engine::Vector3 restingPlace = StaticManager::Instance().itemsDetailsInRealWorld.front().position;
    leaveScene();

    mirror = enterWorld(false);
    EXPECT_FALSE(mirror[3]->gameObject().activeSelf()) << "a second torch in the drawer";
    EXPECT_TRUE(mirror[0]->gameObject().activeSelf()) << "the other items keep the scene's places";
    leaveScene();
    real = enterWorld(true);
    EXPECT_TRUE(real[3]->gameObject().activeSelf());
    EXPECT_LT((real[3]->transform().position() - restingPlace).magnitude(), 1e-4f);
}

// What the shared state says about the torch, and whether each world's scene then shows its own torch
// (every item of the fixture's scenes starts active where the scene placed it).
TEST_F(ItemCrossingTest, AnItemShowsInTheWorldThatHoldsIt) {
    using Records = std::vector<ItemsDetails>;
    using Dropped = std::vector<DroppedItemEntry>;
    const Records torch{ItemsDetails{Items::Torch, {0.5f, 0.1f, 3.0f}, {}, false, false}};
    // The entry names no object, as its item belonged to a scene that is gone. Which world shows
    // the torch must therefore follow from the kind alone.
    const Dropped torchEntry{DroppedItemEntry{nullptr, Items::Torch}};
    struct Case {
        const char* what;
        Records real, mirror; // the rest records
        Dropped droppedReal, droppedMirror;
        bool shownReal, shownMirror;
    };
    // The rows show an order of precedence. A rest record decides first, even against a leftover
    // entry: with a mirror record and entries in both worlds, the mirror shows the torch and the
    // real world hides it. Without a record, an entry in just one world decides. With no record
    // and entries in both, or with nothing at all, each scene shows its own torch.
    const Case cases[] = {
        {"nothing recorded", {}, {}, {}, {}, true, true},
        {"dropped in the real world", torch, {}, torchEntry, {}, true, false},
        {"dropped in the mirror world", {}, torch, {}, torchEntry, false, true},
        {"dropped in the mirror world just before a crossing, no rest record yet",
         {},
         {},
         {},
         torchEntry,
         false,
         true},
        {"dropped in the mirror world, the entry of an earlier real-world drop left over",
         {},
         torch,
         torchEntry,
         torchEntry,
         false,
         true},
        {"an entry in both worlds and no rest record", {}, {}, torchEntry, torchEntry, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The state is written anew for each world, since the visit before it may have changed the
        // lists.
        for (bool realWorld : {true, false}) {
            SCOPED_TRACE(realWorld ? "real world" : "mirror world");
            StaticManager& state = StaticManager::Instance();
            state.itemsDetailsInRealWorld = c.real;
            state.itemsDetailsInMirrorWorld = c.mirror;
            state.InRealWorld = c.droppedReal;
            state.InMirrorWorld = c.droppedMirror;
            leaveScene();
            auto items = enterWorld(realWorld);
            EXPECT_EQ(items[3]->gameObject().activeSelf(), realWorld ? c.shownReal : c.shownMirror);
            // The blue paint is named in no record or entry, so it has to stay visible in each
            // case. This catches a rule that hides more than the torch.
            EXPECT_TRUE(items[1]->gameObject().activeSelf());
        }
    }
}

TEST_F(ItemCrossingTest, AnItemsListOutOfKindOrderIsReported) {
    // Capturing starts before the handler is activated, because the order is checked at that
    // point.
    engine::LogCapture log;
    engine::GameObject* handler = world.createGameObject("Items");
    handler->setActive(false);
    auto* restorer = handler->addComponent<ItemsHandler>();
    // A torch in the slot of the red paint breaks the order at index 0. The message names the
    // object, the index and the kind expected there.
    restorer->ItemsOBJ.push_back(&makeItem(Items::Torch, {0, 0, 4})->gameObject());
    handler->setActive(true);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "\"Items\" ItemsHandler: ItemsOBJ[0] must be the RedPaint item"));
}

} // namespace
