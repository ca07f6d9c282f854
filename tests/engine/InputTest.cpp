/*
 * Drives the input system by hand, frame by frame, and checks what game code sees of keys, gamepad
 * and pointers. A test feeds raw changes to InputSystem or goes through SyntheticInput; stepping
 * the world turns them into that frame's state, which is read back through Input or noted by small
 * logging components. One fixture owns the world and resets process-wide state, and a second adds
 * two cameras and a fake ray cast, so that a press can be followed from camera to struck object.
 * Later tests put interface elements and real colliders in that path.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Statics.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/SyntheticInput.hpp"
#include "engine/input/WorldPointer.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/EngineModules.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTypes.hpp"

using namespace engine;

namespace {

// What a puzzle piece hears from the pointer, with where Input said the pointer was.
class MouseLog : public Component {
public:
    void onMouseDown() override { log("down"); }
    void onMouseDrag() override { log("drag"); }
    void onMouseUp() override { log("up"); }
    // Adds to both lists together, so the same index gives an event and the pointer position at
    // that moment.
    void log(const char* what) {
        events.push_back(what);
        positions.push_back(Input::mousePosition());
    }
    std::vector<std::string> events;
    std::vector<Vector2> positions;
};

// Sees the back key the way menu code polls it.
class BackWatcher : public Component {
public:
    void update() override {
        // The two edges are tested separately, because a quick tap can show both in one frame and
        // must count once in each total.
        if (Input::getKeyUp(Key::Escape)) ++released;
        if (Input::getKeyDown(Key::Escape)) ++pressed;
    }
    int pressed = 0, released = 0;
};

class InputTest : public ::testing::Test {
protected:
    // The world is declared before input and driver and so is built first; both depend on it.
    InputTest() : input(world.system<InputSystem>()), driver(world) { world.setScreenSize(1920, 1080); }
    // Runs while the world still exists. It also drops a resolver installed by a derived fixture,
    // whose captured pointer to the test would otherwise outlive it.
    ~InputTest() override { Statics::resetAll(); }

    World world;
    InputSystem& input;
    SyntheticInput driver;
};

} // namespace

TEST_F(InputTest, KeysAreDownAndUpOnlyInTheFrameTheyChange) {
    // The press only shows up in Input once the world steps, so each change in this test is fed in
    // before a step and checked after it.
    input.pressKey(Key::W);
    world.step(1.0f / 60);
    EXPECT_TRUE(Input::getKeyDown(Key::W));
    EXPECT_TRUE(Input::getKey(Key::W));
    world.step(1.0f / 60);
    EXPECT_FALSE(Input::getKeyDown(Key::W)) << "held, but not newly pressed";
    EXPECT_TRUE(Input::getKey(Key::W));
    input.releaseKey(Key::W);
    world.step(1.0f / 60);
    EXPECT_TRUE(Input::getKeyUp(Key::W));
    EXPECT_FALSE(Input::getKey(Key::W));
    // A key tapped between two frames still shows both edges in the next one.
    input.pressKey(Key::Space);
    input.releaseKey(Key::Space);
    world.step(1.0f / 60);
    EXPECT_TRUE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.getKeyUp(Key::Space));
    EXPECT_FALSE(input.getKey(Key::Space));
    EXPECT_EQ(keyFromName("UpArrow"), Key::UpArrow);
    EXPECT_EQ(keyName(Key::Escape), "Escape");
    // Names have to match exactly: the key is called "UpArrow", and a shortened form gives an
    // empty result, not a near match.
    EXPECT_FALSE(keyFromName("Up").has_value());
}

TEST_F(InputTest, TheBackKeyComesFromEscapeOrTheGamepadsBackButtons) {
    BackWatcher* watcher = world.createGameObject("Menus")->addComponent<BackWatcher>();
    // The driver runs the frames for the press and the release itself, so both totals have moved
    // by the time it returns.
    driver.back();
    EXPECT_EQ(watcher->pressed, 1);
    EXPECT_EQ(watcher->released, 1);
    GamepadState pad;
    pad.connected = true;
    // The buttons are a bit mask in which the enum value gives the bit position.
    pad.buttons = 1u << static_cast<int>(GamepadButton::East);
    input.setGamepad(pad);
    world.step(1.0f / 60);
    EXPECT_EQ(watcher->pressed, 2);
    // Replacing the pad with a default state drops the held button, which the game sees as a
    // release of the back key.
    input.setGamepad({});
    world.step(1.0f / 60);
    EXPECT_EQ(watcher->released, 2);
}

// A layer over the game holds the back key: presses made under it never reach the game, even when the
// finger lifts after the layer has gone, and the key works again once every holder has given it back.
TEST_F(InputTest, ACapturedKeyIsUnseenUntilEveryHolderGivesItBack) {
    BackWatcher* watcher = world.createGameObject("Menus")->addComponent<BackWatcher>();
    // Only the addresses of these two matter: they tell the holders apart, and their values are
    // never read.
    int adA = 0, adB = 0;
    struct Step {
        const char* what;
        std::function<void()> act;
        int pressed, released; // totals the game has seen after the step
    };
    const Step steps[] = {
        {"captured tap",
         [&] {
             input.captureKey(Key::Escape, &adA);
             driver.back();
         },
         0, 0},
        {"a second holder",
         [&] {
             // The second holder takes the key before the first gives it back, so the key is never
             // free in between and the tap stays hidden.
             input.captureKey(Key::Escape, &adB);
             input.releaseCapture(Key::Escape, &adA);
             driver.back();
         },
         0, 0},
        {"press under the layer",
         [&] {
             input.pressKey(Key::Escape);
             world.step(1.0f / 60);
         },
         0, 0},
        {"lift after it has gone",
         [&] {
             // The capture ends before the finger lifts. The release must still stay hidden, since
             // the game never saw the press it belongs to.
             input.releaseCapture(Key::Escape, &adB);
             input.releaseKey(Key::Escape);
             world.step(1.0f / 60);
         },
         0, 0},
        {"a later tap", [&] { driver.back(); }, 1, 1},
        {"a stray release of a holder that holds nothing",
         [&] {
             // This holder gave the key back long ago. Releasing again must neither fail nor upset
             // later captures, so the tap counts and both totals go from 1 to 2.
             input.releaseCapture(Key::Escape, &adA);
             driver.back();
         },
         2, 2},
        {"other keys are untouched",
         [&] {
             input.captureKey(Key::Escape, &adA);
             input.pressKey(Key::W);
             world.step(1.0f / 60);
             EXPECT_TRUE(Input::getKeyDown(Key::W));
         },
         2, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(watcher->pressed, step.pressed);
        EXPECT_EQ(watcher->released, step.released);
    }
    // The last step captured the key and did not give it back, so the capture is still in force
    // here.
    EXPECT_TRUE(input.keyCaptured(Key::Escape));
    EXPECT_FALSE(Input::getKey(Key::Escape));
}

TEST_F(InputTest, WalkingInputFromKeysAndStickStaysInsideTheUnitCircle) {
    struct Case {
        std::vector<Key> keys;
        Vector2 stick;
        Vector2 expected;
    } cases[] = {
        {{Key::W}, {}, {0, 1}},
        {{Key::LeftArrow}, {}, {-1, 0}},
        {{Key::W, Key::S}, {}, {0, 0}},
        {{Key::W, Key::D}, {}, {0.70710677f, 0.70710677f}},
        {{}, {0.3f, -0.1f}, {0.3f, -0.1f}}, // small deflections pass through: the game has its own thresholds
        {{Key::D}, {0.5f, 0}, {1, 0}},
        {{Key::W}, {1, 0}, {0.70710677f, 0.70710677f}},
    };
    for (const Case& c : cases) {
        for (Key k : c.keys)
            input.pressKey(k);
        GamepadState pad;
        pad.connected = true;
        pad.leftStick = c.stick;
        input.setGamepad(pad);
        world.step(1.0f / 60);
        // Keys and stick are added and the sum is cut back to length 1. W with the stick at (1, 0)
        // gives (1, 1), length 1.414, so each axis becomes 0.7071; D with the stick at 0.5 gives
        // 1.5, cut to 1. Shorter sums are left as they are, and opposite keys cancel out.
        Vector2 v = input.moveAxes();
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.keys.size() << " keys, stick " << c.stick;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.keys.size() << " keys, stick " << c.stick;
        // Lets go of the keys and runs a frame, so that nothing held in one case leaks into the
        // next.
        input.releaseAll();
        world.step(1.0f / 60);
    }
}

namespace {

// Sets up a full-screen camera with a second one drawn over half of it, and a needle that only the
// second can hit. Tests read queries to see which camera was asked and piece->events to see what
// the needle heard.
class WorldPointers : public InputTest {
protected:
    WorldPointers() {
        GameObject* main = world.createGameObject("Main Camera");
        mainCamera = main->addComponent<Camera>();
        GameObject* closeUp = world.createGameObject("Close-up");
        closeUpCamera = closeUp->addComponent<Camera>();
        closeUpCamera->depth = 5;
        // On a screen 1920 wide this covers x from 960 to 1920, so the taps at 1500 fall inside it
        // and the tap at 400 falls outside.
        closeUpCamera->rect = {0.5f, 0, 0.5f, 1}; // the right half
        closeUpCamera->cullingMask = LayerMask::of(8);
        piece = world.createGameObject("Needle")->addComponent<MouseLog>();
        // Stands in for the physics ray cast: the close-up camera sees the needle, the main camera nothing.
        WorldPointer::setResolver([this](const WorldPointerQuery& q) -> GameObject* {
            queries.push_back(q);
            return q.camera == closeUpCamera ? &piece->gameObject() : nullptr;
        });
    }

    Camera* mainCamera = nullptr;
    Camera* closeUpCamera = nullptr;
    MouseLog* piece = nullptr;
    std::vector<WorldPointerQuery> queries;
};

} // namespace

TEST_F(WorldPointers, TheHighestDepthCameraUnderThePointerCasts) {
    driver.tap({1500, 500});
    // A tap is a press and a lift, yet there is one query, because the lift goes to the object the
    // press struck.
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].camera, closeUpCamera);
    EXPECT_EQ(queries[0].mask, LayerMask::of(8));
    EXPECT_FLOAT_EQ(queries[0].maxDistance, closeUpCamera->farClipPlane - closeUpCamera->nearClipPlane);
    Vector3 expectedDirection = closeUpCamera->screenPointToRay({1500, 500}).direction;
    EXPECT_NEAR(Vector3::distance(queries[0].ray.direction, expectedDirection), 0.0f, 1e-5f);
    EXPECT_EQ(piece->events, (std::vector<std::string>{"down", "up"}));

    // The main camera is asked, but the resolver finds nothing for it, so the needle hears neither
    // this tap nor the next one.
    driver.tap({400, 500});
    EXPECT_EQ(queries.back().camera, mainCamera) << "the close-up covers only the right half";
    closeUpCamera->setEnabled(false);
    driver.tap({1500, 500});
    EXPECT_EQ(queries.back().camera, mainCamera) << "a disabled camera casts nothing";
    EXPECT_EQ(piece->events.size(), 2u);
}

TEST_F(WorldPointers, TheStruckObjectKeepsThePointerUntilItLifts) {
    // The driver's down, move and up only queue a change; frames then runs the world so that the
    // change is delivered. Keeping the two apart lets the test choose what happens within one
    // frame.
    int id = driver.newPointer();
    driver.down(id, {1500, 500});
    driver.frames(1);
    driver.frames(1); // held still: no drag
    driver.move(id, {1550, 520});
    driver.frames(1);
    driver.move(id, {100, 100}); // far off the needle, even off the close-up camera
    driver.frames(1);
    // The pointer moves and lifts in the same frame. The needle gets a single up at the new
    // position, with no extra drag before it.
    driver.up(id, {90, 80});
    driver.frames(1);
    EXPECT_EQ(piece->events, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    EXPECT_EQ(piece->positions, (std::vector<Vector2>{{1500, 500}, {1550, 520}, {100, 100}, {90, 80}}))
        << "Input::mousePosition is the pointer handed to the object";
    EXPECT_EQ(queries.size(), 1u) << "only the press casts";

    driver.down(id, {1500, 500});
    driver.frames(1);
    // Cancelling withdraws the press, so the last thing the needle heard is still the down, and
    // the pointer is no longer listed as active.
    input.pointerCancel(id);
    driver.frames(1);
    EXPECT_EQ(piece->events.back(), "down") << "a cancelled pointer ends without onMouseUp";
    EXPECT_TRUE(input.activePointers().empty());
}

TEST_F(WorldPointers, InterfaceTouchTargetsCoverTheWorld) {
    registerUiTypes();
    GameObject* root = world.createGameObject("Canvas");
    root->addComponent<Canvas>();
    root->addComponent<CanvasScaler>();
    GameObject* panel = world.createGameObject("CloseButton", &root->transform());
    // The panel sits in the top right corner: the tap at (1800, 1000) lands on it and the one at
    // (1500, 500) misses it.
    panel->addComponent<RectTransform>()->setAll({1, 1}, {1, 1}, {1, 1}, {0, 0}, {400, 400});
    Image* image = panel->addComponent<Image>();
    world.step(1.0f / 60);
    driver.tap({1800, 1000});
    EXPECT_TRUE(queries.empty()) << "the tap landed on the interface";
    driver.tap({1500, 500});
    EXPECT_EQ(piece->events, (std::vector<std::string>{"down", "up"}));
    // With this off the image is still there but no longer catches touches, so the same tap now
    // reaches the world.
    image->raycastTarget = false;
    world.step(1.0f / 60);
    driver.tap({1800, 1000});
    // One query comes from the tap beside the panel and one from the tap through it; the first
    // tap, caught by the panel, added none.
    EXPECT_EQ(queries.size(), 2u);
}

TEST_F(WorldPointers, WithoutAResolverOrWithAnInactiveTargetNothingHappens) {
    // The resolver still returns the needle while it is inactive, so the check that keeps events
    // from it has to come after the cast.
    piece->gameObject().setActive(false);
    driver.tap({1500, 500});
    EXPECT_TRUE(piece->events.empty());
    piece->gameObject().setActive(true);
    // The needle is active again at this point, so the silence after the next tap can only come
    // from the missing resolver.
    Statics::resetAll();
    EXPECT_FALSE(WorldPointer::hasResolver()) << "the resolver is process-wide state with a reset";
    driver.tap({1500, 500});
    EXPECT_TRUE(piece->events.empty());
}

namespace {

// Notes the trigger contacts the slot volume reports.
class SlotLog : public Component {
public:
    void onTriggerStay(Collider&) override { ++stays; }
    void onTriggerExit(Collider&) override { ++exits; }
    int stays = 0, exits = 0;
};

} // namespace

// Touch pieces in close-ups carry solid colliders; trigger volumes (a pin's slot, room volumes) never take
// a touch, so one standing in front of a piece cannot hide it from the finger. A piece that must also be
// noticed by a trigger volume (the pin in its slot) moves with a kinematic rigid body.
TEST_F(InputTest, TouchesStrikeSolidPiecesThroughTriggerVolumes) {
    // This fixture installs no resolver of its own, so the ray cast has to come from the engine's
    // module set-up. The destructor's reset clears it again.
    setUpEngineModules();
    GameObject* cameraObject = world.createGameObject("Close-up");
    cameraObject->addComponent<Camera>()->depth = 2;
    GameObject* slot = world.createGameObject("Slot");
    slot->transform().setPosition({0, 0, 1});
    auto* slotBox = slot->addComponent<BoxCollider>();
    slotBox->setIsTrigger(true);
    // The slot reaches from z = 0.75 to 1.25 and the pin from 1.9 to 2.1, so a ray from the camera
    // at the origin meets the slot first.
    slotBox->setSize({1, 1, 0.5f});
    auto* slotTouches = slot->addComponent<MouseLog>();
    auto* slotContacts = slot->addComponent<SlotLog>();
    GameObject* pin = world.createGameObject("Pin");
    pin->transform().setPosition({0, 0, 2});
    pin->addComponent<BoxCollider>()->setSize({0.2f, 0.2f, 0.2f});
    auto* body = pin->addComponent<Rigidbody>();
    // Kinematic and without gravity, the pin stays where the test puts it, so the contacts depend
    // only on the positions set below.
    body->setIsKinematic(true);
    body->setUseGravity(false);
    auto* pinTouches = pin->addComponent<MouseLog>();
    world.step(1.0f / 60);

    driver.tap({960, 540});
    EXPECT_EQ(pinTouches->events, (std::vector<std::string>{"down", "up"})) << "the ray passes the trigger volume";
    EXPECT_TRUE(slotTouches->events.empty());

    // Now the pin spans z = 0.9 to 1.1, wholly inside the slot's 0.75 to 1.25.
    pin->transform().setPosition({0, 0, 1});
    driver.frames(3);
    EXPECT_GT(slotContacts->stays, 0) << "the solid pin on its kinematic body is seen by the slot";
    pin->transform().setPosition({0, 0, 2});
    driver.frames(3);
    // Three frames pass after the pin has left, but leaving is reported once, unlike staying,
    // which may be reported again and again.
    EXPECT_EQ(slotContacts->exits, 1);
}

TEST_F(InputTest, PointersAreTrackedFromDownToUp) {
    input.pointerDown(0, {10, 20});
    input.pointerDown(1, {30, 40}, PointerSource::Touch);
    // Down and move arrive in the same frame: position takes the latest value, while pressPosition
    // keeps the place where the finger first landed.
    input.pointerMove(0, {15, 25});
    world.step(1.0f / 60);
    ASSERT_EQ(Input::pointerCount(), 2);
    EXPECT_EQ(Input::pointer(0).position, Vector2(15, 25));
    EXPECT_EQ(Input::pointer(0).pressPosition, Vector2(10, 20));
    // Pointer 1 went down later, but the move of pointer 0 came after that, so its position is the
    // one reported.
    EXPECT_EQ(Input::mousePosition(), Vector2(15, 25)) << "the latest pointer activity";
    input.pointerMove(7, {1, 1});   // a finger that is not down moves nothing
    input.pointerDown(1, {50, 60}); // a missed lift: the old press is dropped
    input.pointerUp(0, {16, 26});
    world.step(1.0f / 60);
    ASSERT_EQ(Input::pointerCount(), 1);
    // The argument is an index into the pointers still down, not an id: with pointer 0 lifted,
    // index 0 now holds the pointer with id 1.
    EXPECT_EQ(Input::pointer(0).pointerId, 1);
    EXPECT_EQ(Input::pointer(0).pressPosition, Vector2(50, 60));
    std::vector<PointerPhase> phases;
    for (const PointerEvent& e : input.frameEvents())
        phases.push_back(e.phase);
    // Only this frame's events are listed, in the order they were fed in. The second press of id 1
    // produces a Cancel and then a Down, and the move of id 7 leaves no event.
    EXPECT_EQ(phases,
              (std::vector<PointerPhase>{PointerPhase::Cancel, PointerPhase::Down, PointerPhase::Up}));
}
