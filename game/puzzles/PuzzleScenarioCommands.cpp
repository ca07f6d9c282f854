/*
 * Plays puzzles through synthetic touches and checks what they opened. A gesture builds its own
 * UiDriver, finds the camera that shows the piece, turns world positions into screen points, then
 * presses, moves and lifts one new pointer, running frames between the steps. The expectations
 * send no input: they read the open close-ups, the hint lines and the hint button's state. r.fail
 * is relied on not to return, since pointers are dereferenced straight after the checks that call
 * it. The registration function hands the commands to ScenarioRunner with the least and greatest
 * number of words they take.
 */
#include "game/puzzles/PuzzleScenarioCommands.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiDriver.hpp"
#include "game/flow/GameManager.hpp"
#include "game/mirror/HintManager.hpp"
#include "game/puzzles/DiscPuzzleHandler.hpp"
#include "game/puzzles/NoteCloseUp.hpp"
#include "game/puzzles/PuzzleHandler.hpp"

namespace {

using engine::ScenarioRunner;
using engine::Vector2;
using engine::Vector3;
using Args = ScenarioRunner::Args;

// Frames a gesture moves over unless the line says otherwise.
constexpr int kDefaultGestureFrames = 20;
// A dragged piece rests on its target this long before the finger lifts, so the physics steps see it
// inside a trigger volume there (four steps at 50 Hz).
constexpr float kHoldOnTargetSeconds = 0.08f;
// A turn grips the piece this far out from its centre, as a share of its on-screen radius.
constexpr float kRimShare = 0.85f;

engine::GameObject& namedObject(ScenarioRunner& r, const std::string& name) {
    engine::GameObject* object = r.world().find(name);
    if (!object) r.fail("no active object named \"" + name + "\"");
    return *object;
}

// Where a finger touches a world object: the middle of its collider, else its pivot.
Vector3 touchPoint(engine::GameObject& object) {
    if (auto* collider = object.getComponent<engine::Collider>()) {
        auto bounds = collider->bounds();
        return (bounds.min + bounds.max) * 0.5f;
    }
    return object.transform().position();
}

// A finger position together with the camera it was projected through, so that a second object can
// be measured in the same view.
struct ScreenTarget {
    engine::Camera* camera;
    Vector2 point;
};

// The camera is chosen by the object's layer and touch point, and the same world point is then
// projected, so the press lands on the spot that was found reachable.
ScreenTarget onScreen(ScenarioRunner& r, engine::UiDriver& driver, const std::string& name) {
    engine::GameObject& object = namedObject(r, name);
    Vector3 world = touchPoint(object);
    engine::Camera* camera = driver.cameraShowing(world, object.layer());
    if (!camera) r.fail("no camera shows \"" + name + "\" where a finger could reach it");
    std::optional<Vector2> p = driver.screenPointOf(world, *camera);
    return {camera, *p};
}

// The index is where the optional frame count stands among the words. Zero or less is refused
// because the gestures divide by this number.
int gestureFrames(ScenarioRunner& r, const Args& a, std::size_t index) {
    int frames = a.size() > index ? r.integer(a[index]) : kDefaultGestureFrames;
    if (frames < 1) r.fail("a gesture takes at least one frame");
    return frames;
}

void dragObject(ScenarioRunner& r, const Args& a) {
    engine::UiDriver driver(r.world(), r.frameStep());
    ScreenTarget from = onScreen(r, driver, a[0]);
    engine::GameObject& target = namedObject(r, a[1]);
    // The target is projected through the dragged piece's camera, since the drag happens in that
    // view; another camera would give unrelated pixels. The point is taken once, before the press,
    // so a target that moves during the drag is not followed.
    std::optional<Vector2> to = driver.screenPointOf(touchPoint(target), *from.camera);
    if (!to) r.fail("\"" + a[1] + "\" is not on screen through the camera that shows \"" + a[0] + "\"");
    int frames = gestureFrames(r, a, 2);
    engine::SyntheticInput& input = driver.input();
    int id = input.newPointer();
    input.down(id, from.point);
    // The press gets a frame of its own, so the piece sees the finger go down at the start point
    // before any movement.
    input.frames(1);
    for (int i = 1; i <= frames; ++i) {
        // Positions are computed from the start point rather than added up, so rounding does not
        // build up. With 20 frames the first step covers 5% of the way and the twentieth all of
        // it.
        input.move(id, from.point + (*to - from.point) * (static_cast<float>(i) / static_cast<float>(frames)));
        input.frames(1);
    }
    // Frames are rounded up and one is added, so the rest is never shorter than the hold time. At
    // 60 frames a second, 0.08 s is 4.8 frames, which becomes 5 and then 6.
    input.frames(std::max(1, static_cast<int>(std::ceil(kHoldOnTargetSeconds / r.frameStep()))) + 1);
    input.up(id, *to);
    input.frames(1);
}

// Half the smaller side of the box the object's collider covers on screen.
float screenRadius(ScenarioRunner& r, engine::GameObject& object, const engine::Camera& camera, const std::string& name) {
    auto* collider = object.getComponent<engine::Collider>();
    if (!collider) r.fail("\"" + name + "\" has no collider to grip");
    auto b = collider->bounds();
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Through a tilted or perspective camera any corner of the box can be the outermost on screen,
    // so all eight are projected. The bits of the number pick the sides: corner 5 takes the
    // largest x, the smallest y and the largest z.
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 c{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y, corner & 4 ? b.max.z : b.min.z};
        Vector3 p = camera.worldToScreenPoint(c);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    return std::min(maxX - minX, maxY - minY) * 0.5f;
}

// The finger moves on a circle around the object's pivot, not around the collider's middle that
// touchPoint prefers, so the angle swept about the pivot equals the angle asked for. A negative
// angle turns the other way, and more than 360 goes round more than once.
void turnObject(ScenarioRunner& r, const Args& a) {
    engine::UiDriver driver(r.world(), r.frameStep());
    engine::GameObject& object = namedObject(r, a[0]);
    float degrees = r.number(a[1]);
    int frames = gestureFrames(r, a, 2);
    engine::Camera* camera = driver.cameraShowing(object.transform().position(), object.layer());
    if (!camera) r.fail("no camera shows \"" + a[0] + "\" where a finger could reach it");
    Vector2 centre = *driver.screenPointOf(object.transform().position(), *camera);
    // The smaller side is used so that the grip stays within the box both ways. A collider
    // covering 200 by 120 pixels has a radius of 60, and the finger circles at 51.
    float radius = screenRadius(r, object, *camera, a[0]) * kRimShare;
    // On a circle this small, a pixel of movement is a large angle and the turn would be too
    // coarse to mean anything.
    if (radius < 2.0f) r.fail("\"" + a[0] + "\" is too small on screen to turn");
    // Angle 0 lies on the positive x side of the centre and positive angles move towards positive
    // y. For 90 degrees over 20 frames the finger advances 4.5 degrees a frame.
    auto at = [&](float angle) {
        float rad = angle * engine::Mathf::Deg2Rad;
        return centre + Vector2{std::cos(rad), std::sin(rad)} * radius;
    };
    engine::SyntheticInput& input = driver.input();
    int id = input.newPointer();
    input.down(id, at(0.0f));
    input.frames(1);
    for (int i = 1; i <= frames; ++i) {
        input.move(id, at(degrees * static_cast<float>(i) / static_cast<float>(frames)));
        input.frames(1);
    }
    input.up(id, at(degrees));
    input.frames(1);
}

// The puzzle objects whose close-ups are open: a camera close-up or a dialer panel of a puzzle handler,
// the disc puzzle's view and the note's paper.
std::vector<std::string> openCloseUps(ScenarioRunner& r) {
    std::vector<std::string> open;
    for (PuzzleHandler* h : r.world().findObjectsOfType<PuzzleHandler>()) {
        // A handler can be open in two ways, by its camera rig or by its panel. It is listed once
        // even if both hold, so the count in expectCloseup stays one per puzzle object.
        bool panel = h->DialerPuzzle && h->DialerPuzzle->activeInHierarchy();
        if (h->openCloseUp() || panel) open.push_back(h->gameObject().name());
    }
    for (DiscPuzzleHandler* disc : r.world().findObjectsOfType<DiscPuzzleHandler>())
        if (disc->openView()) open.push_back(disc->gameObject().name());
    for (NoteCloseUp* note : r.world().findObjectsOfType<NoteCloseUp>())
        if (note->isOpen()) open.push_back(note->gameObject().name());
    return open;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "\"" : ", \"") + w + "\"";
    return out.empty() ? "none" : out;
}

