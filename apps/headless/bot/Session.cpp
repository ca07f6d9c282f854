// The session's life: its temper drawn from the seed, the launch and the loop that decides move after
// move until the session stops, the driving primitives every move goes through (a command, an expectation,
// a wait, the checkpoint after each), and where the player stood when it ended. What to do on each screen
// is in SessionScreens.cpp, walking and looking in SessionWalk.cpp, the puzzle steps in SessionGoals.cpp.
#include "apps/headless/bot/Session.hpp"

#include <sstream>

#include "apps/headless/bot/SessionShared.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/platform/Trace.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace bot {

namespace {

using engine::Vector3;

constexpr int kRealWorldScene = 2;
constexpr int kMirrorWorldScene = 3;

// Thrown by act when the game does not take a line. It does not derive from std::exception, so the
// handler in play that reports a crash does not mistake it for one.
struct Refused {
    std::string what;
};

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
