/*
 * Runs the canvas UI in a real World and checks what pointers, keys and a gamepad do to buttons,
 * scroll views, drag surfaces and joysticks. The UiEvents fixture builds a 1920 by 1080 screen
 * with one canvas, and its helpers place elements in canvas units from the middle, which screen()
 * turns into pixels. Each test builds its scene and steps the world once before sending input.
 * Input goes through SyntheticInput, the InputSystem or UiDriver, and takes effect as frames run.
 * Results are read from click counts, logged events, tints and joystick values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/data/Reflection.hpp"
#include "engine/input/SyntheticInput.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/DragSurface.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiDriver.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTypes.hpp"
#include "tests/Need.hpp"

using namespace engine;

namespace {

// Something scene data can point a button at.
class ClickReceiver : public Component {
public:
    // A call stored in scene data names its method as text, so Ping has to be registered here
    // under the name the call uses.
    static void reflect(TypeBuilder<ClickReceiver>& t) {
        t.base<Component>();
        t.method("Ping", &ClickReceiver::Ping);
    }
    void Ping() { ++pings; }
    int pings = 0;
};

// Notes every pointer notification it gets, with the drag deltas.
class PointerLog : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
public:
    void onPointerDown(PointerEventData&) override { events.push_back("down"); }
    void onPointerUp(PointerEventData&) override { events.push_back("up"); }
    void onBeginDrag(PointerEventData&) override { events.push_back("begin"); }
    // One delta is kept for each "drag" in events, so the two lists can be matched by position.
    void onDrag(PointerEventData& e) override {
        events.push_back("drag");
        deltas.push_back(e.delta);
    }
    void onEndDrag(PointerEventData&) override { events.push_back("end"); }
    std::vector<std::string> events;
    std::vector<Vector2> deltas;
};

class UiEvents : public ::testing::Test {
protected:
    // input is built from world, which works because world is declared first. The types are
    // registered before any component is added.
    UiEvents() : input(world) {
        registerUiTypes();
        TypeRegistry::add<ClickReceiver>("UiTestClickReceiver");
        // screen() adds half of this size and does not scale, so the tests count on one canvas
        // unit being one pixel here. Another size would need a different conversion.
        world.setScreenSize(1920, 1080);
        root = world.createGameObject("Canvas");
        root->addComponent<Canvas>();
        root->addComponent<CanvasScaler>();
    }

    // A touch target centred at `position` (canvas units from the middle of the screen).
    template <typename T = Image>
    GameObject* element(const std::string& name, Vector2 position, Vector2 size,
                        GameObject* parent = nullptr) {
        // Without a parent the element goes on the canvas. Siblings made later are drawn over
        // earlier ones, so the order of calls in a test decides what covers what.
        GameObject* g = world.createGameObject(name, &(parent ? parent : root)->transform());
        // Both anchors and the pivot are at the middle, so position is the offset between the
        // parent's centre and this element's centre.
        g->addComponent<RectTransform>()->setAll({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, position, size);
        g->addComponent<Image>();
        // The Image is already there as the touch area and goes on before T, so a Button finds it
        // as its target graphic. Asking for Image itself must not add a second one.
        if constexpr (!std::is_same_v<T, Image>) g->addComponent<T>();
        return g;
    }
    Button* button(const std::string& name, Vector2 position, Vector2 size = {200, 100}) {
        Button* b = element<Button>(name, position, size)->getComponent<Button>();
        // The count starts at zero here, so two buttons in one test need different names. The
        // listener takes name by copy because the reference ends with this call while the listener
        // lives on.
        clicks[name] = 0;
        b->onClick.addListener([this, name] { ++clicks[name]; });
        return b;
    }
    // For example the canvas point (-700, -300) is the screen pixel (260, 240).
    static Vector2 screen(Vector2 canvasPosition) { return canvasPosition + Vector2(960, 540); }

    World world;
    SyntheticInput input;
    GameObject* root = nullptr;
    std::map<std::string, int> clicks;
};

} // namespace

TEST_F(UiEvents, TapRunsClickActionsAndRemovingRuntimeListenersKeepsTheSceneOnes) {
    Button* b = button("Play", {0, 0});
    ClickReceiver* receiver = world.createGameObject("Menu")->addComponent<ClickReceiver>();
    // The call holds its target, the registered type name and the method name. That type name is
    // the one given to TypeRegistry in the fixture, not the C++ class name.
    b->onClick.addPersistentCall({Ref<Object>(receiver), "UiTestClickReceiver", "Ping", {}});
    world.step(1.0f / 60);
    input.tap(screen({0, 0}));
    EXPECT_EQ(clicks["Play"], 1);
    EXPECT_EQ(receiver->pings, 1);

    // Binding a gameplay button: drop the run-time actions, add one.
    b->onClick.removeAllListeners();
    int rebound = 0;
    b->onClick.addListener([&] { ++rebound; });
    // The button is 200 by 100, so it reaches 100 to each side and 50 up and down: (90, 40) is
    // inside, and the later tap at x = 110 is outside.
    input.tap(screen({90, 40}));
    EXPECT_EQ(clicks["Play"], 1) << "the removed listener stays removed";
    EXPECT_EQ(rebound, 1);
    EXPECT_EQ(receiver->pings, 2) << "the scene's call survives removeAllListeners";
    input.tap(screen({110, 0}));
    EXPECT_EQ(rebound, 1) << "a tap beside the button misses it";
}

TEST_F(UiEvents, ATapOnAControlThatIsNotInteractableDoesNothingAndGoesNowhereElse) {
    // Behind is made first and is larger, so Front lies over its middle and every tap below lands
    // where both are.
    button("Behind", {0, 0}, {400, 400});
    Button* front = button("Front", {0, 0});
    GameObject* groupHolder = world.createGameObject("Group", &root->transform());
    groupHolder->addComponent<RectTransform>();
    world.step(1.0f / 60);
    struct Case {
        const char* what;
        std::function<void()> lock, unlock;
    } cases[] = {
        {"interactable off", [&] { front->interactable = false; }, [&] { front->interactable = true; }},
        {"a canvas group above says no",
         [&] {
             front->transform().setParent(&groupHolder->transform(), false);
             // This lock moves Front under the group and adds the CanvasGroup; its unlock only
             // sets the flag back. It therefore has to stay the last case, as one after it would
             // start with Front still in the group.
             groupHolder->addComponent<CanvasGroup>()->interactable = false;
         },
         [&] { need(groupHolder->getComponent<CanvasGroup>()).interactable = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.lock();
        world.step(1.0f / 60);
        input.tap(screen({0, 0}));
        EXPECT_EQ(clicks["Front"], 0);
        EXPECT_EQ(clicks["Behind"], 0) << "the locked button still covers what lies behind";
        EXPECT_EQ(front->currentSelectionState(), SelectionState::Disabled);
        c.unlock();
        world.step(1.0f / 60);
        // The same tap after unlocking proves that the lock alone held the click back, and not the
        // position or the covering.
        input.tap(screen({0, 0}));
        EXPECT_EQ(clicks["Front"], 1);
        // Front is cleared for the next case. Behind needs no reset, as it must stay at zero
        // throughout.
        clicks["Front"] = 0;
    }
}

TEST_F(UiEvents, PointersGoToTheTopmostTouchTarget) {
    button("Lower", {0, 0}, {400, 400});
    Button* upper = button("Upper", {100, 0});
    // The label covers most of the button and is a touch target with no click action of its own,
    // so a tap on it has to travel up to its parent.
    GameObject* label = element("Label", {0, 0}, {180, 80}, &upper->gameObject());
    GameObject* glass = element("Glass", {-100, 0}, {300, 300}); // drawn over both, no touch target
    glass->getComponent<Image>()->raycastTarget = false;
    world.step(1.0f / 60);
    input.tap(screen({100, 0}));
    EXPECT_EQ(clicks["Upper"], 1) << "a label hands its taps to the button it sits on";
    EXPECT_EQ(clicks["Lower"], 0);
    // Lower spans x from -200 to 200, Glass from -250 to 50 and Upper from 0 to 200. At -150 only
    // Glass and Lower overlap, so a click on Lower must have passed through Glass.
    input.tap(screen({-150, 0}));
    EXPECT_EQ(clicks["Lower"], 1) << "an image that is no touch target lets the tap through";
    label->getComponent<Image>()->setEnabled(false);
    upper->gameObject().setActive(false);
    input.tap(screen({100, 0}));
    EXPECT_EQ(clicks["Lower"], 2) << "a hidden button no longer covers anything";
}

TEST_F(UiEvents, APressedPointerStaysWithWhatItPressedUntilItLifts) {
    Button* a = button("A", {-300, 0});
    button("B", {300, 0});
    world.step(1.0f / 60);
    int id = input.newPointer();
    // Press, move and lift each get a frame of their own, so the button's state can be read in
    // between.
    input.down(id, screen({-300, 0}));
    input.frames(1);
    EXPECT_EQ(a->currentSelectionState(), SelectionState::Pressed);
    input.move(id, screen({300, 0}));
    input.frames(1);
    EXPECT_EQ(a->currentSelectionState(), SelectionState::Normal)
        << "off the button it no longer looks pressed";
    input.up(id, screen({300, 0}));
    input.frames(1);
    EXPECT_EQ(clicks["A"], 0);
    EXPECT_EQ(clicks["B"], 0) << "lifting over another button clicks neither";

    input.down(id, screen({-300, 0}));
    input.frames(1);
    // This point is over neither button. The way back ends at (-310, 10), inside A, which spans x
    // from -400 to -200.
    input.move(id, screen({0, 300}));
    input.frames(1);
    input.move(id, screen({-310, 10}));
    input.frames(1);
    input.up(id, screen({-310, 10}));
    input.frames(1);
    EXPECT_EQ(clicks["A"], 1) << "wandering off and back before lifting still clicks";
}

TEST_F(UiEvents, ButtonColoursFadeWithPressAndInteractable) {
    Button* b = button("Tint", {0, 0});
    // The fade is on the graphic: tintTarget() is the colour it is heading for and tint() the
    // colour it has now. The check that follows stops the test before g is used if it is not the
    // button's image.
    Graphic* g = b->targetGraphic.get();
    ASSERT_EQ(g, b->getComponent<Image>()) << "the button's own image is its target by default";
    world.step(1.0f / 60);
    EXPECT_EQ(g->tint(), b->colors.normalColor);
    int id = input.newPointer();
    input.down(id, screen({0, 0}));
    // One frame is enough to choose the new target but not to reach it, so the target is checked
    // first and the tint after more frames.
    input.frames(1);
    EXPECT_EQ(g->tintTarget(), b->colors.pressedColor);
    input.frames(7); // past 0.1 s of unscaled time
    EXPECT_EQ(g->tint(), b->colors.pressedColor);
    // Time stays stopped to the end of the test, so both the release fade and the disabled fade
    // have to run on unscaled time.
    world.time().timeScale = 0.0f;
    input.up(id, screen({0, 0}));
    input.frames(7);
    EXPECT_EQ(g->tint(), b->colors.normalColor) << "transitions run while the game is paused";
    b->interactable = false;
    input.frames(7);
    EXPECT_EQ(g->tint(), b->colors.disabledColor);
}

TEST_F(UiEvents, DragsStartPastTheThresholdAndTheirDeltasAddUpToTheWholeMove) {
    GameObject* panel = element<PointerLog>("Panel", {0, 0}, {800, 600});
    PointerLog* log = panel->getComponent<PointerLog>();
    // The threshold is set here so that the distances below do not depend on the default: 12 px
    // stays under it, and (20, 5), about 20.6 px long, goes over.
    world.createGameObject("EventSystem")->addComponent<EventSystem>()->pixelDragThreshold = 20;
    world.step(1.0f / 60);
    int id = input.newPointer();
    Vector2 start = screen({0, 0});
    input.down(id, start);
    input.frames(1);
    input.move(id, start + Vector2(12, 0));
    input.frames(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"down"})) << "12 px is below the threshold";
    input.move(id, start + Vector2(20, 5));
    input.move(id, start + Vector2(30, 10)); // two moves in one frame: one notification
    input.frames(1);
    input.move(id, start + Vector2(30, 50));
    input.frames(1);
    input.up(id, start + Vector2(25, 60)); // the lift's own movement arrives before the end
    input.frames(1);
    // The frame that crosses the threshold gives both "begin" and a first "drag". On the lift, the
    // last movement comes first, then "up", then "end".
    EXPECT_EQ(log->events, (std::vector<std::string>{"down", "begin", "drag", "drag", "drag", "up", "end"}));
    ASSERT_EQ(log->deltas.size(), 3u);
    // The three deltas add up to (25, 60), the whole way from press to lift, so the distance spent
    // below the threshold is not lost.
    EXPECT_EQ(log->deltas[0], Vector2(30, 10)) << "the first delta counts from the press";
    EXPECT_EQ(log->deltas[1], Vector2(0, 40));
    EXPECT_EQ(log->deltas[2], Vector2(-5, 10));
}

TEST_F(UiEvents, DraggingAButtonInsideAScrollViewScrollsInsteadOfClicking) {
    GameObject* view = element<ScrollRect>("Scroll", {0, 0}, {600, 400});
    GameObject* content = world.createGameObject("Content", &view->transform());
    RectTransform* contentRect = content->addComponent<RectTransform>();
    // The content is anchored along the top edge of the view with its pivot there, and at 1200
    // high in a 400 high view it has 800 units to scroll. The drag of 150 stays well within that.
    contentRect->setAll({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1200});
    ScrollRect* scroll = view->getComponent<ScrollRect>();
    scroll->content = contentRect;
    scroll->horizontal = false;
    // Without inertia the content stops with the finger, so its position can be compared with an
    // exact number.
    scroll->inertia = false;
    GameObject* entry = world.createGameObject("Entry", &content->transform());
    // The entry hangs 50 below the top of the content and is 100 high. The view's top is 200 above
    // the middle, so the entry covers y from 150 down to 50, and a tap at y = 100 meets its
    // centre.
    entry->addComponent<RectTransform>()->setAll({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -50}, {400, 100});
    entry->addComponent<Image>();
    entry->addComponent<Button>()->onClick.addListener([this] { ++clicks["Entry"]; });
    world.step(1.0f / 60);
    Vector2 onEntry = screen({0, 100});
    input.tap(onEntry);
    EXPECT_EQ(clicks["Entry"], 1);
    // The drag starts and ends with the pointer over the moving entry, so the press would count as
    // a click if the scroll view did not take it over.
    input.drag(onEntry, onEntry + Vector2(0, 150), 5);
    EXPECT_EQ(clicks["Entry"], 1) << "the drag took the pointer from the button";
    EXPECT_FLOAT_EQ(contentRect->anchoredPosition().y, 150.0f) << "the content follows the finger";
}

TEST_F(UiEvents, TwoFingersDriveTheJoystickAndTheLookSurfaceAtOnce) {
    // The look surface fills the screen and is made first, so the joystick lies over it and gets
    // the touches in its corner.
    GameObject* look = element<DragSurface>("Look", {0, 0}, {1920, 1080});
    // A fully transparent image still takes touches, as the look deltas below show.
    look->getComponent<Image>()->setColor(Color::clear());
    GameObject* stick = element<Joystick>("Joystick", {-700, -300}, {300, 300});
    GameObject* handle = element("Handle", {0, 0}, {120, 120}, stick);
    handle->getComponent<Image>()->raycastTarget = false;
    Joystick* joystick = stick->getComponent<Joystick>();
    joystick->handle = handle->getComponent<RectTransform>();
    std::vector<Vector2> looks;
    need(look->getComponent<DragSurface>()).dragged.add(
        Delegate<Vector2>::bind(this, [&](Vector2 d) { looks.push_back(d); }));
    world.step(1.0f / 60);

    const int thumb = 0, finger = 1; // touch finger ids
    // Both pointers are sent straight to the InputSystem, so that their events fall into the same
    // step.
    InputSystem& in = world.system<InputSystem>();
    Vector2 stickCentre = screen({-700, -300});
    in.pointerDown(thumb, stickCentre + Vector2(75, 0));
    in.pointerDown(finger, screen({300, 0}));
    world.step(1.0f / 60);
    EXPECT_FLOAT_EQ(joystick->horizontal(), 0.5f) << "75 px right of the middle of a 300 px stick";
    EXPECT_FLOAT_EQ(joystick->vertical(), 0.0f);

    // The thumb goes 600 px up where the radius is 150. The value is held at 1 and the handle
    // stops at the rim, 150 units up.
    in.pointerMove(thumb, stickCentre + Vector2(0, 600)); // far outside the stick, over the look surface
    in.pointerMove(finger, screen({320, -10}));
    world.step(1.0f / 60);
    EXPECT_FLOAT_EQ(joystick->horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(joystick->vertical(), 1.0f)
        << "the thumb stays on the stick and the value stays in the circle";
    EXPECT_EQ(handle->getComponent<RectTransform>()->anchoredPosition(), Vector2(0, 150));
    ASSERT_EQ(looks.size(), 1u) << "the thumb's movement never reaches the look surface";
    // The press alone reports nothing. The first delta is the move from (300, 0) to (320, -10).
    EXPECT_EQ(looks[0], Vector2(20, -10));

    in.pointerUp(thumb, stickCentre + Vector2(0, 600));
    // The finger moves in the same step in which the thumb lifts. Its drag must go on from (320,
    // -10), giving (10, 0).
    in.pointerMove(finger, screen({330, -10}));
    world.step(1.0f / 60);
    EXPECT_EQ(joystick->direction(), Vector2::zero()) << "released, the stick returns to the middle";
    EXPECT_EQ(handle->getComponent<RectTransform>()->anchoredPosition(), Vector2::zero());
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[1], Vector2(10, 0));
}

TEST_F(UiEvents, JoystickReadsThePointerAgainstItsBackground) {
    // The pad is deliberately not square: each axis is divided by its own half size, 100 across
    // and 50 up, so (50, 25) reads as (0.5, 0.5).
    GameObject* stick = element<Joystick>("Joystick", {0, 0}, {200, 100});
    Joystick* joystick = stick->getComponent<Joystick>();
    world.step(1.0f / 60);
    struct Case {
        AxisOptions axes;
        Vector2 offset; // screen pixels from the middle
        Vector2 expected;
    } cases[] = {
        {AxisOptions::Both, {50, 25}, {0.5f, 0.5f}},
        {AxisOptions::Both, {-100, 0}, {-1, 0}},
        {AxisOptions::Both, {90, 45}, {std::sqrt(0.5f), std::sqrt(0.5f)}}, // kept on the rim
        {AxisOptions::Both, {20, -5}, {0.2f, -0.1f}},                      // no dead zone
        {AxisOptions::Horizontal, {50, 40}, {0.5f, 0}},
        {AxisOptions::Vertical, {50, 40}, {0, 0.8f}},
    };
    for (const Case& c : cases) {
        joystick->axisOptions = c.axes;
        // Every case presses with a new pointer and lifts it, so none inherits the hold of the one
        // before.
        int id = input.newPointer();
        input.down(id, screen(c.offset));
        input.frames(1);
        EXPECT_NEAR(joystick->horizontal(), c.expected.x, 1e-5f) << c.offset;
        EXPECT_NEAR(joystick->vertical(), c.expected.y, 1e-5f) << c.offset;
        input.up(id, screen(c.offset));
        input.frames(1);
        EXPECT_EQ(joystick->direction(), Vector2::zero());
    }
}

TEST_F(UiEvents, AJoystickWithAResponseCentresOnTheThumbAndCreepsOnASmallPush) {
    GameObject* stick = element<Joystick>("Joystick", {0, 0}, {200, 200});
    GameObject* handle = element("Handle", {0, 0}, {50, 50}, stick);
    Joystick* joystick = stick->getComponent<Joystick>();
    joystick->handle = handle->getComponent<RectTransform>();
    // With centreOnTouch the push is measured from where the thumb lands instead of from the
    // middle of the pad.
    joystick->centreOnTouch = true;
    joystick->deadZone = 0.1f;
    joystick->responseExponent = 2.0f;
    world.step(1.0f / 60);
    // The dead zone is cut off and the rest stretched to the full range: (0.5 - 0.1) / (1 - 0.1)
    // is about 0.444, and the exponent of 2 makes that about 0.198.
    const float half = (0.4f / 0.9f) * (0.4f / 0.9f); // a push of half the radius
    // The value depends on to minus land, while the handle shows where the thumb is. Landing at 40
    // and moving to 90 is a push of 50, giving half, with the handle at 90. From 95 to 145 the
    // push is also 50, but the handle stops at the rim, at 100.
    struct Case {
        Vector2 land, to; // screen pixels from the middle of a 100 px radius
        Vector2 expected;
        Vector2 handleAt; // canvas units from the middle
    } cases[] = {
        {{0, 0}, {5, 0}, {0, 0}, {5, 0}},                    // inside the dead zone
        {{0, 0}, {50, 0}, {half, 0}, {50, 0}},               // past it the value rises with the square
        {{0, 0}, {0, -100}, {0, -1}, {0, -100}},             // the rim is the full value
        {{0, 0}, {71, 71}, {0.71f, 0.71f}, {71, 71}},        // in the push's direction
        {{40, 0}, {40, 0}, {0, 0}, {40, 0}},                 // landing off the middle is no push
        {{40, 0}, {90, 0}, {half, 0}, {90, 0}},              // pushes count from where it landed
        {{95, 0}, {95, 0}, {0, 0}, {95, 0}},                 // nor at the rim
        {{95, 0}, {-5, 0}, {-1, 0}, {-5, 0}},                // which has the whole stick to push back
        {{95, 0}, {145, 0}, {half, 0}, {100, 0}},            // and can push on past the pad
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "land " << c.land << " to " << c.to);
        int id = input.newPointer();
        input.down(id, screen(c.land));
        input.frames(1);
        input.move(id, screen(c.to));
        input.frames(1);
        // The tolerances are wide because the diagonal case is rounded: (71, 71) is about 100.4 px
        // long and is held to 100, so the real value is about 0.707 and the handle sits at about
        // 70.7.
        EXPECT_NEAR(joystick->horizontal(), c.expected.x, 1e-2f);
        EXPECT_NEAR(joystick->vertical(), c.expected.y, 1e-2f);
        Vector2 at = joystick->handle->anchoredPosition();
        EXPECT_NEAR(at.x, c.handleAt.x, 0.5f);
        EXPECT_NEAR(at.y, c.handleAt.y, 0.5f);
        input.up(id, screen(c.to));
        input.frames(1);
        EXPECT_EQ(joystick->direction(), Vector2::zero());
    }
    // No pointer is down here, so this value is what the stick reports. A push of 0.5 comes out as
    // the same half as a thumb 50 px from where it landed.
    joystick->setExternalInput({0, 0.5f});
    EXPECT_NEAR(joystick->vertical(), half, 1e-4f) << "the desktop controls go through the same response";
}

TEST_F(UiEvents, KeyboardAndGamepadFeedTheSameJoystickAndLookSurface) {
    GameObject* stick = element<Joystick>("Joystick", {-700, -300}, {300, 300});
    Joystick* joystick = stick->getComponent<Joystick>();
    GameObject* look = element<DragSurface>("Look", {300, 0}, {800, 800});
    Vector2 looked;
    need(look->getComponent<DragSurface>()).dragged.add(
        Delegate<Vector2>::bind(this, [&](Vector2 d) { looked += d; }));
    InputSystem& in = world.system<InputSystem>();
    world.step(1.0f / 60);

    // Two keys together would make (1, 1). The stick keeps the length at 1, so each axis reads
    // about 0.707 and a diagonal is no faster than a straight push.
    in.pressKey(Key::W);
    in.pressKey(Key::D);
    world.step(1.0f / 60);
    EXPECT_NEAR(joystick->horizontal(), std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(joystick->vertical(), std::sqrt(0.5f), 1e-5f);
    // A thumb on the stick wins over the keys while it is down.
    int id = input.newPointer();
    // W and D stay held during the touch. The thumb is 150 px left of the centre, on the rim of
    // the 300 px stick, so only a stick that ignores the keys reads -1.
    input.down(id, screen({-700, -300}) + Vector2(-150, 0));
    input.frames(1);
    EXPECT_FLOAT_EQ(joystick->horizontal(), -1.0f);
    input.up(id, screen({-700, -300}));
    input.frames(1);
    EXPECT_NEAR(joystick->horizontal(), std::sqrt(0.5f), 1e-5f) << "the keys take over again";
    // The keys are let go before the gamepad reports, so the next value can come from the left
    // stick alone.
    in.releaseKey(Key::W);
    in.releaseKey(Key::D);

    GamepadState pad;
    pad.connected = true;
    pad.leftStick = {0, -0.6f};
    pad.rightStick = {1, 0};
    in.setGamepad(pad);
    // The right stick gives a speed, not a distance: fully over for 0.02 s it turns into that
    // share of lookStickPixelsPerSecond. The step length and the factor in the check have to
    // agree.
    world.step(0.02f);
    EXPECT_FLOAT_EQ(joystick->vertical(), -0.6f);
    EXPECT_NEAR(looked.x, in.controls().lookStickPixelsPerSecond * 0.02f, 1e-3f);
    pad.rightStick = {};
    in.setGamepad(pad);
    world.step(0.02f);
    EXPECT_FALSE(need(look->getComponent<DragSurface>()).isDragging()) << "a centred stick ends the look drag";
}

TEST_F(UiEvents, ATargetDestroyedWhilePressedIsLetGoQuietly) {
    Button* b = button("Closing", {0, 0});
    // This listener is the real check: it fails the test if the press is still turned into a click
    // once the button is gone.
    b->onClick.addListener([&] { ADD_FAILURE() << "a destroyed button clicked"; });
    world.step(1.0f / 60);
    int id = input.newPointer();
    input.down(id, screen({0, 0}));
    input.frames(1);
    // The button goes while the pointer is down on it. The pointer then moves and lifts over the
    // same spot, so whatever still remembers the pressed target has to cope with its end.
    world.destroy(&b->gameObject());
    input.frames(1);
    input.move(id, screen({10, 0}));
    input.frames(1);
    input.up(id, screen({10, 0}));
    input.frames(1);
    // Nothing else was placed on the canvas, so a ray at this point finds no target.
    EXPECT_EQ(world.system<UiSystem>().raycast(screen({0, 0})), nullptr);
}

TEST_F(UiEvents, TheDriverTapsElementsAndMovesTheJoystickByTarget) {
    Button* b = button("Settings", {500, 200});
    GameObject* stick = element<Joystick>("Joystick", {-700, -300}, {300, 300});
    Joystick* joystick = stick->getComponent<Joystick>();
    Vector2 seen;
    world.step(1.0f / 60);
    UiDriver driver(world);
    // The driver takes the element itself instead of a position and runs the frames it needs, as
    // the click is already counted when tap returns.
    EXPECT_TRUE(driver.tap(b->gameObject()));
    EXPECT_EQ(clicks["Settings"], 1);
    b->gameObject().setActive(false);
    EXPECT_FALSE(driver.tap(b->gameObject())) << "a hidden element cannot be tapped";

    // moveJoystick has let go of the stick by the time it returns, so its value can only be seen
    // from inside the running game. The probe notes it on each update while the stick is held and
    // keeps the last one.
    struct Probe : Component {
        Joystick* stick = nullptr;
        Vector2* seen = nullptr;
        void update() override {
            if (stick->isHeld()) *seen = stick->direction();
        }
    };
    Probe* probe = world.createGameObject("Probe")->addComponent<Probe>();
    // Both pointers are set before the world runs again, because update uses them without a check
    // for null.
    probe->stick = joystick;
    probe->seen = &seen;
    EXPECT_TRUE(driver.moveJoystick(*joystick, {0, 0.8f}, 0.5f));
    EXPECT_NEAR(seen.y, 0.8f, 1e-5f) << "held while the game ran";
    EXPECT_EQ(joystick->direction(), Vector2::zero());
}
