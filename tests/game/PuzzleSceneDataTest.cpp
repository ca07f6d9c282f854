// Scenes name the puzzle and guidance components and their fields exactly; a scene holding every one
// of them with its references reads back into the components the game code uses.
#include <gtest/gtest.h>

#include "engine/loader/SceneReader.hpp"
#include "engine/scene/World.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/mirror/HintManager.hpp"
#include "game/mirror/TutorialScript.hpp"
#include "game/puzzles/ClockPuzzle.hpp"
#include "game/puzzles/DialerPuzzleController.hpp"
#include "game/puzzles/DiscPuzzleDoor.hpp"
#include "game/puzzles/DiscPuzzleHandler.hpp"
#include "game/puzzles/DiscPuzzleUIHandler.hpp"
#include "game/puzzles/Drag.hpp"
#include "game/puzzles/PinTrigger.hpp"
#include "game/puzzles/Puzzle.hpp"
#include "game/puzzles/PuzzleHandler.hpp"
#include "game/puzzles/PuzzlesManager.hpp"
#include "game/puzzles/RotatingCirclesBehaviour.hpp"
#include "game/puzzles/ShadowPuzzle.hpp"
#include "GameTestSupport.hpp"
#include "tests/Need.hpp"

namespace {

// Objects and components draw their ids from one sequence, so a ref can name either: ref 20 is the
// DialerPuzzle object, ref 21 the controller on it. Refs also point forward, as the Clock's
// handler does to 3, 4 and 20, and in circles: door 31 names handler 33, which names 31 back. No
// ordering of the objects would remove that, so references must resolve whatever the order. Apart
// from PinSlot, the objects holding game components are inactive, by themselves or through their
// parent.
const char* const PuzzleScene = R"({"version": 1, "objects": [
  {"id": 1, "name": "Clock", "active": false, "components": [
    {"type": "PuzzleHandler", "id": 2, "fields": {"CameraView": {"ref": 3}, "CameraPrefab": {"ref": 4},
                                                  "DialerPuzzle": {"ref": 20}}},
    {"type": "Puzzle", "id": 5, "fields": {"puzzleSelect": "Rescue"}},
    {"type": "ShadowPuzzle", "id": 6}]},
  {"id": 3, "name": "Clock View"},
  {"id": 4, "name": "Clock Rig", "active": false},
  {"id": 7, "name": "HourNeedle", "active": false, "components": [
    {"type": "ClockPuzzle", "id": 8, "fields": {"layerMask": [3], "playerLayerMask": [0, 4], "parentDoor": {"ref": 3},
      "puzzleParent": {"ref": 1}, "isDiscPuzzle": false, "isShadowPuzzle": true, "clockComplete": false,
      "needleParent": {"ref": 7}, "totalRotations": 2, "rotCount": 0, "mrotCount": 0, "rotTime": 1,
      "PuzzleCompleteEvent": [], "isDragable": false, "currentPos": 0, "correctPos": 1.5, "pinPos": {"ref": 3}}}]},
  {"id": 9, "name": "Puzzles", "active": false, "components": [
    {"type": "PuzzlesManager", "id": 10, "fields": {"puzzles": "None", "puzzlesData": [
      {"puzzleItemEnable": [{"ref": 7}], "puzzleItemDisable": [], "puzzleColliderEnable": [],
       "puzzleColliderDisable": [], "IsRealWorld": true}]}}]},
  {"id": 20, "name": "DialerPuzzle", "active": false, "components": [
    {"type": "DialerPuzzleController", "id": 21, "fields": {"puzzle": {"ref": 22}, "gameCamera": {"ref": 23},
      "circles": [{"ref": 25}], "fillCounter1": [], "fillCounter2": [], "fillCounter3": [], "fillCounter4": [],
      "onComplete": []}}],
   "children": [
    {"id": 22, "name": "Dial Content", "components": [{"type": "Camera", "id": 23}]},
    {"id": 24, "name": "Ring 1", "components": [
      {"type": "Image", "id": 25},
      {"type": "RotatingCirclesBehaviour", "id": 26, "fields": {"minigameController": {"ref": 21},
        "cam": {"ref": 23}, "circleIndex": 0, "currentCount": 0}}]}]},
  {"id": 30, "name": "Living Room Cabinet", "active": false, "components": [
    {"type": "DiscPuzzleDoor", "id": 31, "fields": {"doorPivot": {"ref": 30}, "isLocked": true,
                                                   "puzzleHandler": {"ref": 33}}}]},
  {"id": 32, "name": "Disc Puzzle", "active": false, "components": [
    {"type": "DiscPuzzleHandler", "id": 33, "fields": {"door": {"ref": 31}, "isPuzzleComplete": false,
      "puzzleSpawnPos": {"ref": 3}, "puzzleObject": {"ref": 34}, "discObject": {"ref": 3}, "rotationTime": 0.5,
      "pinToDrag": {"ref": 36}}}]},
  {"id": 34, "name": "Disc View", "active": false, "components": [
    {"type": "DiscPuzzleUIHandler", "id": 35, "fields": {"isDiscPuzzle": true, "puzzleHandler": {"ref": 33},
      "spinButton": {"ref": 3}, "isSpinDone": false}}]},
  {"id": 37, "name": "Pin", "active": false, "components": [
    {"type": "Drag", "id": 36, "fields": {"puzzleHandler": {"ref": 33}, "target": {"ref": 38}, "startPos": [0, 0, 0],
                                         "correct": false}}]},
  {"id": 38, "name": "PinSlot", "components": [{"type": "PinTrigger", "id": 39}]},
  {"id": 40, "name": "Guidance", "active": false, "components": [
    {"type": "HintManager", "id": 41, "fields": {"hintsList": [{"Instruction": "Free your brother.",
                                                                "Hint": ["a", "b"]}],
      "ContentHolder": {"ref": 3}, "HintPrefab": {"ref": 4}}},
    {"type": "TutorialScript", "id": 42}]},
  {"id": 50, "name": "GameManager", "active": false, "components": [
    {"type": "GameManager", "id": 51, "fields": {"hintManager": {"ref": 41}, "PuzzleDoor": {"ref": 31}}}]}
]})";

