/*
 * Plays one session from launch to verdict: play() starts the application and calls decide() over
 * and over, and each call reads the game state afresh, makes one small move and returns. The moves
 * are scenario lines sent through act(), which traces the line, runs it and then lets checkpoint()
 * look for a rule broken or the time used up. Two exceptions steer the flow: Refused means that
 * one move was not taken and the bot may look again, while Stop carries the final outcome up to
 * play(). Goals in gameplay build on each other: playStep() picks one from the puzzle step, use()
 * walks there with goNear() and followPath(), aims and taps, and an open close-up is handled by
 * solveCloseUp(). A relaunch replaces the World in the middle of a session, so scene objects are
 * looked up again rather than kept.
 */
#include "apps/headless/bot/Session.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>

#include "engine/core/Mathf.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Joystick.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"
#include "game/mirror/SceneSwitchEffect.hpp"
#include "game/player/CharacterRotation.hpp"
#include "game/player/DoorManual.hpp"
#include "game/player/InteractableDrawer.hpp"
#include "game/player/ItemCollector.hpp"
#include "game/puzzles/ClockPuzzle.hpp"
#include "game/puzzles/DiscPuzzleHandler.hpp"
#include "game/puzzles/PuzzleHandler.hpp"
#include "game/ui/MenuScenarioCommands.hpp"
#include "sdk/ads/AdView.hpp"

