/*
 * Gives scenario scripts commands that drive the interface and expectations that check it.
 * registerUiScenarioCommands hands the runner a table of names, help texts, argument counts and
 * handlers, and each handler then gets its text arguments when a script uses the name. A handler
 * turns the text into numbers, looks objects up in the runner's world and acts through
 * SyntheticInput, UiDriver or the InputSystem. Bad arguments and unmet expectations end in the
 * runner's fail, which the handlers rely on not to return.
 */
#include "engine/platform/UiScenarioCommands.hpp"

#include <mutex>

#include "engine/input/Key.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/DragSurface.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/LayoutCheck.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiDriver.hpp"

namespace engine {

namespace {

using Args = ScenarioRunner::Args;

Vector2 point(ScenarioRunner& r, const std::string& x, const std::string& y) {
    return {r.number(x), r.number(y)};
}

// Takes the first T that is active and enabled, in the order the world lists them, so with two
// joysticks on screen the order decides which one is driven. There is no return after the fail, so
// fail must not come back.
template <typename T> T& firstActive(ScenarioRunner& r, const char* what) {
    for (T* t : r.world().findObjectsOfType<T>())
        if (t->isActiveAndEnabled()) return *t;
    r.fail(std::string("no active ") + what + " on screen");
}

// Looks the object up before building the driver, so a wrong name and an object that is off screen
// give different messages.
void tapObject(ScenarioRunner& r, const Args& a) {
    GameObject* g = r.world().find(a[0]);
    if (!g) r.fail("no active object named \"" + a[0] + "\"");
    UiDriver driver(r.world(), r.frameStep());
    if (!driver.tap(*g)) r.fail("\"" + a[0] + "\" is not on screen");
}

// Which half of the screen holds the centre of an interface element's rectangle, as last laid out.
void expectScreenHalf(ScenarioRunner& r, const Args& a) {
    if (a[1] != "left" && a[1] != "right") r.fail("screen-half NAME left|right");
    GameObject* g = r.world().find(a[0]);
    RectTransform* rt = g ? RectTransform::of(*g) : nullptr;
    if (!rt) r.fail("no active interface element named \"" + a[0] + "\"");
    // Measured from the last layout, so a script that has just changed the interface needs a frame
    // to pass before this sees it. On a 1920-wide screen a centre at 959.5 is left, while exactly
    // 960 counts as right because the comparison is strict.
    const float x = rt->screenRect().center().x;
    const std::string half = x < static_cast<float>(r.world().screenWidth()) / 2 ? "left" : "right";
    if (half != a[1]) r.fail("\"" + a[0] + "\" stands on the " + half + " half of the screen");
}

// WxH, in pixels.
std::pair<int, int> screenSize(ScenarioRunner& r, const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos) r.fail("a screen size is WxH, got \"" + text + "\"");
    // Split at the first x: "1280x720" gives 1280 and 720. A second x stays in the height's text
    // and is left to the runner's integer parsing.
    const int w = r.integer(text.substr(0, x)), h = r.integer(text.substr(x + 1));
    if (w < 1 || h < 1) r.fail("a screen size is at least 1x1, got \"" + text + "\"");
    return {w, h};
}

void expectLayoutClean(ScenarioRunner& r, const Args& a) {
    std::vector<std::pair<int, int>> sizes;
    for (const std::string& size : a) sizes.push_back(screenSize(r, size));
    // With no sizes given, the check runs once at the screen's present size.
    if (sizes.empty()) sizes.emplace_back(r.world().screenWidth(), r.world().screenHeight());
    std::vector<std::string> problems = layoutProblemsAt(r.world(), sizes);
    if (problems.empty()) return;
    // Gathers every problem into one message, a line each, so a single run shows them all.
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    r.fail("the interface has " + std::to_string(problems.size()) + " layout fault(s):" + all);
}

// Without a second argument the key is pressed and released as one action. With "down" it stays
// held across the script's following steps until a matching "up".
void keyCommand(ScenarioRunner& r, const Args& a) {
    std::optional<Key> key = keyFromName(a[0]);
    if (!key) r.fail("unknown key \"" + a[0] + "\"");
    std::string how = a.size() > 1 ? a[1] : "press";
    InputSystem& input = r.world().system<InputSystem>();
    if (how == "press") {
        SyntheticInput(r.world(), r.frameStep()).pressKey(*key);
    } else if (how == "down") {
        input.pressKey(*key);
        // Runs one frame after the change, so the next script step starts with the key's new state
        // already played through.
        r.frames(1);
    } else if (how == "up") {
        input.releaseKey(*key);
        r.frames(1);
    } else {
        r.fail("key NAME [press|down|up]");
    }
}

void joystickCommand(ScenarioRunner& r, const Args& a) {
    Vector2 value = point(r, a[0], a[1]);
    // Each axis is checked by itself, so the corner 1, 1 is accepted although it is longer than a
    // unit vector.
    if (value.x < -1 || value.x > 1 || value.y < -1 || value.y > 1) r.fail("joystick values are -1..1");
    float seconds = r.number(a[2]);
    if (seconds < 0) r.fail("cannot hold for a negative time");
    // The joystick is searched for only after the numbers have passed, so bad values are reported
    // even on a screen without one.
    UiDriver(r.world(), r.frameStep()).moveJoystick(firstActive<Joystick>(r, "joystick"), value, seconds);
}

void lookCommand(ScenarioRunner& r, const Args& a) {
    // FRAMES is optional, hence the size test before a[2] is read.
    int frames = a.size() > 2 ? r.integer(a[2]) : 10;
    if (frames < 1) r.fail("a look drag takes at least one frame");
    UiDriver driver(r.world(), r.frameStep());
    if (!driver.dragSurface(firstActive<DragSurface>(r, "look surface"), point(r, a[0], a[1]), frames))
        r.fail("the look surface is not on screen");
}

} // namespace