// The constructor loads the scene afresh for a test, so a test body starts with lookups in a
// finished world.
class PuzzleSceneDataTest : public GameTest {
protected:
    PuzzleSceneDataTest() {
        // Registration has to come before reading, because the scene knows its components only by
        // type names such as "PuzzleHandler".
        registerGameTypes();
        // The text comes from the constant above; the path is just passed along with it, the same
        // one to the parser and to the reader.
        nlohmann::json document = engine::parseContentJson(PuzzleScene, "Scenes/Puzzles.json");
        // The batch opens before the reader creates anything and is committed after the whole
        // document is read, so lookups run only on the committed scene.
        engine::BatchBuild batch(world);
        engine::SceneReader(world, "Scenes/Puzzles.json", {}).readScene(document);
        batch.commit();
    }
    // Null means either that no object has the name or that the object lacks the component. The
    // walk doesn't stop at the first match, so among objects sharing a name the last would win;
    // names in this scene are unique and should stay so. It relies on allObjects() including
    // inactive objects and children such as "Ring 1".
    template <typename T> T* find(const char* object) const {
        engine::GameObject* go = nullptr;
        for (engine::GameObject* o : world.allObjects())
            if (o->name() == object) go = o;
        return go ? go->getComponent<T>() : nullptr;
    }
};

TEST_F(PuzzleSceneDataTest, EveryComponentAndFieldReadsByItsName) {
    auto* handler = find<PuzzleHandler>("Clock");
    // Fatal on purpose: the lines below dereference the handler, here and again when the needle's
    // parent is compared.
    ASSERT_NE(handler, nullptr);
    // Ref 3 is an object's id, yet the field leads back to that object through gameObject(), so an
    // object id also serves a field that holds one of its parts.
    EXPECT_EQ(handler->CameraView->gameObject().name(), "Clock View");
    EXPECT_EQ(handler->DialerPuzzle->name(), "DialerPuzzle");
    // Enum values are written in the scene by name, not by number.
    EXPECT_EQ(need(find<Puzzle>("Clock")).puzzleSelect, Puzzle::PuzzleSelect::Rescue);
    EXPECT_NE(find<ShadowPuzzle>("Clock"), nullptr);

    auto* needle = find<ClockPuzzle>("HourNeedle");
    ASSERT_NE(needle, nullptr);
    // The JSON list [3] holds layer numbers and must read as the mask built from layer 3.
    EXPECT_EQ(needle->layerMask, engine::LayerMask::of(3));
    EXPECT_TRUE(needle->isShadowPuzzle);
    EXPECT_EQ(needle->totalRotations, 2);
    // Written as the integer 1 in the scene, it must still arrive in a float field.
    EXPECT_FLOAT_EQ(needle->rotTime, 1.0f);
    EXPECT_FLOAT_EQ(needle->correctPos, 1.5f);
    // Pointers are compared, so the needle must refer to the very object that carries the handler,
    // not to an equal one.
    EXPECT_EQ(needle->puzzleParent.get(), &handler->gameObject());

    auto* manager = &need(find<PuzzlesManager>("Puzzles"));
    // The size is asserted first because the next lines index element 0.
    ASSERT_EQ(manager->puzzlesData.size(), 1u);
    EXPECT_TRUE(manager->puzzlesData[0].IsRealWorld);
    // This ref sits inside a list inside a struct inside another list, so it shows that references
    // resolve at that depth too.
    EXPECT_EQ(manager->puzzlesData[0].puzzleItemEnable[0].get(), &needle->gameObject());

    auto* dial = &need(find<DialerPuzzleController>("DialerPuzzle"));
    ASSERT_EQ(dial->circles.size(), 1u);
    // The ring points up to the controller on its parent, while the controller's circles list
    // points down to the Image on the ring.
    EXPECT_EQ(need(find<RotatingCirclesBehaviour>("Ring 1")).minigameController.get(), dial);

    auto* disc = &need(find<DiscPuzzleHandler>("Disc Puzzle"));
    auto* door = &need(find<DiscPuzzleDoor>("Living Room Cabinet"));
    // Both directions of the circular pair are checked, since one side could resolve while the
    // other stays unset.
    EXPECT_EQ(door->puzzleHandler.get(), disc);
    EXPECT_EQ(disc->door.get(), door);
    EXPECT_FLOAT_EQ(disc->rotationTime, 0.5f);
    // Ref 36 is the Drag component's id, while its object "Pin" has id 37.
    EXPECT_EQ(disc->pinToDrag.get(), find<Drag>("Pin"));
    EXPECT_TRUE(need(find<DiscPuzzleUIHandler>("Disc View")).isDiscPuzzle);
    EXPECT_NE(find<PinTrigger>("PinSlot"), nullptr);

    auto* hints = &need(find<HintManager>("Guidance"));
    ASSERT_EQ(hints->hintsList.size(), 1u);
    // Hint order matters: the vectors compare element by element.
    EXPECT_EQ(hints->hintsList[0].Hint, (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(find<TutorialScript>("Guidance"), nullptr);
    // Ref 41 names the HintManager component on "Guidance", so the manager must hold that same
    // instance.
    EXPECT_EQ(need(find<GameManager>("GameManager")).hintManager.get(), hints);
}

} // namespace