namespace bot {

namespace {

using engine::Vector3;

// Game time per frame, used both to step the runner and to turn counted frames into minutes: 3600
// frames make one minute.
constexpr float kFrameStep = 1.0f / 60.0f;
// The two scenes with a house to walk in. whereAmI reads a position and the lattice in these
// alone.
constexpr int kRealWorldScene = 2;
constexpr int kMirrorWorldScene = 3;
// Tries at one goal that change nothing before the session counts as stuck there.
constexpr int kAttemptsPerGoal = 14;
// The longest look drag in one gesture, in pixels: about a screen width.
constexpr float kLongestDrag = 900.0f;
// Where the bot's eye is above the floor when the camera cannot be read (the capsule's eye height).
constexpr float kEyeHeight = 1.6f;
// How far from a low thing the bot stands, per metre it lies below the eye: the view then tilts down
// by at most 50 degrees (the look stops at 60).
constexpr float kLowestLook = 0.84f;
// The puzzle and item spots the bot heads for; they name the graph's waypoints too.
const char* const kSpots[] = {"Clock", "Mirror", "Bedside Table", "TV Cabinet", "TorchPlacer", "ShadowPuzzle",
                              "CabinetDoorHinge", "Dial Lock", "Front Door"};

// Thrown by act when the game does not take a line. It does not derive from std::exception, so the
// handler in play that reports a crash does not mistake it for one.
struct Refused {
    std::string what;
};

// Distance over the floor, leaving height out, so a thing on a high shelf is as near as the floor
// below it.
float flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Brings an angle into the range above -180 up to and including 180, so turns go the short way:
// 270 becomes -90, and -180 becomes 180. fmod keeps the sign of its input, which is why both
// corrections are needed.
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    // The zeros stop at the point, so 10 goes from "10.000" to "10." and then to "10", and keeps
    // its own zero.
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

// Keeps a name with spaces, such as Shadow Mirror, as one argument of a scenario line.
std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Counts frames and hands each to the watch: the World runs it with every frame's render phase.
class FrameWatch : public engine::WorldSystem {
public:
    using WorldSystem::WorldSystem;
    // Static because the World creates the system itself and a relaunch makes a new one: the count
    // runs on across relaunches within a session. play() sets both members again for the next
    // session.
    static inline Watch* watch = nullptr;
    static inline uint64_t frames = 0;
    void render() override {
        ++frames;
        if (watch) watch->afterFrame();
    }
};

// True for the root itself and for anything below it; a null object gives false.
bool inHierarchyOf(const engine::GameObject* object, const engine::GameObject& root) {
    for (const engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// Where a finger or the eye goes for an object: the middle of its own collider, else of the first collider
// below it, else its pivot.
Vector3 aimPoint(engine::GameObject& object) {
    engine::Collider* collider = object.getComponent<engine::Collider>();
    if (!collider) collider = object.getComponentInChildren<engine::Collider>();
    // A collider that is found but disabled is not swapped for another one; the pivot is used
    // then.
    if (collider && collider->enabled()) {
        auto bounds = collider->bounds();
        return (bounds.min + bounds.max) * 0.5f;
    }
    return object.transform().position();
}

// The house's walkable lattice per scene; its walls and furniture never move, doors are passed through
// (the walker opens them), so one build per scene serves every session.
std::map<int, WaypointGraph>& graphs() {
    // Keyed by the scene's build index. Map entries do not move when others are added, so the
    // references graph() gives out stay good.
    static std::map<int, WaypointGraph> cache;
    return cache;
}

// Tells the lattice builder which colliders to walk through. It climbs from the collider towards
// the root and the first match decides, so a collider below a DoorManual follows that door's
// flags, and a drawer (isDoor false) stays an obstacle.
bool passable(const engine::Collider& collider) {
    if (collider.isTrigger()) return true;
    for (const engine::Transform* t = &collider.gameObject().transform(); t; t = t->parent()) {
        const engine::GameObject& g = t->gameObject();
        // The player's own body must not block the very spot it stands on while the lattice is
        // built.
        if (g.name() == "Player") return true;
        if (g.getComponent<ItemCollector>()) return true;
        // Room doors open for the walker; the front door is locked and stays a wall.
        if (const DoorManual* door = g.getComponent<DoorManual>()) return door->isDoor && !door->isLocked && !door->isMainDoor;
    }
    return false;
}

// The reference is tested first, so a button that has gone counts as not shown.
bool shown(const engine::Ref<engine::Button>& button) { return button && UiManager::isShown(button); }

} // namespace

const char* toString(Outcome outcome) {
    switch (outcome) {
    case Outcome::Won: return "won";
    case Outcome::Stuck: return "stuck";
    case Outcome::Crashed: return "crashed";
    case Outcome::Fault: return "fault";
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new outcome has no name here.
    return "?";
}

// The session's temper is drawn here, before any play, from the generator that also decides the
// moves. Adding, dropping or reordering a draw shifts all later ones, so a known seed would then
// play a different session.
Session::Session(const BotOptions& options, const Launcher& launch, const Closer& close, int index, uint64_t seed,
                 std::string dataDir, Watch& watch)
    : options_(options), launch_(launch), close_(close), index_(index), seed_(seed), dataDir_(std::move(dataDir)), watch_(watch),
      rng_(seed) {
    temper_.readsNote = chance(0.6);
    temper_.randomInput = chance(0.2);
    temper_.lingers = chance(0.3);
    temper_.pauseChance = chance(0.5) ? 0.02 : 0.0;
    temper_.backChance = chance(0.4) ? 0.015 : 0.0;
    temper_.backgroundChance = chance(0.4) ? 0.015 : 0.0;
    temper_.closeChance = chance(0.3) ? 0.5 : 0.0;
    temper_.crossesBack = chance(0.15);
    temper_.hasty = chance(0.2);
    // A quarter of the sessions carry a paint to a mirror. Paint and slot are drawn apart, so each
    // paint can meet each slot; an empty paintSlot marks the others. The paint number indexes the
    // container and kind tables in playStep.
    if (chance(0.25)) {
        const char* slots[] = {"MirrorSlot MainRoom", "MirrorSlot BedRoom", "MirrorSlot TvRoom"};
        temper_.paint = between(0, 2);
        temper_.paintSlot = slots[between(0, 2)];
    }
}

// The static pointer would otherwise outlive this session, and a frame rendered later would call a
// watch that may be gone.
Session::~Session() { FrameWatch::watch = nullptr; }

// --- driving ---

engine::World& Session::world() { return *world_; }

// The way for the bot's moves into the game. It returns when the line was taken, throws Refused
// when it was not, and throws Stop from checkpoint when the session is over.
void Session::act(const std::string& line) {
    engine::Trace::emit("bot", {{"do", line}});
    try {
        runner_->runText(line, "bot");
    } catch (const engine::ScenarioError& e) {
        lastRefusal_ = line + ": " + e.what();
        engine::Trace::emit("bot", {{"refused", lastRefusal_}});
        // Checked before Refused is thrown, so that a rule broken during a refused line ends the
        // session as a fault instead of being tried again.
        checkpoint();
        throw Refused{lastRefusal_};
    }
    checkpoint();
}

// For moves that may fail without harm. Only a refusal becomes false; Stop passes through, so a
// fault or the time limit still ends the session.
bool Session::tryAct(const std::string& line) {
    try {
        act(line);
        return true;
    } catch (const Refused&) {
        return false;
    }
}

// Asks the game a question by way of an expect line. A no is an ordinary answer here: it is not
// traced as refused, leaves lastRefusal_ alone and does not run checkpoint.
bool Session::holds(const std::string& expectation) {
    try {
        runner_->runText("expect " + expectation, "bot");
        return true;
    } catch (const engine::ScenarioError&) {
        return false;
    }
}

// Lets game time pass, not real time. It goes through act, so long waits end in the same checks as
// other moves.
void Session::wait(double seconds) { act("advance " + number(seconds)); }

// A fault goes before the time limit, so a session with both reports the fault.
void Session::checkpoint() {
    if (watch_.fault()) throw Stop{Outcome::Fault, *watch_.fault()};
    // Time comes from the frame count, so the limit does not depend on the speed of the machine:
    // 108000 frames are the default 30 minutes.
    double minutes = static_cast<double>(FrameWatch::frames) * kFrameStep / 60.0;
    if (minutes > options_.minutes) stuck("still playing after " + number(options_.minutes) + " game minutes: " + goal_);
}

// Does not return. Callers count on that and put no return after it.
void Session::stuck(const std::string& why) { throw Stop{Outcome::Stuck, why}; }

// --- the session ---

SessionResult Session::play() {
    FrameWatch::watch = &watch_;
    // The count is shared by all sessions of the run and would otherwise start with the frames of
    // the last one.
    FrameWatch::frames = 0;
    LaunchRequest request;
    request.dataDir = dataDir_;
    request.seed = seed_;
    // Wraps the store of each World launched from this request, relaunches included, so the watch
    // stays between the game and its preferences throughout the session.
    request.wrap = [this](std::unique_ptr<engine::PrefsBackend> inner) -> std::unique_ptr<engine::PrefsBackend> {
        return std::make_unique<WatchedPrefsBackend>(std::move(inner), watch_);
    };
    // Serves the first launch and each relaunch, so world_ points at the newest World. The request
    // is captured by copy because the runner keeps this function.
    auto start = [this, request]() -> engine::World& {
        world_ = &launch_(request);
        // Each new World needs its own frame counter. Without it the frames after a relaunch would
        // not be counted, and the time limit would stand still.
        world_->system<FrameWatch>();
        watch_.launched();
        return *world_;
    };
    start();
    // Needs a World to work on, so it comes after the first start.
    runner_ = std::make_unique<engine::ScenarioRunner>(*world_, kFrameStep);
    runner_->setRelauncher(start);
    // The trace opens with who is playing.
    engine::Trace::emit("bot", {{"session", index_},
                                {"seed", seed_},
                                {"data", dataDir_},
                                {"temper",
                                 {{"readsNote", temper_.readsNote},
                                  {"randomInput", temper_.randomInput},
                                  {"lingers", temper_.lingers},
                                  {"hasty", temper_.hasty},
                                  {"crossesBack", temper_.crossesBack},
                                  {"paintSlot", temper_.paintSlot},
                                  {"pauses", temper_.pauseChance > 0},
                                  {"pressesBack", temper_.backChance > 0},
                                  {"toBackground", temper_.backgroundChance > 0},
                                  {"closesCloseUps", temper_.closeChance > 0}}}});
    try {
        act("load 0");
        // The loop has no exit of its own; Stop or another exception ends it.
        for (;;) {
            try {
                decide();
            } catch (const Refused&) {
                // A move the game did not take (a button that went away under the finger, say): give the
                // game a moment and look again.
                if (++refusals_ > kAttemptsPerGoal * 4) stuck("the game keeps refusing: " + lastRefusal_);
                // Up to 56 refusals (14 times 4) are let pass. playStep sets the count back to
                // zero when the puzzle step or the world changes, so a long session that gets on
                // does not run out of them.
                wait(0.25);
            }
        }
    } catch (const Stop& stop) {
        result_.outcome = stop.outcome;
        result_.why = stop.why;
    } catch (const std::exception& e) {
        // act has already turned scenario errors into Refused, so what arrives here is another
        // exception, from the game or from the bot.
        result_.outcome = Outcome::Crashed;
        result_.why = std::string("exception: ") + e.what();
    }
    // A won session's time is the time to the level complete popup.
    result_.gameMinutes = won_ && result_.outcome == Outcome::Won ? wonMinutes_
                                                                  : static_cast<double>(FrameWatch::frames) * kFrameStep / 60.0;
    if (result_.outcome != Outcome::Won) {
        // After a crash the scene may be half gone, and an exception while describing it must not
        // cost the verdict.
        try {
            result_.where = whereAmI();
        } catch (...) {
            result_.where = "unknown";
        }
    }
    // The runner works on the World that close_ ends, so it has to go first.
    runner_.reset();
    // The application ends with the session, so its last writes land in its own data folder.
    close_();
    // The result is moved out, so a Session plays once.
    return std::move(result_);
}

// One look and one move. Nothing about the screen is carried over from the last call, so whatever
// came up in between is met as it is now.
void Session::decide() {
    checkpoint();
    // Asked before the game state, because the popup can be up while there is no state manager
    // yet.
    if (!findMenuButtons(world(), "AcceptButton").empty()) {
        goal_ = "accept the consent popup";
        act("tap-button AcceptButton");
        return;
    }
    if (!GameStateManager::Instance) {
        wait(0.5);
        return;
    }
    GameState now = GameStateManager::Instance->GetCurrentGameState();
    // Reached when the bot went on from the level complete popup: the session ends on the next
    // screen that is neither that popup nor the loading screen.
    if (won_ && now != GameState::LEVEL_COMPLETE && now != GameState::LOADING) {
        goal_ = "after the level complete popup";
        // The new screen runs for two seconds under the watch. A fault in that time ends the
        // session as a fault, although the level was won.
        wait(2.0);
        throw Stop{Outcome::Won, ""};
    }
    if (GameStateManager::Instance->GetCurrentGameState() == GameState::GAMEPLAY)
        onGameplay();
    else
        onMenu();
}

// Handles the states other than gameplay, one tap or key at a time. The goal text is set first, so
// a session that ends here names the screen it was on.
void Session::onMenu() {
    GameState state = GameStateManager::Instance->GetCurrentGameState();
    goal_ = std::string("the ") + ::toString(state) + " screen";
    if (temper_.randomInput && chance(0.1)) return randomInput();
    // A refused tap costs a short wait and is not added to refusals_, since a menu button often
    // needs a moment to come up. The hasty second tap may find the screen changed, and its refusal
    // is ignored.
    auto tap = [&](const std::string& button) {
        if (!tryAct("tap-button " + quoted(button))) wait(0.3);
        else if (temper_.hasty && chance(0.3)) tryAct("tap-button " + quoted(button));
    };
    switch (state) {
    case GameState::MAINMENU: {
        // Without a Play button the menu is not ready, so the bot waits instead of tapping into
        // nothing.
        if (findMenuButtons(world(), "Play").empty()) {
            wait(0.3);
            return;
        }
        if (chance(0.05)) return tap("Settings");
        if (chance(0.04)) return tap("LevelScreen");
        // 0.03 for players who press back, and zero for the others.
        if (chance(temper_.backChance * 2)) return act("back-key");
        bool canContinue = !findMenuButtons(world(), "Continue").empty();
        // Continue is taken three times in four when it is offered, so both ways into the game are
        // played.
        tap(canContinue && chance(0.75) ? "Continue" : "Play");
        return;
    }
    case GameState::LOADING:
        // Impatient players switch away or press back while it loads; the screen keeps the key and
        // hands over as usual.
        if (chance(temper_.backgroundChance)) act("pause on"), wait(0.5 + uniform() * 3.0), act("pause off");
        if (chance(temper_.backChance)) act("back-key");
        wait(0.5);
        return;
    case GameState::PAUSED:
        wait(uniform() * 1.5);
        // The state can change during the wait, and the choices below belong to the pause screen.
        if (GameStateManager::Instance->GetCurrentGameState() != GameState::PAUSED) return;
        if (chance(0.04)) return tap("Restart");
        // The chances follow each other: 4% restart, 40% of the remaining 96% (38.4%) press back,
        // and the other 57.6% tap Resume.
        if (chance(0.4)) return act("back-key");
        return tap("Resume");
    case GameState::LEVEL_FAILED:
        wait(1.0 + uniform() * 2.0);
        if (GameStateManager::Instance->GetCurrentGameState() != GameState::LEVEL_FAILED) return;
        // The state can come before its popup. Failures are counted below this line, so waiting
        // for the buttons adds none.
        if (findMenuButtons(world(), "Restart").empty()) return;
        ++result_.fails;
        return tap(chance(0.85) ? "Restart" : "Home");
    case GameState::LEVEL_COMPLETE: {
        // Back on the popup after going on from it (the back key on the loading screen): the win stands.
        if (won_) throw Stop{Outcome::Won, ""};
        // Noted at the first sight of the popup, so the time played after it does not lengthen the
        // win.
        won_ = true;
        wonMinutes_ = static_cast<double>(FrameWatch::frames) * kFrameStep / 60.0;
        // Six wins in ten end here. For the rest won_ stays set, and decide ends the session on
        // the screen that follows.
        if (!chance(0.4)) throw Stop{Outcome::Won, ""};
        // Some players go on from the popup; the session ends on the screen that follows.
        wait(1.0 + uniform() * 2.0);
        const char* next[] = {"Restart", "Home", "Next"};
        return tap(next[between(0, 2)]);
    }
    case GameState::SETTINGS:
    case GameState::LEVEL_SELECTION:
        wait(0.3 + uniform());
        if (chance(0.3)) return act("back-key");
        return tap("close");
    case GameState::GAME_QUIT:
        wait(0.3);
        return tap("Resume");
    // A state without a case of its own is left by the back key. This is a plain act, so refusals
    // count in play and a screen that keeps refusing ends as stuck.
    default:
        wait(0.3);
        act("back-key");
        return;
    }
}

// The checks go from what takes control away to what leaves it: an ad, a run that has ended, an
// open close-up, no control yet, and then walking. Each branch makes its move or waits and
// returns, so the next decide starts from the scene as it is then.
void Session::onGameplay() {
    // The ad is waited out in half seconds, with no tap on anything below it.
    if (world().find(sdk::ads::AdView::CloseButtonName)) {
        goal_ = "an ad on screen";
        wait(0.5);
        return;
    }
    if (GameManager::RunHasEnded()) {
        // Caught, or the ending plays: nothing to do until its popup is up.
        goal_ = "watching the run end";
        wait(0.5);
        return;
    }
    // A puzzle counts as open through its own close-up or through its DialerPuzzle object being
    // active; disc puzzles keep their view in a handler of another type.
    bool closeUp = false;
    for (PuzzleHandler* h : world().findObjectsOfType<PuzzleHandler>())
        closeUp = closeUp || h->openCloseUp() || (h->DialerPuzzle && h->DialerPuzzle->activeInHierarchy());
    for (DiscPuzzleHandler* disc : world().findObjectsOfType<DiscPuzzleHandler>()) closeUp = closeUp || disc->openView();
    if (closeUp) {
        disturb();
        if (temper_.randomInput && chance(0.1)) return randomInput();
        // disturb may have paused, pressed back or relaunched the game, so the close-up may no
        // longer be there to solve.
        if (GameStateManager::Instance && GameStateManager::Instance->GetCurrentGameState() == GameState::GAMEPLAY)
            solveCloseUp();
        return;
    }
    bool crossing = SceneSwitchEffect::Instance && SceneSwitchEffect::Instance->isCrossing();
    // An active joystick is the sign that the player has control; it is away during the intro and
    // cinematics.
    engine::Joystick* stick = nullptr;
    for (engine::Joystick* j : world().findObjectsOfType<engine::Joystick>())
        if (j->isActiveAndEnabled()) stick = j;
    engine::GameObject* body = player();
    if (crossing || !stick || !body || !body->activeInHierarchy()) {
        goal_ = crossing ? "crossing the mirror" : "waiting for control (intro, cinematic)";
        disturb();
        wait(0.5);
        return;
    }
    disturb();
    // Same reason as in the close-up branch: after a disturbance the bot may be on another screen.
    if (!GameStateManager::Instance || GameStateManager::Instance->GetCurrentGameState() != GameState::GAMEPLAY) return;
    if (temper_.randomInput && chance(0.12)) return randomInput();
    // Once per session, and in the mirror world only.
    if (temper_.lingers && !lingered_ && !StaticManager::Instance().isRealWorld && chance(0.08)) return linger();
    playStep();
}

// Throws in what a real player does between moves. The chances hold per call, not per second, so
// long walks see fewer disturbances. Callers must read the state again afterwards.
void Session::disturb() {
    if (chance(temper_.pauseChance)) {
        // A refused pause does not use up the turn: the other disturbances still get their chance.
        if (tryAct("tap-button Pause")) return;
    }
    if (chance(temper_.backChance)) return act("back-key");
    // A look at the hints now and then, as a stuck player does.
    if (chance(0.01) && GameManager::Instance && GameManager::Instance->uiManager &&
        shown(GameManager::Instance->uiManager->HintsBtn) && GameManager::Instance->uiManager->HintsBtn->isInteractable()) {
        tryAct("tap-action HintsBtn"); // the interface may be put away (a close-up): then nothing to tap
        return;
    }
    if (chance(temper_.backgroundChance)) {
        act("pause on");
        wait(0.5 + uniform() * 5.0);
        act("pause off");
        return;
    }
    // Now and then the phone kills the game, and the player starts it again.
    if (chance(0.002)) act("relaunch");
}

// One senseless gesture of five kinds, each as likely. A refusal is not caught here but goes to
// the loop in play.
void Session::randomInput() {
    // A screen size of zero is taken as one pixel, so the range for the coordinates is not empty
    // or negative.
    int w = std::max(1, world().screenWidth()), h = std::max(1, world().screenHeight());
    auto x = [&] { return number(uniform() * w); };
    auto y = [&] { return number(uniform() * h); };
    switch (between(0, 4)) {
    case 0: act("tap " + x() + " " + y()); break;
    case 1: act("drag " + x() + " " + y() + " " + x() + " " + y() + " " + std::to_string(between(2, 30))); break;
    case 2: act("joystick " + number(uniform() * 2 - 1) + " " + number(uniform() * 2 - 1) + " " + number(uniform())); break;
    // Up to 600 pixels to either side and 200 up or down, so a random look mostly turns and tilts
    // less.
    case 3: act("look " + number((uniform() * 2 - 1) * 600) + " " + number((uniform() * 2 - 1) * 200)); break;
    default: act("hold " + x() + " " + y() + " " + number(uniform())); break;
    }
}

void Session::linger() {
    // Outside the rooms nothing is spent: lingered_ stays false and another call may try again.
    if (holds("player-room None")) return;
    lingered_ = true;
    goal_ = "lingering in a watched room";
    // Long enough for the countdown to run out: the pursuer comes.
    wait(18.0 + uniform() * 10.0);
}

// --- walking and looking ---

engine::GameObject* Session::player() {
    // Null until both the manager and its player exist. Walking code asks again after each move,
    // because the player can be gone by the next frame.
    if (!GameManager::Instance || !GameManager::Instance->Player) return nullptr;
    return GameManager::Instance->Player.get();
}

// Where the player stands and faces; the callers have checked that there is one, and nothing (the origin,
// north) where there is not.
Vector3 Session::playerPosition() {
    engine::GameObject* body = player();
    return body ? body->transform().position() : Vector3{};
}

float Session::playerYaw() {
    engine::GameObject* body = player();
    return body ? body->transform().eulerAngles().y : 0.0f;
}

const WaypointGraph& Session::graph() {
    int scene = engine::SceneManager::getActiveScene().buildIndex;
    auto it = graphs().find(scene);
    // Later calls return the stored lattice, so what has moved in the scene since it was built
    // does not show in it.
    if (it != graphs().end()) return it->second;
    GraphSettings settings;
    // The area the lattice covers: 32 by 19 units of the scene's floor.
    settings.minX = -16, settings.maxX = 16, settings.minZ = -5, settings.maxZ = 14;
    WaypointGraph g = WaypointGraph::build(world(), settings, passable);
    // The waypoints give places a name for the report of where a session ended; the walk itself
    // goes by the nodes.
    for (DoorManual* door : world().findObjectsOfType<DoorManual>(true))
        g.addWaypoint(door->transform().parent() ? door->transform().parent()->gameObject().name() : door->gameObject().name(),
                      "door", aimPoint(door->gameObject()));
    for (const char* spot : kSpots)
        if (engine::GameObject* object = world().find(spot)) g.addWaypoint(spot, "spot", aimPoint(*object));
    // The reference is to the stored lattice, not to the local one, and stays good for callers who
    // hold it through a walk.
    return graphs().emplace(scene, std::move(g)).first->second;
}

// Turns the view by look drags, given in degrees and converted by a learned scale. At 10 pixels
// per degree a turn of 180 is 1800 pixels, so two drags of 900, each over 9 frames (900 / 120
// gives 7, plus 2).
void Session::turn(float yawDegrees, float pitchDegrees) {
    float dx = yawDegrees * static_cast<float>(pixelsPerDegree_);
    // Pitch counts as positive downwards, as in aimAt, and the drag runs the other way.
    float dy = -pitchDegrees * static_cast<float>(pixelsPerDegree_);
    int parts = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) / kLongestDrag)));
    for (int i = 0; i < parts; ++i) {
        float px = dx / static_cast<float>(parts), py = dy / static_cast<float>(parts);
        int frames = std::clamp(static_cast<int>(std::max(std::fabs(px), std::fabs(py)) / 120.0f) + 2, 2, 12);
        float before = playerYaw();
        act("look " + number(px) + " " + number(py) + " " + std::to_string(frames));
        // The player can go while the drag runs, and then there is nothing to measure or turn.
        if (!player()) return;
        // Learn how far a pixel turns (the look speed setting changes it).
        float turned = std::fabs(wrapDegrees(playerYaw() - before));
        // Short drags and small turns are too coarse to learn from. The new scale is half the old
        // and half the measured one: with 10 in use, a 300 pixel drag that turned 20 degrees
        // measures 15 and gives 12.5.
        if (std::fabs(px) > 60.0f && turned > 3.0f)
            pixelsPerDegree_ = std::clamp(0.5 * pixelsPerDegree_ + 0.5 * std::fabs(px) / turned, 1.0, 200.0);
    }
}