void registerUiScenarioCommands() {
    static std::once_flag once;
    // The flag lets the body run once per process, however often and from whichever thread this is
    // called.
    std::call_once(once, [] {
        // The two numbers after each help text are the least and most arguments taken. The
        // handlers index their arguments on the strength of them, so lowering a minimum means
        // adding a size check to the handler.
        ScenarioRunner::addExpectation("layout-clean",
                                       {"[WxH ...] — at each screen size (default: the screen's own), no text is "
                                        "cut off or off the screen and none lies over a control",
                                        0, 8, expectLayoutClean});
        ScenarioRunner::addExpectation("screen-half", {"NAME left|right — the half of the screen that holds the "
                                                       "centre of that interface element",
                                                       2, 2, expectScreenHalf});
        ScenarioRunner::addCommand("tap",
                                   {"X Y — tap the screen at pixel X, Y (origin bottom-left)", 2, 2,
                                    [](ScenarioRunner& r, const Args& a) {
                                        SyntheticInput(r.world(), r.frameStep()).tap(point(r, a[0], a[1]));
                                    }});
        ScenarioRunner::addCommand("tap-object",
                                   {"NAME|PATH — tap an interface element, or a world object through "
                                    "the main camera, where it is on screen",
                                    1, 1, tapObject});
        ScenarioRunner::addCommand("drag", {"X1 Y1 X2 Y2 FRAMES — press, move over FRAMES frames, release", 5,
                                            5, [](ScenarioRunner& r, const Args& a) {
                                                int frames = r.integer(a[4]);
                                                // Checked here, before any pointer event is sent, so
                                                // a refused drag leaves no press behind.
                                                if (frames < 1) r.fail("a drag takes at least one frame");
                                                SyntheticInput(r.world(), r.frameStep())
                                                    .drag(point(r, a[0], a[1]), point(r, a[2], a[3]), frames);
                                            }});
        ScenarioRunner::addCommand(
            "hold", {"X Y SECONDS — press at X, Y and hold, then release", 3, 3,
                     [](ScenarioRunner& r, const Args& a) {
                         SyntheticInput(r.world(), r.frameStep()).hold(point(r, a[0], a[1]), r.number(a[2]));
                     }});
        // "back-key", not "back": the game's flow layer has its own "back" (the state stack's back step).
        ScenarioRunner::addCommand("back-key", {"— press and release the platform back key (Escape)", 0, 0,
                                                [](ScenarioRunner& r, const Args&) {
                                                    SyntheticInput(r.world(), r.frameStep()).back();
                                                }});
        ScenarioRunner::addCommand(
            "key", {"NAME [press|down|up] — a keyboard key (W, UpArrow, Escape, ...)", 1, 2, keyCommand});
        ScenarioRunner::addCommand(
            "joystick",
            {"X Y SECONDS — push the on-screen joystick to X, Y (-1..1) and hold", 3, 3, joystickCommand});
        ScenarioRunner::addCommand("look",
                                   {"DX DY [FRAMES] — drag the look surface by DX, DY pixels (default 10 "
                                    "frames)",
                                    2, 3, lookCommand});
    });
}

} // namespace engine
