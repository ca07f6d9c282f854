// The mirror paint slots: restoring from the placement records whenever a world scene starts again,
// placing a kind with or without a cloth, rooms kept apart, and the run resets emptying every mirror.
#include "engine/core/Log.hpp"
#include "game/flow/ControllerTypes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/mirror/MirrorItemPlacer.hpp"
#include "GameTestSupport.hpp"

namespace {

// Starts mirror slots in one world and compares what each shows with the record list held by
// StaticManager. A slot is built anew for each scene start, so a placement reaches the next slot
// of the same room through that list and not through the old object. SetPlacerItem changes both
// the slot and the records, and the next start reads the records back. Slots from earlier starts
// are left in the world, so a test should look at the slot it was just handed. Loops that need an
// unplaced room relaunch between passes.
class MirrorTest : public GameTest {
protected:
    MirrorTest() { registerControllerTypes(); }

    // One slot as a freshly started scene holds it: the empty look as first child, then three cloths.
    struct Slot {
        MirrorItemPlacer* placer;
        engine::GameObject* emptyLook;
        std::vector<engine::GameObject*> cloths;
        // The cloths shown, as Items values.
        std::vector<int> shownCloths() const {
            // An index stands for an Items value because the cloths are stored in the order red,
            // blue, yellow: a shown blue cloth gives {1}. Collecting every shown cloth, not just
            // the first, lets a comparison fail when two are shown at once.
            std::vector<int> out;
            for (std::size_t i = 0; i < cloths.size(); ++i)
                if (cloths[i]->activeSelf()) out.push_back(static_cast<int>(i));
            return out;
        }
    };

    Slot sceneStartsWithSlot(RoomType room) {
        engine::GameObject* go = world.createGameObject("MirrorSlot");
        // The slot stays inactive while it is filled, so the placer does not start before its room
        // and cloths are set.
        go->setActive(false);
        // The placer is handed the cloths but no pointer to this object, so it must be created
        // before them to be the first child.
        Slot slot{nullptr, world.createGameObject("Empty", &go->transform()), {}};
        for (const char* name : {"Red", "Blue", "Yellow"}) {
            engine::GameObject* cloth = world.createGameObject(name, &go->transform());
            cloth->setActive(false);
            slot.cloths.push_back(cloth);
        }
        slot.placer = go->addComponent<MirrorItemPlacer>();
        slot.placer->roomType = room;
        // The order has to match the item numbers, as BluePaint is expected to show the cloth at
        // index 1.
        slot.placer->PaintsCloth = {slot.cloths[0], slot.cloths[1], slot.cloths[2]};
        go->setActive(true);
        // One frame lets the placer finish starting, so callers can check the restored look
        // straight away.
        frames(1);
        return slot;
    }