// Corrects the view up to four times, as the pixel scale is an estimate that each turn improves.
// False means that there is no player or manager. True does not promise a perfect aim after the
// fourth try; callers look for the button instead.
bool Session::aimAt(engine::GameObject& target) {
    for (int i = 0; i < 4; ++i) {
        if (!player() || !GameManager::Instance) return false;
        engine::Camera* camera = GameManager::Instance->playerCam.get();
        // Without a camera the eye is taken to be 0.673 above the player's position.
        Vector3 eye = camera ? camera->transform().position() : playerPosition() + Vector3{0, kEyeHeight - 0.927f, 0};
        Vector3 d = aimPoint(target) - eye;
        // Yaw zero looks along +z, so x comes first: a target one step in x and one in z lies at
        // 45 degrees.
        float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
        // The minus makes down positive: a target one metre below the eye and one metre away needs
        // a pitch of 45.
        float pitch = -std::atan2(d.y, std::hypot(d.x, d.z)) * engine::Mathf::Rad2Deg;
        CharacterRotation* look = world().findObjectOfType<CharacterRotation>();
        float yawError = wrapDegrees(yaw - playerYaw());
        // Without a look component the pitch is unknown, so only the yaw is corrected.
        float pitchError = look ? pitch - look->pitch() : 0.0f;
        if (std::fabs(yawError) < 1.0f && std::fabs(pitchError) < 1.0f) return true;
        turn(yawError, pitchError);
    }
    return true;
}

