/*
 * Runs text scripts of commands and expectations against a World. A script is first parsed whole,
 * with includes spliced in and names and argument counts checked against two static registries;
 * then the launch hooks run, and after them the lines in order. A failure throws a ScenarioError
 * that starts with the script name and line number, which ends the run. The registries are shared
 * by all runners and receive the built-in entries before anything else is added. A relaunch swaps
 * the world under the running script, so later lines act on the new one.
 */
#include "engine/platform/ScenarioRunner.hpp"

#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/Prefs.hpp"

namespace engine {

// Being function-local, the map exists by the time a static initialiser in another source file
// registers a command.
std::map<std::string, ScenarioRunner::CommandInfo>& ScenarioRunner::commands() {
    static std::map<std::string, CommandInfo> c;
    return c;
}

std::map<std::string, ScenarioRunner::CommandInfo>& ScenarioRunner::expectations() {
    static std::map<std::string, CommandInfo> e;
    return e;
}

void ScenarioRunner::addCommand(const std::string& name, CommandInfo info) {
    // The built-ins go in first, so a command added under the same name replaces the built-in one
    // instead of being overwritten by it later.
    registerBuiltins();
    commands()[name] = std::move(info);
}

void ScenarioRunner::addExpectation(const std::string& name, CommandInfo info) {
    registerBuiltins();
    expectations()[name] = std::move(info);
}

std::vector<std::function<void()>>& ScenarioRunner::launchHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void ScenarioRunner::addLaunchHook(std::function<void()> hook) { launchHooks().push_back(std::move(hook)); }

// Hooks run in the order they were added, once before a script's first line and again on each
// relaunch. A hook must not add another: push_back may move the vector while this loop walks it.
void ScenarioRunner::runLaunchHooks() {
    for (const auto& hook : launchHooks()) hook();
}

std::string ScenarioRunner::usage() {
    registerBuiltins();
    std::string out;
    for (const auto& [name, info] : commands()) out += name + " " + info.usage + "\n";
    for (const auto& [name, info] : expectations()) out += "expect " + name + " " + info.usage + "\n";
    return out;
}

ScenarioRunner::ScenarioRunner(World& world, float frameStep) : world_(&world), frameStep_(frameStep) {
    registerBuiltins();
}

void ScenarioRunner::setFrameStep(float step) {
    // Written as a negation so that NaN, for which every comparison is false, is refused too.
    if (!(step > 0.0f) || step > 1.0f) fail("frame step must be in (0, 1] seconds");
    frameStep_ = step;
}

void ScenarioRunner::advance(float seconds) {
    // Zero is allowed. NaN passes the first test and is caught by the second.
    if (seconds < 0.0f || !std::isfinite(seconds)) fail("cannot advance by " + std::to_string(seconds));
    world_->stepSeconds(seconds, frameStep_);
}

void ScenarioRunner::frames(int count) { world_->stepFrames(count, frameStep_); }

// Does not return. number(), integer() and flag() end on this call without a return value, and
// object() dereferences its pointer right after it. where_ is the place of the line being run, set
// by runText.
void ScenarioRunner::fail(const std::string& message) const { throw ScenarioError(where_ + ": " + message); }

float ScenarioRunner::number(const std::string& word) const {
    try {
        size_t used = 0;
        float v = std::stof(word, &used);
        // stof stops at the first character it cannot use, so "1.5s" converts but leaves used at 3
        // of 4 and is refused. It also accepts "inf" and "nan", which isfinite turns away. Words
        // that do not convert or overflow throw, and end at the failure below the empty catch.
        if (used == word.size() && std::isfinite(v)) return v;
    } catch (const std::exception&) {
    }
    fail("expected a number, got \"" + word + "\"");
}

int ScenarioRunner::integer(const std::string& word) const {
    try {
        size_t used = 0;
        long v = std::stol(word, &used);
        // long may be wider than int, so the range is checked before narrowing: "3000000000" is
        // refused rather than wrapped.
        if (used == word.size() && v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
    } catch (const std::exception&) {
    }
    fail("expected a whole number, got \"" + word + "\"");
}

bool ScenarioRunner::flag(const std::string& word) const {
    if (word == "true") return true;
    if (word == "false") return false;
    fail("expected true or false, got \"" + word + "\"");
}

GameObject* ScenarioRunner::findObject(const std::string& name, bool includeInactive) {
    if (GameObject* g = world_->find(name)) return g;
    if (!includeInactive) return nullptr;
    // Objects already being destroyed count as gone in this pass. When several share the name, the
    // first in allObjects() order wins.
    for (GameObject* g : world_->allObjects())
        if (g->name() == name && !g->isBeingDestroyed()) return g;
    return nullptr;
}

GameObject& ScenarioRunner::object(const std::string& name) {
    // Inactive objects are included, so "expect active" on one reports that it is inactive rather
    // than that no such object exists.
    GameObject* g = findObject(name, true);
    if (!g) fail("no object named \"" + name + "\"");
    return *g;
}

// Splits a line into words at blanks. A quoted word may hold blanks and may be empty: note "a b" c
// gives the three words note, a b and c. The carriage return counts as a blank, so files with
// Windows line ends read the same.
ScenarioRunner::Args ScenarioRunner::tokenize(const std::string& line, const std::string& where) {
    Args out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested just where a word starts, so # begins a comment after a blank but stays part of a
        // word in a#b.
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A backslash takes the next character as it stands, so \" gives a quote and \n
                // gives the letter n. As the last character of the line it is kept as text, and
                // the word then fails as unterminated.
                if (d == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    word += d;
                }
            }
            if (!closed) throw ScenarioError(where + ": unterminated quoted word");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        out.push_back(std::move(word));
    }
    return out;
}

