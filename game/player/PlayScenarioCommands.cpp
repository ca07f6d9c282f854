/*
 * Adds gameplay steps and checks to the scenario runner, so a script can move the player, aim the
 * view, tap action buttons and test the outcome. Each handler takes the runner and its text
 * arguments, finds live objects through the small lookup helpers, and reports a bad argument or a
 * mismatch through fail. Steps that move the player or the view also run one frame before the
 * script goes on. Checks read the scene and StaticManager without changing them.
 */
#include "game/player/PlayScenarioCommands.hpp"

#include <cmath>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <string>

#include "engine/core/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/UiDriver.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"
#include "game/mirror/SceneSwitchEffect.hpp"
#include "game/player/CharacterRotation.hpp"

namespace {

using engine::ScenarioRunner;
using Args = ScenarioRunner::Args;

// The buttons the interaction scanner shows and hides; HintsBtn belongs to the hint list.
const char* const kScannedButtons[] = {"ItemPick", "ItemPlace", "SceneSwitch", "OpenDoors", "ItemDrop", "mirrorInteract"};

// Default stream formatting keeps six significant digits, so 0.05 prints as 0.05, without trailing
// zeros.
std::string text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string degrees(float v) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << v << "°";
    return out.str();
}

std::string text(engine::Vector3 v) {
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

// Relies on fail not returning: the reference below it is taken without another test. The other
// lookup helpers depend on the same rule.
GameManager& controller(ScenarioRunner& r) {
    if (!GameManager::Instance) r.fail("no GameManager is registered (is a world scene loaded?)");
    return *GameManager::Instance;
}

engine::GameObject& player(ScenarioRunner& r) {
    GameManager& manager = controller(r);
    if (!manager.Player) r.fail("the GameManager has no Player");
    return *manager.Player;
}

engine::GameObject& namedObject(ScenarioRunner& r, const std::string& name) {
    engine::GameObject* object = r.world().find(name);
    if (!object) r.fail("no active object named \"" + name + "\"");
    return *object;
}

UiManager& interface(ScenarioRunner& r) {
    GameManager& manager = controller(r);
    if (!manager.uiManager) r.fail("the GameManager has no uiManager");
    return *manager.uiManager;
}

// An empty result from buttonNamed has two meanings. mirrorInteract is a known name that an
// interface may lack, so it gets its own message; other names are reported as unknown.
engine::Ref<engine::Button> button(ScenarioRunner& r, const std::string& name) {
    UiManager& ui = interface(r);
    engine::Ref<engine::Button> b = ui.buttonNamed(name);
    if (b) return b;
    if (name == "mirrorInteract") r.fail("this interface has no mirrorInteract button");
    r.fail("unknown action button \"" + name +
           "\" (ItemPick, ItemPlace, SceneSwitch, OpenDoors, ItemDrop, HintsBtn, mirrorInteract)");
}

// Where the eye aims at an object: the middle of its collider when it has one, else its pivot.
engine::Vector3 aimPoint(engine::GameObject& object) {
    if (auto* collider = object.getComponent<engine::Collider>()) {
        // The pivot can lie at an object's foot or edge, where a view ray could miss. Bounds from
        // (0, 0, 0) to (1, 2, 1) give the aim point (0.5, 1, 0.5).
        auto bounds = collider->bounds();
        return (bounds.min + bounds.max) * 0.5f;
    }
    return object.transform().position();
}

// Sets yaw alone, so the body stays upright; pitch belongs to the view. The frame run afterwards
// lets the scene react to the new pose before the next step.
void placePlayer(ScenarioRunner& r, engine::Vector3 position, float yaw) {
    engine::Transform& body = player(r).transform();
    body.setPositionAndRotation(position, engine::Quaternion::euler(0.0f, yaw, 0.0f));
    r.frames(1);
}

// The target's own pitch and roll are dropped, so a tilted marker still leaves the player upright.
void playerAt(ScenarioRunner& r, const Args& a) {
    engine::Transform& target = namedObject(r, a[0]).transform();
    placePlayer(r, target.position(), target.eulerAngles().y);
}

void playerPose(ScenarioRunner& r, const Args& a) {
    placePlayer(r, {r.number(a[0]), r.number(a[1]), r.number(a[2])}, r.number(a[3]));
}

// Fails when the view would have to tilt past the player's look limits to meet the target.
void checkPitch(ScenarioRunner& r, const std::string& target, float pitch, const CharacterRotation& look) {
    // Within a hundredth of a degree is at the limit.
    constexpr float slack = 0.01f;
    // Looking up is negative, so minLookAngle is the upper limit of the view and maxLookAngle the
    // lower one. With limits of -60 and 60, a pitch of 60.005 passes and 60.5 fails as "below".
    if (pitch >= look.minLookAngle - slack && pitch <= look.maxLookAngle + slack) return;
    // The minimum is negated to print a positive size beside the word "above": -60 becomes 60.0°.
    float limit = pitch > 0.0f ? look.maxLookAngle : -look.minLookAngle;
    r.fail("\"" + target + "\" is " + degrees(std::fabs(pitch)) + (pitch > 0.0f ? " below" : " above") +
           " the level view, past the look's limit of " + degrees(limit) + ": step back from it");
}

// Splits the direction from eye to target in two: the player's body takes the yaw and the view
// takes the pitch. The checks come before the first rotation, so a target out of reach leaves the
// player as it was.
void aimAt(ScenarioRunner& r, const Args& a) {
    GameManager& manager = controller(r);
    engine::Camera* camera = manager.playerCam ? manager.playerCam.get() : engine::Camera::main();
    if (!camera) r.fail("no player camera to aim");
    engine::Vector3 eye = camera->transform().position();
    engine::Vector3 d = aimPoint(namedObject(r, a[0])) - eye;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // Without any distance there is no direction to aim in. A target straight above or below still
    // passes, as its height difference is enough for the pitch.
    if (flat < 1e-4f && std::fabs(d.y) < 1e-4f) r.fail("the camera is at \"" + a[0] + "\"");
    // The x component comes first so that yaw 0 faces +z: an offset of (1, 0, 1) gives 45 degrees.
    // For the pitch, a target 1 below at a flat distance of 1 gives +45.
    float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
    // A positive pitch looks down.
    float pitch = -std::atan2(d.y, flat) * engine::Mathf::Rad2Deg;
    // The look's limits hold while its surface is hidden too (a close-up): no thumb gets past them.
    CharacterRotation* look = r.world().findObjectOfType<CharacterRotation>(/*includeInactive=*/true);
    if (look) checkPitch(r, a[0], pitch, *look);
    player(r).transform().setRotation(engine::Quaternion::euler(0.0f, yaw, 0.0f));
    // An active look component gets the pitch through its own setter, so its state and the view
    // agree. When it is hidden or absent, the camera is tilted directly.
    if (look && look->gameObject().activeInHierarchy()) look->setPitch(pitch);
    else camera->transform().setLocalRotation(engine::Quaternion::euler(pitch, 0.0f, 0.0f));
    r.frames(1);
}

// A hidden button and one outside the screen fail with different messages, so a script's author
// can tell state from layout. The tap goes through the UI driver rather than calling onClick.
void tapAction(ScenarioRunner& r, const Args& a) {
    engine::Ref<engine::Button> b = button(r, a[0]);
    if (!b->gameObject().activeInHierarchy()) r.fail("the " + a[0] + " button is not shown");
    engine::UiDriver driver(r.world(), r.frameStep());
    if (!driver.tap(b->gameObject())) r.fail("the " + a[0] + " button is not on screen");
}

void expectButtons(ScenarioRunner& r, const Args& a) {
    // The word none counts when it stands alone; beside other arguments it is looked up as a
    // button name.
    bool none = a.size() == 1 && a[0] == "none";
    for (const std::string& name : a)
        if (!none) button(r, name); // unknown names fail here
    std::string shown, wrong;
    for (const char* name : kScannedButtons) {
        // Asks the interface directly instead of through button(), so an interface without
        // mirrorInteract counts as having it hidden rather than failing.
        engine::Ref<engine::Button> b = interface(r).buttonNamed(name);
        bool isShown = b && b->gameObject().activeInHierarchy();
        bool wanted = false;
        for (const std::string& w : a) wanted = wanted || w == name;
        if (isShown) shown += std::string(shown.empty() ? "" : " ") + name;
        // Keeps just the last mismatch, which is enough to know there was one; the message lists
        // what is shown. If ItemPick and ItemDrop are shown but only ItemDrop is wanted, it reads
        // "ItemPick ItemDrop".
        if (isShown != wanted) wrong = name;
    }
    if (!wrong.empty()) r.fail("the action buttons shown are: " + (shown.empty() ? std::string("none") : shown));
}

void expectButton(ScenarioRunner& r, const Args& a) {
    // A misspelt state must stop here, because the comparison below would treat any word other
    // than shown as hidden.
    if (a[1] != "shown" && a[1] != "hidden") r.fail("expect button NAME shown|hidden");
    engine::Ref<engine::Button> b = button(r, a[0]);
    bool isShown = b->gameObject().activeInHierarchy();
    if (isShown != (a[1] == "shown")) r.fail("the " + a[0] + " button is " + (isShown ? "shown" : "hidden"));
}

void expectCrosshair(ScenarioRunner& r, const Args& a) {
    GameManager& manager = controller(r);
    if (!manager.CrossHair) r.fail("the GameManager has no CrossHair");
    engine::Color c = manager.CrossHair->color();
    // A colour that is neither of the two fails against both words, and the message then gives its
    // four components.
    std::string actual = c == engine::Color::white() ? "white" : c == engine::Color::red() ? "red" : "another colour";
    if (a[0] != "white" && a[0] != "red") r.fail("expect crosshair white|red");
    if (actual != a[0])
        r.fail("the crosshair is " + actual + " (" + text(c.r) + ", " + text(c.g) + ", " + text(c.b) + ", " + text(c.a) + ")");
}

// OntweenComplete writes the kind when a pick's flight ends, 0.7 s after the tap at the default
// times. A check made sooner does not see the new item yet. A misspelt kind fails as a plain
// mismatch.
void expectHand(ScenarioRunner& r, const Args& a) {
    Items held = StaticManager::Instance().items;
    if (a[0] != toString(held)) r.fail(std::string("the hand holds ") + toString(held) + ", expected " + a[0]);
}

void expectWorld(ScenarioRunner& r, const Args& a) {
    if (a[0] != "real" && a[0] != "mirror") r.fail("expect world real|mirror");
    bool real = StaticManager::Instance().isRealWorld;
    if (real != (a[0] == "real")) r.fail(std::string("the world flag says ") + (real ? "real" : "mirror"));
}

// No crossing object, or one in a phase other than the two tested, reads as idle.
void expectCrossing(ScenarioRunner& r, const Args& a) {
    SceneSwitchEffect* crossing = SceneSwitchEffect::Instance.get();
    const char* actual = "idle";
    if (crossing && crossing->currentPhase() == SceneSwitchEffect::Phase::Covering) actual = "covering";
    if (crossing && crossing->currentPhase() == SceneSwitchEffect::Phase::Loading) actual = "loading";
    if (a[0] != actual) r.fail(std::string("the crossing is ") + actual);
}

// The tolerance is optional and comes last: with four arguments index 4 does not exist and the
// fallback applies, with five the text there is parsed.
float tolerance(ScenarioRunner& r, const Args& a, std::size_t index, float fallback) {
    return a.size() > index ? r.number(a[index]) : fallback;
}

void expectPosition(ScenarioRunner& r, const Args& a) {
    engine::Vector3 wanted{r.number(a[1]), r.number(a[2]), r.number(a[3])};
    engine::Vector3 actual = namedObject(r, a[0]).transform().position();
    float tol = tolerance(r, a, 4, 0.05f);
    // The tolerance is a straight-line distance, not one per axis: being 0.04 off on two axes is
    // about 0.057 in all and fails the default 0.05.
    if ((actual - wanted).magnitude() > tol)
        r.fail("\"" + a[0] + "\" is at " + text(actual) + ", expected " + text(wanted) + " within " + text(tol));
}

// The shortest way round between two angles, from 0 to 180. For 359 and 1 the difference of 358
// becomes 2, and -90 against 270 gives 0.
float angleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

void expectRotation(ScenarioRunner& r, const Args& a) {
    engine::Vector3 wanted{r.number(a[1]), r.number(a[2]), r.number(a[3])};
    engine::Vector3 actual = namedObject(r, a[0]).transform().eulerAngles();
    float tol = tolerance(r, a, 4, 1.0f);
    // Each axis is compared by itself, so the same orientation written with other angles fails:
    // (180, 0, 180) does not match (0, 180, 0).
    if (angleGap(actual.x, wanted.x) > tol || angleGap(actual.y, wanted.y) > tol || angleGap(actual.z, wanted.z) > tol)
        r.fail("\"" + a[0] + "\" is turned " + text(actual) + ", expected " + text(wanted) + " within " + text(tol) + "°");
}

// The two numbers in each entry are the least and most arguments. Handlers index their arguments
// without testing the size, so the numbers must change together with the handler.
void registerCommands() {
    ScenarioRunner::addCommand("player-at", {"NAME — puts the player at that object's position, facing its yaw", 1, 1,
                                             playerAt});
    ScenarioRunner::addCommand("player-pose", {"X Y Z YAW — puts the player there, turned YAW degrees", 4, 4, playerPose});
    ScenarioRunner::addCommand("aim-at", {"NAME — turns the player and tilts the view onto that object, within the "
                                          "look's pitch limits",
                                          1, 1, aimAt});
    ScenarioRunner::addCommand("tap-action",
                               {"BUTTON — taps a gameplay action button (ItemPick, ItemPlace, SceneSwitch, OpenDoors, "
                                "ItemDrop, HintsBtn, mirrorInteract) through the event system",
                                1, 1, tapAction});
}

void registerExpectations() {
    // The -1 leaves the number of button names open.
    ScenarioRunner::addExpectation("buttons", {"BUTTON...|none — exactly these of the scanner's action buttons are shown",
                                               1, -1, expectButtons});
    ScenarioRunner::addExpectation("button", {"BUTTON shown|hidden — one action button", 2, 2, expectButton});
    ScenarioRunner::addExpectation("crosshair", {"white|red — the crosshair's colour", 1, 1, expectCrosshair});
    ScenarioRunner::addExpectation("hand", {"ITEM — the kind in the player's hand (None, RedPaint, BluePaint, "
                                            "YellowPaint, Torch)",
                                            1, 1, expectHand});
    ScenarioRunner::addExpectation("world", {"real|mirror — the world flag (StaticManager.isRealWorld)", 1, 1, expectWorld});
    ScenarioRunner::addExpectation("crossing", {"idle|covering|loading — where the mirror crossing is", 1, 1,
                                                expectCrossing});
    ScenarioRunner::addExpectation("position", {"NAME X Y Z [TOLERANCE] — an object's world position (default 0.05)",
                                                4, 5, expectPosition});
    ScenarioRunner::addExpectation("rotation",
                                   {"NAME X Y Z [TOLERANCE] — an object's world Euler angles in degrees (default 1)", 4,
                                    5, expectRotation});
}

} // namespace

// May be called repeatedly, even from several threads: call_once lets one call register
// everything, and concurrent callers wait until it is done.
void registerPlayScenarioCommands() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerCommands();
        registerExpectations();
    });
}