// Brings the player into a ring around the target, no nearer than the view can tilt and no farther
// than asked. False means not there yet; the caller's goal is simply tried again later.
bool Session::goNear(engine::GameObject& target, float within) {
    const WaypointGraph& g = graph();
    Vector3 spot = aimPoint(target);
    int from = g.nearest(playerPosition(), 1.5f);
    if (from < 0) {
        // Off the lattice (pushed into a corner by random input): step back and look again.
        act("joystick " + number(uniform() * 2 - 1) + " -1 0.3");
        return false;
    }
    // Low things (a torch in a drawer) need a step back: the view tilts down only so far.
    float closest = std::max(0.3f, (kEyeHeight - spot.y) * kLowestLook);
    // The ring stays at least half a metre wide, so that lattice nodes fall in it. A target 0.4
    // high gives a closest distance of 1.2 * 0.84 = 1.008, so a reach of 1.1 is widened to 1.508.
    within = std::max(within, closest + 0.5f);
    float standing = flat(playerPosition(), spot);
    // After a couple of tries from here, somewhere else: what is in the way here may not be elsewhere.
    bool elsewhere = attempts_ >= 2;
    if (standing <= within && standing >= closest && !elsewhere) return true;
    Vector3 here = playerPosition();
    // Walking distance from the player's node to each node, infinite where no way leads.
    std::vector<float> distance = g.distancesFrom(from);
    engine::PhysicsWorld& physics = world().system<engine::PhysicsWorld>();
    // The cheapest spot in reach from which the eye sees the target (else the cheapest in reach at all).
    auto pick = [&](bool awayFromHere) {
        // Two winners are kept: the cheapest node with a clear view, and the cheapest of all in
        // case none has one.
        int best = -1, fallback = -1;
        float bestCost = std::numeric_limits<float>::infinity(), fallbackCost = bestCost;
        for (std::size_t n = 0; n < g.nodeCount(); ++n) {
            float d = distance[n];
            Vector3 p = g.position(static_cast<int>(n));
            float off = flat(p, spot);
            if (!std::isfinite(d) || off > within || off < closest) continue;
            // A node under 0.6 m from here would be the same place again.
            if (awayFromHere && flat(p, here) < 0.6f) continue;
            // A little noise so that sessions take different ways and stand at different spots.
            float cost = d + static_cast<float>(uniform()) * 1.5f;
            if (cost < fallbackCost) fallback = static_cast<int>(n), fallbackCost = cost;
            Vector3 eye{p.x, kEyeHeight, p.z};
            engine::RaycastHit hit;
            // The ray runs half a metre past the aim point, since the target's surface may lie
            // behind it. The first thing hit must be the target, a part of it or something it is
            // part of; with a wall in between, the node can only be the fallback.
            bool seen = physics.raycast({eye, spot - eye}, hit, (spot - eye).magnitude() + 0.5f) && hit.transform &&
                        (inHierarchyOf(&hit.transform->gameObject(), target) ||
                         inHierarchyOf(&target, hit.transform->gameObject()));
            if (seen && cost < bestCost) best = static_cast<int>(n), bestCost = cost;
        }
        return best >= 0 ? best : fallback;
    };
    int best = pick(elsewhere);
    // When there is no other place to stand, the present one is allowed again.
    if (best < 0 && elsewhere) best = pick(false);
    if (best < 0) {
        lastRefusal_ = "no spot to stand at within " + number(within) + " m of \"" + target.name() + "\"";
        wait(0.3);
        return false;
    }
    return followPath(g.path(from, best));
}