namespace {
std::string readScenarioFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScenarioError(path + ": cannot read the scenario file");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

// Turns a script into a flat list of checked lines without running any of them. The name serves
// both as the prefix of error messages and as the base for relative includes.
std::vector<ScenarioRunner::Line> ScenarioRunner::parse(const std::string& text, const std::string& name,
                                                        int depth) const {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    auto checkArgs = [](const CommandInfo& info, size_t count) {
        // A negative maxArgs means no upper limit, as the note command uses.
        return static_cast<int>(count) >= info.minArgs && (info.maxArgs < 0 || static_cast<int>(count) <= info.maxArgs);
    };
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++number;
        std::string where = name + ":" + std::to_string(number);
        Args words = tokenize(raw, where);
        if (words.empty()) continue;
        Line line{where, words.front(), Args(words.begin() + 1, words.end())};
        if (line.command == "include") {
            if (line.args.size() != 1) throw ScenarioError(where + ": usage: include FILE");
            // The outermost script has depth 0, so eight levels of include are allowed and an
            // include in a file at depth 8 fails. This is what stops a script that includes
            // itself.
            if (depth >= 8) throw ScenarioError(where + ": includes nest deeper than 8 (does a script include itself?)");
            const std::size_t slash = name.find_last_of('/');
            // A relative path is taken from the including script's folder: "b.txt" included from
            // "tests/a.txt" becomes "tests/b.txt". An absolute path, or an include from a name
            // without a slash, is used unchanged.
            const std::string path = line.args[0].front() == '/' || slash == std::string::npos
                                         ? line.args[0]
                                         : name.substr(0, slash + 1) + line.args[0];
            // The resolved path becomes the included script's name, so its own includes start from
            // its folder and its errors cite its own lines.
            std::vector<Line> included = parse(readScenarioFile(path), path, depth + 1);
            lines.insert(lines.end(), std::make_move_iterator(included.begin()), std::make_move_iterator(included.end()));
            continue;
        }
        if (line.command == "expect") {
            if (line.args.empty()) throw ScenarioError(where + ": expect what?");
            auto it = expectations().find(line.args.front());
            if (it == expectations().end())
                throw ScenarioError(where + ": unknown expectation \"" + line.args.front() + "\"");
            // The first argument is the expectation's name, so it is left out of the count.
            if (!checkArgs(it->second, line.args.size() - 1))
                throw ScenarioError(where + ": usage: expect " + it->first + " " + it->second.usage);
        } else {
            auto it = commands().find(line.command);
            if (it == commands().end()) throw ScenarioError(where + ": unknown command \"" + line.command + "\"");
            if (!checkArgs(it->second, line.args.size()))
                throw ScenarioError(where + ": usage: " + it->first + " " + it->second.usage);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void ScenarioRunner::runFile(const std::string& path) { runText(readScenarioFile(path), path); }

void ScenarioRunner::runText(const std::string& text, const std::string& name) {
    // Parsing comes before anything runs, so a misspelt command on the last line stops the script
    // before the first line or a launch hook has had any effect. Argument values are not looked at
    // here: a word that should be a number fails when its line runs.
    std::vector<Line> lines = parse(text, name);
    runLaunchHooks();
    for (const Line& line : lines) {
        where_ = line.where;
        if (line.command == "expect") {
            // parse has already found this name, so at() is not expected to throw.
            const CommandInfo& info = expectations().at(line.args.front());
            info.run(*this, Args(line.args.begin() + 1, line.args.end()));
        } else {
            commands().at(line.command).run(*this, line.args);
        }
    }
    where_.clear();
}

// --- the engine's own commands ---

namespace {

void loadScene(ScenarioRunner& r, const std::string& target) {
    // A target made up of digits is a build index, anything else a path: "2" is an index, "-1" is
    // a path.
    bool numeric = !target.empty() && target.find_first_not_of("0123456789") == std::string::npos;
    if (numeric)
        SceneManager::loadScene(r.integer(target));
    else
        SceneManager::loadScene(target);
    // The switch happens at the end of the frame.
    r.frames(1);
    // The request itself reports nothing here, so success is judged by which scene is active once
    // the frame is over.
    Scene s = SceneManager::getActiveScene();
    if (numeric ? s.buildIndex != r.integer(target) : s.path != target) r.fail("scene \"" + target + "\" did not load");
}

// The registry admits one to four arguments, whatever the operation. The exact count is tested
// here per operation, so "set KEY int" without a value falls through to the usage message at the
// end.
void prefsCommand(ScenarioRunner& r, const ScenarioRunner::Args& a) {
    const std::string& op = a[0];
    if (op == "clear" && a.size() == 1) {
        Prefs::deleteAll();
    } else if (op == "delete" && a.size() == 2) {
        Prefs::deleteKey(a[1]);
    } else if (op == "set" && a.size() == 4) {
        if (a[2] == "int")
            Prefs::setInt(a[1], r.integer(a[3]));
        else if (a[2] == "float")
            Prefs::setFloat(a[1], r.number(a[3]));
        else if (a[2] == "string")
            Prefs::setString(a[1], a[3]);
        else
            r.fail("prefs set KEY int|float|string VALUE");
    } else if (op == "print" && a.size() == 2) {
        nlohmann::json f = {{"key", a[1]}};
        // For a key that is not set, the trace carries the key alone, which tells it apart from a
        // stored 0 or empty string.
        if (Prefs::hasKey(a[1])) {
            f["int"] = Prefs::getInt(a[1], 0);
            f["float"] = Prefs::getFloat(a[1], 0.0f);
            f["string"] = Prefs::getString(a[1], "");
        }
        Trace::emit("prefs", f);
    } else {
        r.fail("prefs clear | delete KEY | set KEY int|float|string VALUE | print KEY");
    }
}

void expectPrefs(ScenarioRunner& r, const ScenarioRunner::Args& a) {
    const std::string& key = a[0];
    const std::string& type = a[1];
    const std::string& want = a[2];
    // "missing" is a reserved word in the value's place: it asks that the key be absent, and the
    // type given beside it is then ignored.
    if (!Prefs::hasKey(key) && want != "missing") r.fail("preference \"" + key + "\" is not set");
    std::string got;
    if (want == "missing") {
        if (Prefs::hasKey(key)) r.fail("preference \"" + key + "\" is set");
        return;
    }
    if (type == "int") {
        int v = Prefs::getInt(key, INT32_MIN);
        if (v != r.integer(want)) r.fail("preference \"" + key + "\" is " + std::to_string(v) + ", expected " + want);
    } else if (type == "float") {
        float v = Prefs::getFloat(key, NAN);
        // The tolerance absorbs rounding between the stored float and the script's decimal text.
        // The negated form also fails when the value read is NaN, the fallback given to getFloat.
        if (!(std::fabs(v - r.number(want)) <= 1e-5f))
            r.fail("preference \"" + key + "\" is " + std::to_string(v) + ", expected " + want);
    } else if (type == "string") {
        std::string v = Prefs::getString(key, "");
        if (v != want) r.fail("preference \"" + key + "\" is \"" + v + "\", expected \"" + want + "\"");
    } else {
        r.fail("expect prefs KEY int|float|string VALUE|missing");
    }
}

} // namespace

void ScenarioRunner::registerBuiltins() {
    static std::once_flag once;
    // The constructor, usage() and both add functions call this, and the flag makes the later
    // calls do nothing. Code inside must write to the maps directly: addCommand or addExpectation
    // would enter the same call_once again while it is still running.
    std::call_once(once, [] {
        auto& c = commands();
        auto& e = expectations();
        // The fields are the usage text, the least and the greatest number of arguments, and the
        // function to run.
        c["step"] = {"SECONDS — the fixed frame step (default 1/60)", 1, 1,
                     [](ScenarioRunner& r, const Args& a) { r.setFrameStep(r.number(a[0])); }};
        c["seed"] = {"N — seed the game's random numbers", 1, 1, [](ScenarioRunner& r, const Args& a) {
                         // A negative seed is accepted: the cast wraps it, so -1 becomes the
                         // largest 64-bit value.
                         Random::initState(static_cast<uint64_t>(r.integer(a[0])));
                     }};
        c["advance"] = {"SECONDS — run frames until that much real time has passed", 1, 1,
                        [](ScenarioRunner& r, const Args& a) { r.advance(r.number(a[0])); }};
        c["frames"] = {"N — run N frames", 1, 1, [](ScenarioRunner& r, const Args& a) {
                           int n = r.integer(a[0]);
                           if (n < 0) r.fail("frame count must not be negative");
                           r.frames(n);
                       }};
        c["timescale"] = {"SCALE — set the time scale (0 pauses game time)", 1, 1,
                          [](ScenarioRunner& r, const Args& a) { r.world().time().timeScale = std::max(0.0f, r.number(a[0])); }};
        c["load"] = {"INDEX|PATH — load a scene (single mode) and run the frame that switches it", 1, 1,
                     [](ScenarioRunner& r, const Args& a) { loadScene(r, a[0]); }};
        c["prefs"] = {"clear | delete KEY | set KEY int|float|string VALUE | print KEY", 1, 4, prefsCommand};
        c["note"] = {"TEXT — write a note into the trace", 1, -1, [](ScenarioRunner&, const Args& a) {
                         std::string text;
                         // Words are joined by one blank, so runs of blanks survive just inside
                         // quotes.
                         for (const auto& w : a) text += (text.empty() ? "" : " ") + w;
                         Trace::emit("note", {{"text", text}});
                     }};
        c["pause"] = {"on|off — the application goes to the background or comes back", 1, 1,
                      [](ScenarioRunner& r, const Args& a) {
                          if (a[0] != "on" && a[0] != "off") r.fail("pause on|off");
                          r.world().setApplicationPaused(a[0] == "on");
                      }};
        c["relaunch"] = {"— the application is killed and started again from the first scene (same data folder)", 0,
                         0, [](ScenarioRunner& r, const Args&) { r.relaunch(); }};

        e["prefs"] = {"KEY int|float|string VALUE|missing", 3, 3, expectPrefs};
        e["scene"] = {"INDEX|PATH — the active scene", 1, 1, [](ScenarioRunner& r, const Args& a) {
                          Scene s = SceneManager::getActiveScene();
                          bool numeric = a[0].find_first_not_of("0123456789") == std::string::npos;
                          bool ok = numeric ? s.buildIndex == r.integer(a[0]) : s.path == a[0];
                          if (!ok) r.fail("active scene is " + std::to_string(s.buildIndex) + " \"" + s.path + "\"");
                      }};
        e["active"] = {"NAME — an object of that name is active in the hierarchy", 1, 1,
                       [](ScenarioRunner& r, const Args& a) {
                           if (!r.object(a[0]).activeInHierarchy()) r.fail("\"" + a[0] + "\" is inactive");
                       }};
        // object() fails when the name is not found, so a missing object does not pass as
        // inactive.
        e["inactive"] = {"NAME — an object of that name exists and is inactive", 1, 1,
                         [](ScenarioRunner& r, const Args& a) {
                             if (r.object(a[0]).activeInHierarchy()) r.fail("\"" + a[0] + "\" is active");
                         }};
        e["missing"] = {"NAME — no object of that name exists", 1, 1, [](ScenarioRunner& r, const Args& a) {
                            // Inactive objects count as existing here, so switching an object off
                            // does not satisfy this.
                            if (r.findObject(a[0], true)) r.fail("\"" + a[0] + "\" exists");
                        }};
        e["log"] = {"TEXT — some log line so far contains TEXT", 1, 1, [](ScenarioRunner& r, const Args& a) {
                        if (!r.log().contains(a[0])) r.fail("no log line contains \"" + a[0] + "\"");
                    }};
        e["no-log"] = {"TEXT — no log line so far contains TEXT", 1, 1, [](ScenarioRunner& r, const Args& a) {
                           // Walks the lines itself, so the failure can quote the one that
                           // matched.
                           for (const auto& line : r.log().lines())
                               if (line.text.find(a[0]) != std::string::npos)
                                   r.fail("a log line contains \"" + a[0] + "\": " + line.text);
                       }};
        e["no-errors"] = {"— nothing was logged as an error so far", 0, 0, [](ScenarioRunner& r, const Args&) {
                              for (const auto& line : r.log().lines())
                                  if (line.level == LogLevel::Error) r.fail("error logged: " + line.text);
                          }};
        e["timescale"] = {"SCALE", 1, 1, [](ScenarioRunner& r, const Args& a) {
                              if (std::fabs(r.world().time().timeScale - r.number(a[0])) > 1e-6f)
                                  r.fail("time scale is " + std::to_string(r.world().time().timeScale));
                          }};
        // Runs under the same call_once, so the rule about writing to the maps directly holds
        // there too.
        registerInspectionBuiltins();
    });
}

// Replaces the world in the middle of a script. The order matters: the old world is killed before
// the new one is made, then the kept settings and the launch hooks are applied, and the first
// scene loads last so that it starts with them in place. The frame step belongs to the runner and
// carries over.
void ScenarioRunner::relaunch() {
    // Checked before the world is killed, so a front end without a relauncher fails with its world
    // intact.
    if (!relauncher_) fail("this front end cannot relaunch the game");
    Trace::emit("relaunch");
    // As a phone kills an application: nothing of the game runs on the way out.
    world_->kill();
    // Just the address is kept, so the world that relauncher_ returns must stay alive for as long
    // as the runner uses it.
    world_ = &relauncher_();
    for (const auto& apply : keptAcrossRelaunch_) apply();
    runLaunchHooks();
    // This also runs one frame, so the next script line sees scene 0 a frame after its load was
    // asked for.
    loadScene(*this, "0");
}

} // namespace engine
