#pragma once
// One session of the autoplay player: a launch of the application with its data folder, played until the
// level complete popup, a crash, a broken rule, or the time budget runs out. Every move goes through the
// scenario runner's input commands (joystick, look drags, action buttons, touches in close-ups, menu
// buttons, the back key, going to the background), so the trace of a session is a script of what a finger
// did; what the session reads (positions, the saved step, which buttons show) it reads as a player sees it.
// The class is written in four files, one per group below: Session.cpp (driving, the session's life),
// SessionScreens.cpp (screens), SessionWalk.cpp (walking and looking), SessionGoals.cpp (goals).
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "apps/headless/bot/Bot.hpp"
#include "apps/headless/bot/Watch.hpp"
#include "apps/headless/bot/WaypointGraph.hpp"

namespace engine {
class GameObject;
class ScenarioRunner;
} // namespace engine

namespace bot {

enum class Outcome { Won, Stuck, Crashed, Fault };

struct SessionResult {
    Outcome outcome = Outcome::Stuck;
    int fails = 0;          // runs lost to the pursuer (or given up through the menus) and retried
    double gameMinutes = 0; // game time the session took
    std::string where;      // for a stuck or faulty session: where the player stood
    std::string why;        // what went wrong
    std::vector<std::string> trace;
};

// What a session does besides playing: decided once per session from its seed.
struct Temper {
    bool readsNote = true;     // goes for the note before the clock
    bool randomInput = false;  // now and then taps, drags and pushes at random
    bool lingers = false;      // stands still in a watched room once, long enough to be caught
    double pauseChance = 0.0;  // per decision: the pause button, then resume
    double backChance = 0.0;   // per decision: the back key
    double backgroundChance = 0.0; // per decision: to the background and back
    double closeChance = 0.0;  // per close-up: closes it once before solving
    bool hasty = false;        // taps buttons twice now and then
    bool crossesBack = false;  // goes back through the mirror once in the middle of the mirror steps
    int paint = 0;             // the paint a painter carries: 0 red, 1 blue, 2 yellow
    std::string paintSlot;     // the mirror slot a painter puts it on; empty: no painting
};

class Session {
public:
    Session(const BotOptions& options, const Launcher& launch, const Closer& close, int index, uint64_t seed,
            std::string dataDir, Watch& watch);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    SessionResult play();

private:
    struct Stop {
        Outcome outcome;
        std::string why;
    };

    // --- driving ---
    void act(const std::string& line);     // runs one input command; a refusal throws Refused
    bool tryAct(const std::string& line);  // false when the command was refused (and recorded)
    bool holds(const std::string& expectation);
    void wait(double seconds);
    void checkpoint();                     // the watch's fault and the time budget
    [[noreturn]] void stuck(const std::string& why);
    std::string whereAmI();

    // --- screens ---
    void decide();
    void onMenu();
    void onGameplay();
    void disturb();
    void randomInput();

    // --- walking and looking ---
    engine::World& world();
    engine::GameObject* player();
    engine::Vector3 playerPosition();
    float playerYaw();
    const WaypointGraph& graph();
    void turn(float yawDegrees, float pitchDegrees);
    bool aimAt(engine::GameObject& target);
    bool goNear(engine::GameObject& target, float within);
    bool followPath(const std::vector<int>& path);
    void openDoorsOnTheWay(const std::vector<int>& path, std::size_t from);
    bool openDoorAhead();
    bool use(const std::string& target, const std::string& button, float within);

    // --- goals ---
    void playStep();
    void solveCloseUp();
    void tapUntilDone(const std::string& piece, bool mirrorCount);
    void linger();

    const BotOptions& options_;
    const Launcher& launch_;
    const Closer& close_;
    int index_;
    uint64_t seed_;
    std::string dataDir_;
    Watch& watch_;
    std::mt19937_64 rng_;
    Temper temper_;
    std::unique_ptr<engine::ScenarioRunner> runner_;
    engine::World* world_ = nullptr;
    SessionResult result_;
    std::string goal_ = "starting";
    std::string lastRefusal_;
    double pixelsPerDegree_ = 12.0;
    bool noteRead_ = false;
    bool lingered_ = false;
    bool won_ = false; // the level complete popup has been up
    double wonMinutes_ = 0; // game minutes when it came up
    bool crossedBack_ = false;
    bool paintTaken_ = false;
    bool paintPlaced_ = false;
    int closeUpsClosed_ = 0;
    int graphScene_ = -1;
    int attempts_ = 0; // tries at the current goal without progress
    int refusals_ = 0; // moves the game did not take, in the whole session
    std::string attemptGoal_;
    int lastStep_ = -1;
    bool lastReal_ = true;

    double uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
    bool chance(double p) { return uniform() < p; }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
};

const char* toString(Outcome outcome);

} // namespace bot