// Opens at most one closed room door per call, if it is near the player and near the next ten path
// nodes. The lattice runs through such doors as if open, so without this the walk would end at the
// leaf.
void Session::openDoorsOnTheWay(const std::vector<int>& path, std::size_t from) {
    const WaypointGraph& g = graph();
    Vector3 here = playerPosition();
    for (DoorManual* door : world().findObjectsOfType<DoorManual>()) {
        if (!door->isDoor || door->isOpen || door->isLocked || door->isMainDoor) continue;
        Vector3 leaf = aimPoint(door->gameObject());
        float reach = flat(here, leaf);
        if (reach > 1.3f) continue;
        bool onTheWay = false;
        for (std::size_t k = from; k < std::min(path.size(), from + 10); ++k)
            onTheWay = onTheWay || flat(g.position(path[k]), leaf) < 0.9f;
        if (!onTheWay) continue;
        // For the report only; followPath puts the plain goal back at its next step.
        goal_ += " (opening a door)";
        aimAt(door->gameObject());
        wait(0.3);
        if (GameManager::Instance && shown(GameManager::Instance->uiManager->OpenDoors)) {
            act("tap-action OpenDoors");
            // Time for the door to swing out of the way before the walk goes on.
            wait(2.0);
        }
        return;
    }
}

