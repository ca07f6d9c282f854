#pragma once
// Runs scenario scripts against a World: one command per line, words separated by spaces, "double quotes"
// around words with spaces, '#' starts a comment. The whole script is checked before anything runs, so an
// unknown command fails with its file and line and nothing happens. See docs/scenarios.md.
//
// Layers above the engine add their own commands and expectations (tap a button, back key, joystick,
// expect a game state, ...) with addCommand / addExpectation before the runner starts, and launch hooks
// for what must watch the game from its launch on (addLaunchHook).
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"

namespace engine {

class GameObject;
class World;

class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScenarioRunner {
public:
    using Args = std::vector<std::string>;
    using Command = std::function<void(ScenarioRunner& runner, const Args& args)>;
    struct CommandInfo {
        std::string usage;
        int minArgs = 0;
        int maxArgs = 0; // -1: any number
        Command run;
    };

    static void addCommand(const std::string& name, CommandInfo info);
    static void addExpectation(const std::string& name, CommandInfo info);
    // Runs when a script starts and again after every relaunch, once the process-wide state is at its
    // launch defaults and before anything of the game has run. Hooks must tolerate running twice.
    static void addLaunchHook(std::function<void()> hook);
    // The usage lines of every command, for --help and the docs.
    static std::string usage();

    explicit ScenarioRunner(World& world, float frameStep = 1.0f / 60.0f);

    // Parses and checks the whole script, then runs it. Throws ScenarioError naming file and line.
    void runFile(const std::string& path);
    void runText(const std::string& text, const std::string& name);

    World& world() { return *world_; }
    float frameStep() const { return frameStep_; }
    void setFrameStep(float step);
    // Steps frames at the fixed step until `seconds` of real time have passed.
    void advance(float seconds);
    void frames(int count);
    // Fails the current line.
    [[noreturn]] void fail(const std::string& message) const;
    const std::string& where() const { return where_; }

    // How the front end starts its game again as a phone does after killing it, with the same data
    // folder: the runner has killed the old World (World::kill); the front end frees it, returns the
    // process-wide state to its launch defaults (Statics), sets the platform up as at launch and returns
    // the new World. Without one, `relaunch` fails.
    using Relauncher = std::function<World&()>;
    void setRelauncher(Relauncher relauncher) { relauncher_ = std::move(relauncher); }
    // Kills the game, relaunches it and loads the first scene, running the frame that switches to it.
    void relaunch();
    // What a command changed of the world the game runs in rather than of the game (a settings override,
    // as a front end's --set is): a kill does not undo it, so `apply` runs again after every relaunch,
    // before the launch hooks and the first scene.
    void keepAcrossRelaunch(std::function<void()> apply) { keptAcrossRelaunch_.push_back(std::move(apply)); }
    // Every log line since the runner started.
    const LogCapture& log() const { return log_; }

    // Parsing helpers for commands.
    float number(const std::string& word) const;
    int integer(const std::string& word) const;
    bool flag(const std::string& word) const; // true|false

    // The active object of that name, else an inactive one; fails when there is none.
    GameObject& object(const std::string& name);
    GameObject* findObject(const std::string& name, bool includeInactive);

    static Args tokenize(const std::string& line, const std::string& where);

private:
    struct Line {
        std::string where;
        std::string command;
        Args args;
    };
    // `include FILE` lines (FILE beside the including script) are replaced by that script's lines.
    std::vector<Line> parse(const std::string& text, const std::string& name, int depth = 0) const;
    static std::map<std::string, CommandInfo>& commands();
    static std::map<std::string, CommandInfo>& expectations();
    static void registerBuiltins();
    // The expectations and calls that look into objects through the reflection registry and the UI.
    static void registerInspectionBuiltins();
    static std::vector<std::function<void()>>& launchHooks();
    void runLaunchHooks();

    World* world_;
    Relauncher relauncher_;
    std::vector<std::function<void()>> keptAcrossRelaunch_;
    float frameStep_;
    std::string where_;
    LogCapture log_;
};

} // namespace engine