void expectCloseup(ScenarioRunner& r, const Args& a) {
    std::vector<std::string> open = openCloseUps(r);
    // A name passes only if it is the single open close-up; a second one open beside it fails the
    // check. The word none is taken first, so a puzzle object of that name could not be expected.
    bool ok = a[0] == "none" ? open.empty() : open.size() == 1 && open[0] == a[0];
    if (!ok) r.fail("the open close-ups are: " + joined(open));
}

HintManager& hints(ScenarioRunner& r) {
    HintManager* manager = r.world().findObjectOfType<HintManager>();
    if (!manager) r.fail("this scene has no HintManager");
    return *manager;
}

void expectHints(ScenarioRunner& r, const Args& a) {
    std::vector<std::string> lines = hints(r).panelLines();
    // The whole list is compared, so the number of lines, their order and their exact text must
    // all match. An extra line on the panel fails as surely as a missing one.
    if (lines != a) r.fail("the hint panel reads, top first: " + joined(lines));
}

void expectHintButton(ScenarioRunner& r, const Args& a) {
    // Checked first because the comparison at the end tests for on alone: a misspelt word would
    // otherwise count as off.
    if (a[0] != "on" && a[0] != "off") r.fail("expect hint-button on|off");
    if (!GameManager::Instance || !GameManager::Instance->uiManager) r.fail("no gameplay interface is registered");
    engine::Ref<engine::Button> button = GameManager::Instance->uiManager->HintsBtn;
    if (!button) r.fail("the gameplay interface has no HintsBtn");
    // Off covers a hidden button, one under a hidden parent and one that is visible but does not
    // take taps.
    bool on = button->gameObject().activeInHierarchy() && button->isInteractable();
    if (on != (a[0] == "on")) r.fail(std::string("the hint button is ") + (on ? "on" : "off"));
}

} // namespace

void registerPuzzleScenarioCommands() {
    // A second call finds the flag set and adds nothing, so callers need not know whether the
    // commands are already registered.
    static std::once_flag once;
    std::call_once(once, [] {
        ScenarioRunner::addCommand("drag-object",
                                   {"NAME TARGET [FRAMES] — press on NAME, move onto TARGET over FRAMES frames "
                                    "(default 20), rest there a few physics steps, release",
                                    2, 3, dragObject});
        ScenarioRunner::addCommand("turn-object",
                                   {"NAME DEGREES [FRAMES] — press near NAME's on-screen rim and move around its "
                                    "centre by DEGREES (counter-clockwise on screen), release",
                                    2, 3, turnObject});
        ScenarioRunner::addExpectation("closeup", {"none|NAME — the open puzzle close-up, by its puzzle object", 1, 1,
                                                   expectCloseup});
        ScenarioRunner::addExpectation("hints", {"LINE... — the hint panel's lines, top first", 1, -1, expectHints});
        ScenarioRunner::addExpectation("hint-button", {"on|off — the hint button is shown and takes taps", 1, 1,
                                                       expectHintButton});
    });
}