// The fallback when the walk has stalled. It takes the nearest closed, unlocked leaf within 2.5 m
// in any direction, without asking for the path or for isDoor, so a cabinet door in the way counts
// too. True only when a button was tapped.
bool Session::openDoorAhead() {
    Vector3 here = playerPosition();
    DoorManual* nearest = nullptr;
    float best = 2.5f;
    for (DoorManual* door : world().findObjectsOfType<DoorManual>()) {
        if (door->isOpen || door->isLocked || door->isMainDoor) continue;
        float d = flat(here, aimPoint(door->gameObject()));
        if (d < best) nearest = door, best = d;
    }
    if (!nearest) return false;
    aimAt(nearest->gameObject());
    wait(0.3);
    if (!GameManager::Instance || !shown(GameManager::Instance->uiManager->OpenDoors)) return false;
    act("tap-action OpenDoors");
    wait(2.0);
    return true;
}

// Walks the path in short pushes of the joystick, reading the position again after each. True
// within 0.3 m of the last node. False when gameplay ends, the player goes, nine pushes in a row
// hardly move, or 300 steps are used up.
bool Session::followPath(const std::vector<int>& path) {
    if (path.empty()) return false;
    const WaypointGraph& g = graph();
    std::size_t at = 0;
    int stalls = 0;
    // A first guess in metres per second, corrected from the ground covered below.
    double speed = 2.0;
    std::string goal = goal_;
    for (int step = 0; step < 300; ++step) {
        goal_ = goal;
        if (!GameStateManager::Instance || GameStateManager::Instance->GetCurrentGameState() != GameState::GAMEPLAY ||
            !player() || !player()->activeInHierarchy())
            return false;
        Vector3 here = playerPosition();
        if (flat(here, g.position(path.back())) < 0.3f) return true;
        // The path node we are at: the nearest of the next few.
        float nearest = std::numeric_limits<float>::infinity();
        // The search looks forward only and at 12 nodes at most, so the walk does not fall back
        // and does not jump ahead where a later part of the path comes close.
        std::size_t limit = std::min(path.size(), at + 12);
        for (std::size_t k = at; k < limit; ++k) {
            float d = flat(here, g.position(path[k]));
            if (d < nearest) nearest = d, at = k;
        }
        openDoorsOnTheWay(path, at);
        // Heads for the farthest of these nodes that can be reached in a straight line, which cuts
        // the zigzag of the lattice.
        std::size_t ahead = at;
        for (std::size_t k = at; k < std::min(path.size(), at + 12); ++k)
            if (g.straight(here, g.position(path[k]))) ahead = k;
        Vector3 next = g.position(path[ahead]);
        // With nothing farther in a straight line, the next node is taken; the current one may be
        // underfoot and would give no direction.
        if (ahead == at && ahead + 1 < path.size()) next = g.position(path[ahead + 1]);
        Vector3 d = next - here;
        float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
        float error = wrapDegrees(yaw - playerYaw());
        CharacterRotation* look = world().findObjectOfType<CharacterRotation>();
        float level = look ? 8.0f - look->pitch() : 0.0f; // eyes a little down, as one walks
        // Small errors are left alone, as each turn costs frames. The tilt is set right only when
        // it is over 20 degrees off.
        if (std::fabs(error) > 6.0f || std::fabs(level) > 20.0f) turn(error, std::fabs(level) > 20.0f ? level : 0.0f);
        // One push covers at most 0.6 s, so the walk is corrected often: 0.5 m at 2 m/s takes 0.25
        // s, and 3 m is cut to 0.6 s.
        double seconds = std::clamp(flat(here, next) / speed, 0.15, 0.6);
        act("joystick 0 1 " + number(seconds));
        if (!player()) return false;
        float moved = flat(playerPosition(), here);
        // Half old, half measured: 1.8 m in 0.6 s is 3 m/s and lifts 2 to 2.5. A push that hardly
        // moved says nothing about speed and is left out.
        if (moved > 0.1f) speed = std::clamp(0.5 * speed + 0.5 * moved / seconds, 0.5, 8.0);
        if (moved > 0.05f) {
            stalls = 0;
            continue;
        }
        // Stalls in a row go by stages: the first is simply tried again, the second looks for a
        // door, from the third on the bot steps back to a random side, and the ninth gives up.
        ++stalls;
        if (stalls == 2 && openDoorAhead()) continue;
        if (stalls >= 3) act("joystick " + number(chance(0.5) ? 1 : -1) + " -0.6 0.3");
        if (stalls > 8) return false;
    }
    return false;
}

// Goes to the object, looks at it and taps the button the scanner shows for it. False when the button
// never showed.
bool Session::use(const std::string& target, const std::string& button, float within) {
    engine::GameObject* object = world().find(target);
    if (!object) {
        lastRefusal_ = "\"" + target + "\" is nowhere to be seen";
        return false;
    }
    if (!goNear(*object, within)) return false;
    for (int i = 0; i < 3; ++i) {
        if (!aimAt(*object)) return false;
        // Gives the scanner time to notice what the view now rests on and to show its button.
        wait(0.3);
        if (!GameManager::Instance || !GameManager::Instance->uiManager) return false;
        if (shown(GameManager::Instance->uiManager->buttonNamed(button))) {
            act("tap-action " + button);
            // A hasty finger taps twice; the second tap finds the button gone or does it again (a drawer
            // tapped twice slides back). Having undone its own move once, the player takes more care.
            if (temper_.hasty && attempts_ <= 1 && chance(0.4)) tryAct("tap-action " + button);
            // True says that the button was tapped, not that it worked. Whether it did shows in
            // the game state that the next playStep reads.
            return true;
        }
        // Not close enough or something in the way: a step closer; right over it: a step back.
        Vector3 spot = aimPoint(*object);
        // The same distance rule as in goNear: for a target 0.4 high, nearer than 1.008 means the
        // view cannot tilt down to it.
        bool over = flat(playerPosition(), spot) < (kEyeHeight - spot.y) * kLowestLook;
        act(over ? "joystick 0 -1 0.25" : "joystick 0 1 0.2");
    }
    lastRefusal_ = "the " + button + " button did not show at \"" + target + "\"";
    return false;
}