    // Returns a reference, so a test sees later changes and clear() empties the real list.
    std::vector<MirrorDetails>& records() { return StaticManager::Instance().MirrorPlacedItem; }
};

TEST_F(MirrorTest, APlacedPaintIsThereAgainEveryTimeTheSceneStarts) {
    Slot first = sceneStartsWithSlot(RoomType::BedRoom);
    ASSERT_EQ(records().size(), 1u) << "a room without a record gets one";
    EXPECT_FALSE(records()[0].isPlaced);
    EXPECT_TRUE(first.emptyLook->activeSelf());
    first.placer->SetPlacerItem(Items::BluePaint);
    EXPECT_FALSE(first.emptyLook->activeSelf());
    EXPECT_EQ(first.shownCloths(), std::vector<int>{1});
    // The record is already placed here, so repeated starts must restore it without adding to the
    // list.
    for (int crossing = 0; crossing < 3; ++crossing) {
        Slot again = sceneStartsWithSlot(RoomType::BedRoom);
        EXPECT_TRUE(again.placer->isPlaced);
        EXPECT_EQ(again.placer->currentItems, Items::BluePaint);
        EXPECT_FALSE(again.emptyLook->activeSelf());
        EXPECT_EQ(again.shownCloths(), std::vector<int>{1});
    }
    EXPECT_EQ(records().size(), 1u) << "a placed room adds no record";
}

TEST_F(MirrorTest, KindsWithoutAClothPlaceTheSlotAndShowNothing) {
    for (Items kind : {Items::Torch, Items::None}) {
        SCOPED_TRACE(toString(kind));
        // Without this, the second kind would start in a room the first had already placed.
        relaunch();
        Slot slot = sceneStartsWithSlot(RoomType::TvRoom);
        slot.placer->SetPlacerItem(kind);
        EXPECT_TRUE(slot.placer->isPlaced);
        EXPECT_TRUE(slot.shownCloths().empty());
        Slot again = sceneStartsWithSlot(RoomType::TvRoom);
        EXPECT_TRUE(again.placer->isPlaced);
        // A placed slot hides its empty look even when no cloth takes its place.
        EXPECT_FALSE(again.emptyLook->activeSelf());
        EXPECT_TRUE(again.shownCloths().empty());
    }
}

TEST_F(MirrorTest, UnplacedRecordsPileUpPerSceneStartAndAPlacementUpdatesThemAll) {
    sceneStartsWithSlot(RoomType::MainRoom);
    sceneStartsWithSlot(RoomType::BedRoom);
    Slot main = sceneStartsWithSlot(RoomType::MainRoom);
    // The main room was still unplaced at its second start, so it got a second record: two for the
    // main room and one for the bedroom.
    ASSERT_EQ(records().size(), 3u);
    main.placer->SetPlacerItem(Items::RedPaint);
    for (const MirrorDetails& r : records()) {
        bool mainRoom = r.roomType == RoomType::MainRoom;
        EXPECT_EQ(r.isPlaced, mainRoom);
        EXPECT_EQ(r.currentItems, mainRoom ? Items::RedPaint : Items::None);
    }
    EXPECT_FALSE(sceneStartsWithSlot(RoomType::BedRoom).placer->isPlaced) << "rooms are kept apart";
}

TEST_F(MirrorTest, ASceneEventPlacesByKindNumberAndRefusesAnythingElse) {
    struct Case {
        engine::MethodArg arg;
        bool placed;
        std::vector<int> cloths;
    };
    const Case cases[] = {
        {1, true, {1}},
        {engine::MethodArg{}, true, {}}, // no argument: nothing in hand
        {std::string("BluePaint"), false, {}},
        {2.0f, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "argument of kind " << c.arg.index());
        relaunch();
        engine::LogCapture log;
        Slot slot = sceneStartsWithSlot(RoomType::MainRoom);
        // The call reports success even for a refused argument, so the refusal shows only in
        // isPlaced and the log.
        EXPECT_TRUE(slot.placer->callMethod("SetPlacerItem", c.arg));
        EXPECT_EQ(slot.placer->isPlaced, c.placed);
        EXPECT_EQ(slot.shownCloths(), c.cloths);
        EXPECT_EQ(log.contains("SetPlacerItem needs an item kind"), !c.placed);
    }
}

TEST_F(MirrorTest, RunResetsReturnEveryMirrorToEmpty) {
    for (bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "failed run" : "completed run");
        sceneStartsWithSlot(RoomType::BedRoom).placer->SetPlacerItem(Items::YellowPaint);
        engine::GameObject* go = world.createGameObject("GameManager");
        auto* gm = go->addComponent<GameManager>();
        if (failed) gm->ResetDataOnFail();
        else gm->ResetData();
        EXPECT_TRUE(records().empty());
        Slot after = sceneStartsWithSlot(RoomType::BedRoom);
        EXPECT_FALSE(after.placer->isPlaced);
        EXPECT_TRUE(after.emptyLook->activeSelf());
        EXPECT_TRUE(after.shownCloths().empty());
        world.destroy(go);
        // The slot started after the reset has added an unplaced record, which is removed so the
        // next pass begins with an empty list.
        records().clear();
    }
}

} // namespace