// --- goals ---

void Session::playStep() {
    // Makes one try at the next goal, chosen from the puzzle step, the world and the hand as they
    // are now. The bot keeps no plan of its own, so a returning player, a restart or a relaunch
    // picks up wherever the game stands.
    int step = PreferenceHandler::currentPuzzle();
    bool real = StaticManager::Instance().isRealWorld;
    // Books a try under its goal and ends the session at the fifteenth. Successful taps are booked
    // too: real progress shows as a new goal or step, and both start the count again.
    auto attempt = [&](const std::string& goal, bool done) {
        goal_ = goal;
        if (done) return;
        if (attemptGoal_ != goal) attemptGoal_ = goal, attempts_ = 0;
        if (++attempts_ > kAttemptsPerGoal) stuck("cannot " + goal + (lastRefusal_.empty() ? "" : ": " + lastRefusal_));
    };
    if (step != lastStep_ || real != lastReal_) attempts_ = 0, refusals_ = 0, attemptGoal_.clear();
    lastStep_ = step, lastReal_ = real;
    Items hand = StaticManager::Instance().items;
    bool paint = hand == Items::RedPaint || hand == Items::BluePaint || hand == Items::YellowPaint;
    if (paint && !real && !temper_.paintSlot.empty() && !paintPlaced_) {
        // The carried paint onto the chosen mirror's slot.
        bool ok = use(temper_.paintSlot, "OpenDoors", 1.4f);
        // Placing leaves the paint in the hand; the slot takes no second one.
        if (ok) wait(1.0), paintPlaced_ = true;
        attempt("paint the " + temper_.paintSlot, false);
        // From the eighth try on the painting is given up, which keeps a side trip from ending the
        // session as stuck.
        if (!ok && attempts_ > kAttemptsPerGoal / 2) paintPlaced_ = true; // give up on it: drop it below
        return;
    }
    // Frees the hand of what is not needed. The torch is kept for its stand, and a painter's paint
    // is kept in the real world until it is placed, or it would be put down before the crossing.
    if (hand != Items::None && hand != Items::Torch && !(paint && real && !paintPlaced_ && !temper_.paintSlot.empty()) &&
        GameManager::Instance && shown(GameManager::Instance->uiManager->ItemDrop)) {
        goal_ = "put down what is in the hand";
        act("tap-action ItemDrop");
        wait(1.0);
        return;
    }
    // A painter takes a paint along before the first crossing after the clock.
    if (real && step >= 1 && !temper_.paintSlot.empty() && !paintTaken_ && hand == Items::None) {
        // Indexed by the temper's paint number. The empty entry means that this paint needs no
        // container opened first.
        static const char* const containers[] = {"Bedside Table", "", "TV Cabinet"}; // red, blue, yellow
        const char* kinds[] = {"RedPaint", "BluePaint", "YellowPaint"};
        std::string container = containers[temper_.paint], kind = kinds[temper_.paint];
        engine::GameObject* box = container.empty() ? nullptr : world().find(container);
        InteractableDrawer* drawer = box ? box->getComponent<InteractableDrawer>() : nullptr;
        if (drawer && !drawer->isDoorOpen) {
            bool ok = use(container, "OpenDoors", 1.1f);
            if (ok) wait(1.2);
            attempt("open the " + container + " for the paint", false);
            return;
        }
        if (!world().find(kind)) {
            paintTaken_ = true; // carried off or placed in an earlier run
            return;
        }
        bool ok = use(kind, "ItemPick", 1.2f);
        if (ok) wait(1.0);
        // Goes by what the hand holds afterwards, not by the tap, which may have missed.
        paintTaken_ = StaticManager::Instance().items != Items::None;
        attempt("take the " + kind, false);
        if (!ok && attempts_ > kAttemptsPerGoal / 2) paintTaken_ = true;
        return;
    }
    if (real && step == 0) {
        engine::GameObject* table = world().find("Bedside Table");
        InteractableDrawer* drawer = table ? table->getComponent<InteractableDrawer>() : nullptr;
        if (temper_.readsNote && !noteRead_ && drawer) {
            engine::GameObject* note = world().find("Note");
            // The note is out of reach while the drawer is shut, so the drawer comes first.
            if (!drawer->isDoorOpen || !note) {
                bool ok = use("Bedside Table", "OpenDoors", 1.1f);
                if (ok) wait(1.2);
                attempt("open the bedside drawer", false);
                return;
            }
            goal_ = "read the note";
            if (goNear(*note, 1.3f) && aimAt(*note)) {
                wait(0.5 + uniform());
                noteRead_ = true;
            }
            // With the note read, this sets the goal without booking a try.
            attempt("read the note", noteRead_);
            return;
        }
        bool ok = use("Clock", "ItemPick", 1.4f);
        // Two frames are enough for the close-up to open; the next decide then finds it and solves
        // it.
        if (ok) act("frames 2");
        attempt("open the clock", false);
        return;
    }
    // Two cases meet here: the clock is done and the player is still in the real world, or it is
    // not done and the player is in the mirror world. Both need the mirror.
    if (real || step == 0) {
        bool ok = use("Mirror", "SceneSwitch", 1.4f);
        // Covers the crossing, so the next decision is made on the other side.
        if (ok) wait(9.0);
        attempt("cross the mirror", false);
        return;
    }
    // Some players go back through the mirror once to look around, and return.
    if (temper_.crossesBack && !crossedBack_ && step <= 3 && chance(0.15)) {
        goal_ = "cross back to the real world";
        bool ok = use("Mirror", "SceneSwitch", 1.4f);
        // Marked once the tap went through. From the real world the rule above then leads back
        // through the mirror.
        if (ok) wait(9.0), crossedBack_ = true;
        attempt("cross back to the real world", false);
        return;
    }
    // From here on the player is in the mirror world with the clock solved.
    switch (step) {
    case 1:
        // The torch errand is read from its end: in the hand, already placed, or still to fetch. A
        // torch placed in an earlier run is therefore not looked for again.
        if (hand == Items::Torch) {
            bool ok = use("TorchPlacer", "ItemPlace", 1.2f);
            if (ok) wait(1.5);
            attempt("place the torch on the lamp stand", false);
        } else if (StaticManager::Instance().isTorchPlaced) {
            bool ok = use("ShadowPuzzle", "ItemPick", 1.3f);
            if (ok) act("frames 2");
            attempt("open the shadow puzzle", false);
        } else {
            engine::GameObject* cabinet = world().find("TV Cabinet");
            InteractableDrawer* drawer = cabinet ? cabinet->getComponent<InteractableDrawer>() : nullptr;
            // A cabinet that is missing or has no drawer counts as open, and the bot goes straight
            // for the torch.
            if (drawer && !drawer->isDoorOpen) {
                bool ok = use("TV Cabinet", "OpenDoors", 1.1f);
                if (ok) wait(1.2);
                attempt("open the TV cabinet", false);
            } else {
                bool ok = use("Torch", "ItemPick", 1.2f);
                if (ok) wait(1.0);
                attempt("take the torch", false);
            }
        }
        return;
    case 2: {
        bool ok = use("CabinetDoorHinge", "OpenDoors", 1.2f);
        if (ok) act("frames 2");
        attempt("open the living-room cabinet", false);
        return;
    }
    case 3: {
        bool ok = use("Dial Lock", "ItemPick", 1.4f);
        if (ok) act("frames 2");
        attempt("open the dial lock", false);
        return;
    }
    default:
        goal_ = "watching the ending";
        wait(1.0);
        return;
    }
}

// Taps a piece until its own turn count reaches the total: with 1 of 3 turns done, two more taps.
// mirrorCount picks the second counter. Ten rounds at most, waits included; what is left goes to
// the next solveCloseUp.
void Session::tapUntilDone(const std::string& piece, bool mirrorCount) {
    for (int i = 0; i < 10; ++i) {
        // Looked up again each round, as the close-up can shut and take the piece away once it is
        // solved.
        engine::GameObject* object = world().find(piece);
        ClockPuzzle* puzzle = object ? object->getComponent<ClockPuzzle>() : nullptr;
        if (!puzzle) return;
        int turned = mirrorCount ? puzzle->mrotCount : puzzle->rotCount;
        if (turned >= puzzle->totalRotations) return;
        if (!puzzle->readyToTurn()) {
            wait(0.2);
            continue;
        }
        act("tap-object " + quoted(piece));
        // An impatient second tap while it turns only ticks.
        if (temper_.randomInput && chance(0.3)) act("tap-object " + quoted(piece));
        // Longer than a turn should take, with some spread so that the taps do not keep a fixed
        // beat.
        wait(1.1 + uniform() * 0.4);
    }
}

// Works on whichever close-up is open, one pass per call. Success is not checked here: a solved
// puzzle closes its view, and onGameplay then no longer leads here.
void Session::solveCloseUp() {
    std::string name;
    for (PuzzleHandler* h : world().findObjectsOfType<PuzzleHandler>())
        if (h->openCloseUp() || (h->DialerPuzzle && h->DialerPuzzle->activeInHierarchy())) name = h->gameObject().name();
    bool disc = false;
    for (DiscPuzzleHandler* d : world().findObjectsOfType<DiscPuzzleHandler>()) disc = disc || d->openView();
    goal_ = "solve the " + (disc ? std::string("disc") : name) + " close-up";
    // Shares the counter with playStep. The goal text differs, so the tries at walking there and
    // at solving are booked apart.
    if (attemptGoal_ != goal_) attemptGoal_ = goal_, attempts_ = 0;
    if (++attempts_ > kAttemptsPerGoal) stuck("cannot " + goal_ + (lastRefusal_.empty() ? "" : ": " + lastRefusal_));
    // Some players look, close it, and come back.
    if (closeUpsClosed_ < 1 && chance(temper_.closeChance)) {
        ++closeUpsClosed_;
        wait(0.5 + uniform());
        // If there is no such button, the bot goes on to solve the puzzle instead.
        if (tryAct("tap-button \"Close Puzzle\"")) {
            wait(0.5);
            return;
        }
    }
    if (disc) {
        for (int i = 0; i < 8; ++i) {
            engine::GameObject* spin = world().find("Spin");
            // The spin button going away is the sign that the disc has turned far enough; eight
            // spins are the limit for one pass.
            if (!spin || !spin->activeInHierarchy()) break;
            act("tap-button Spin");
            wait(1.1 + uniform() * 0.3);
        }
        // The pin may not be out yet. The drag then waits for the next pass.
        if (world().find("Pin") && world().find("PinSlot")) act("drag-object Pin PinSlot " + std::to_string(between(12, 30)));
        wait(0.5);
        return;
    }
    if (name == "Clock") {
        tapUntilDone("HourNeedle", false);
        tapUntilDone("MinuteNeedle", false);
        wait(2.0);
    } else if (name == "ShadowPuzzle") {
        tapUntilDone("Shadow Mirror", true);
        wait(2.0);
    } else if (name == "Dial Lock") {
        for (const char* ring : {"Ring 1", "Ring 2"}) {
            engine::GameObject* object = world().find(ring);
            if (!object) continue;
            // A ring is right at zero degrees. One at 300 reads as -60 and is turned by 60, the
            // short way round.
            float z = wrapDegrees(object->transform().eulerAngles().z);
            // Within five degrees counts as right, so a ring that is nearly home is not moved
            // again.
            if (std::fabs(z) < 5.0f) continue;
            act("turn-object " + quoted(ring) + " " + number(-z) + " " + std::to_string(between(12, 30)));
            wait(2.0);
        }
        wait(1.0);
    } else {
        // A close-up the bot has no method for is only waited on. Each pass still books a try, so
        // the session ends as stuck rather than hanging.
        wait(0.5);
    }
}

// Describes the place for a session that was not won. play catches what it throws, so it may read
// the scene without guarding each step.
std::string Session::whereAmI() {
    std::ostringstream out;
    engine::Scene scene = engine::SceneManager::getActiveScene();
    out << "scene " << scene.buildIndex;
    if (GameStateManager::Instance) out << ", state " << ::toString(GameStateManager::Instance->GetCurrentGameState());
    out << ", step " << PreferenceHandler::currentPuzzle();
    // In other scenes graph() would build and keep a lattice of a place without a house.
    if ((scene.buildIndex == kRealWorldScene || scene.buildIndex == kMirrorWorldScene) && player()) {
        Vector3 p = playerPosition();
        out << ", at (" << number(p.x) << ", " << number(p.z) << ") facing " << number(playerYaw());
        if (const Waypoint* w = graph().nearestWaypoint(p)) out << ", nearest " << w->kind << " \"" << w->name << "\"";
    }
    return out.str();
}

} // namespace bot
