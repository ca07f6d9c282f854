// The headless front end: no window, no audio device, a fixed frame step. Runs a scene for a number of
// frames or seconds, a scenario script, or the autoplay player, and prints a JSON-lines trace of what
// happens.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/headless/bot/Bot.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Statics.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/platform/UiScenarioCommands.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/FilePrefsBackend.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameSettings.hpp"
#include "game/flow/LanguageChoice.hpp"

namespace {

struct Options {
    std::string scene; // empty: the build table's first scene
    std::optional<int> frames;
    std::optional<int> sceneIndex; // when scene is a build index
    std::optional<double> seconds;
    float step = 1.0f / 60.0f;
    uint64_t seed = 1;
    std::string dataDir = "data";
    std::string contentDir;
    std::string scenario;
    bool quiet = false;
    bool listCommands = false;
    bool bot = false;
    int sessions = 1;
    std::optional<int> session;
    std::optional<double> minutes;
    std::vector<std::string> settings; // "POINTER=VALUE" overrides of content/settings.json
};

const char* const usageText =
    "usage: vitrak_headless [options]\n"
    "  --scene INDEX|PATH   scene to run (default: build index 0)\n"
    "  --frames N           run N frames (1 to 100000000)\n"
    "  --seconds S          run S seconds of frames (default 5 when neither is given)\n"
    "  --step SECONDS       fixed frame step, 0.0001 to 1 (default 1/60)\n"
    "  --seed N             seed for the game's random numbers, a whole number (default 1)\n"
    "  --data DIR           data folder: preferences and logs (default ./data)\n"
    "  --content DIR        content folder (default: the source tree's content/)\n"
    "  --scenario FILE      run a scenario script instead (see docs/scenarios.md)\n"
    "  --set POINTER=VALUE  override a setting, e.g. --set /ads/fillRate=0.5 (repeatable)\n"
    "  --bot                play the game with the autoplay player (see docs/bot.md); --seed\n"
    "                       picks its sessions, --data is the folder their data folders go in\n"
    "  --sessions N         with --bot: sessions to play, 1 to 1000000 (default 1)\n"
    "  --session K          with --bot: play only session K of the run (from 0), as the run did\n"
    "  --minutes M          with --bot: game minutes a session may take before it counts as\n"
    "                       stuck (default 30)\n"
    "  --quiet              no trace on stdout, only failures on stderr (with --bot: verdicts only)\n"
    "  --commands           list the scenario commands\n";

[[noreturn]] void usageError(const std::string& message) {
    std::fprintf(stderr, "vitrak_headless: %s\n%s", message.c_str(), usageText);
    std::exit(2);
}

// A run is a whole number of frames; more than this is a typing slip, not a test.
constexpr uint64_t maxFrames = 100'000'000;
constexpr double minStep = 0.0001;

// The whole text must be a finite number.
double parseNumber(const std::string& flag, const char* text) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        usageError(flag + " needs a number, got \"" + text + "\"");
    return v;
}

// A whole number in [min, max], written in decimal digits.
uint64_t parseWhole(const std::string& flag, const char* text, uint64_t min, uint64_t max) {
    uint64_t v = 0;
    const char* end = text + std::strlen(text);
    auto [at, error] = std::from_chars(text, end, v);
    if (at == text || at != end || error != std::errc() || v < min || v > max)
        usageError(flag + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                   ", got \"" + text + "\"");
    return v;
}

double parseSeconds(const std::string& flag, const char* text) {
    double v = parseNumber(flag, text);
    if (!(v > 0.0)) usageError(flag + " needs a positive number of seconds, got \"" + text + "\"");
    return v;
}

// What needs more than one flag: the frame count --seconds comes to at the step, and the build index.
void checkRun(Options& o) {
    if (o.seconds && *o.seconds / o.step + 0.5 > static_cast<double>(maxFrames))
        usageError("--seconds " + std::to_string(*o.seconds) + " at a step of " + std::to_string(o.step) +
                   " s is more than " + std::to_string(maxFrames) + " frames");
    if (o.seconds && *o.seconds / o.step + 0.5 < 1.0) usageError("--seconds is shorter than one frame step");
    bool numeric = !o.scene.empty() && o.scene.find_first_not_of("0123456789") == std::string::npos;
    if (numeric) o.sceneIndex = static_cast<int>(parseWhole("--scene", o.scene.c_str(), 0, INT32_MAX));
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) usageError(a + " needs a value");
            return argv[++i];
        };
        if (a == "--scene") o.scene = value();
        else if (a == "--frames") o.frames = static_cast<int>(parseWhole(a, value(), 1, maxFrames));
        else if (a == "--seconds") o.seconds = parseSeconds(a, value());
        else if (a == "--step") {
            double step = parseSeconds(a, value());
            if (step < minStep || step > 1.0) usageError("--step must be from 0.0001 to 1 second");
            o.step = static_cast<float>(step);
        } else if (a == "--seed") o.seed = parseWhole(a, value(), 0, UINT64_MAX);
        else if (a == "--data") o.dataDir = value();
        else if (a == "--content") o.contentDir = value();
        else if (a == "--scenario") o.scenario = value();
        else if (a == "--set") o.settings.emplace_back(value());
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--bot") o.bot = true;
        else if (a == "--sessions") o.sessions = static_cast<int>(parseWhole(a, value(), 1, 1'000'000));
        else if (a == "--session") o.session = static_cast<int>(parseWhole(a, value(), 0, 999'999));
        else if (a == "--minutes") o.minutes = parseSeconds(a, value());
        else if (a == "--commands") o.listCommands = true;
        else if (a == "--help" || a == "-h") {
            std::cout << usageText;
            std::exit(0);
        } else usageError("unknown option " + a);
    }
    checkRun(o);
    if (!o.bot && (o.sessions != 1 || o.minutes || o.session)) usageError("--sessions, --session and --minutes go with --bot");
    if (o.bot && (!o.scenario.empty() || o.frames || o.seconds || !o.scene.empty()))
        usageError("--bot plays the whole game; it takes no --scenario, --scene, --frames or --seconds");
    return o;
}

// What a launch of the application sets up: process-wide state at its launch defaults, the data folder,
// the game's types, preferences from the data folder, the random numbers and the settings overrides. A
// relaunch runs it again.
using WrapPrefs = std::function<std::unique_ptr<engine::PrefsBackend>(std::unique_ptr<engine::PrefsBackend>)>;

void launch(const Options& o, const WrapPrefs& wrap = nullptr) {
    engine::Statics::resetAll();
    engine::Application::setPersistentDataPath(o.dataDir);
    if (!o.contentDir.empty()) engine::Content::setRoot(o.contentDir);
    setUpGame();
    std::unique_ptr<engine::PrefsBackend> prefs = std::make_unique<engine::FilePrefsBackend>(o.dataDir + "/prefs.json");
    engine::Prefs::setBackend(wrap ? wrap(std::move(prefs)) : std::move(prefs));
    // No device locales here unless a scenario gives some: a run reads English, whatever the shell's LANG.
    LanguageChoice::apply();
    engine::Random::initState(o.seed);
    for (const std::string& assignment : o.settings)
        if (!GameSettings::setFromText(assignment)) usageError("--set needs POINTER=VALUE, got \"" + assignment + "\"");
}

// The front end's own part, set up once per process: scenario commands, the trace and the log.
void setUpFrontEnd(const Options& o) {
    engine::registerUiScenarioCommands();
    registerGameScenarioCommands();
    if (o.bot) {
        // The player keeps each session's trace itself and prints verdicts; the console would only repeat it.
        engine::Log::setConsoleEnabled(false);
        engine::Log::addSink([](const engine::LogLine& line) {
            engine::Trace::emit("log", {{"level", engine::toString(line.level)}, {"text", line.text}});
        });
        return;
    }
    if (o.quiet) {
        engine::Log::setConsoleMinLevel(engine::LogLevel::Error);
        return;
    }
    // The trace goes to stdout; log lines join it rather than interleaving on stderr.
    engine::Log::setConsoleEnabled(false);
    engine::Trace::setSink(
        [](const nlohmann::json& line) { std::cout << engine::Trace::text(line) << '\n' << std::flush; });
    engine::Log::addSink([](const engine::LogLine& line) {
        engine::Trace::emit("log", {{"level", engine::toString(line.level)}, {"text", line.text}});
    });
}

// A World for the game to run in.
std::unique_ptr<engine::World> startWorld() {
    auto world = std::make_unique<engine::World>();
    // Loads finish at a frame fixed by the frame count, not by how fast a reader thread happens to be,
    // so a headless run repeats exactly.
    engine::SceneManager::setBackgroundLoading(false);
    engine::Trace::followSceneLoads();
    return world;
}

int runScene(engine::World& world, const Options& o) {
    if (o.scene.empty() || o.sceneIndex)
        engine::SceneManager::loadScene(o.sceneIndex.value_or(0));
    else
        engine::SceneManager::loadScene(o.scene);
    world.step(o.step); // the frame that switches to the scene
    engine::Scene active = engine::SceneManager::getActiveScene();
    if (active.buildIndex < 0 && active.path.empty()) {
        std::fprintf(stderr, "vitrak_headless: the scene did not load\n");
        return 1;
    }
    // parse() has bounded the count, so the conversion is defined.
    int frames = o.frames ? *o.frames : static_cast<int>((o.seconds ? *o.seconds : 5.0) / o.step + 0.5);
    int perSecond = std::max(1, static_cast<int>(1.0f / o.step + 0.5f));
    for (int i = 0; i < frames && !engine::Application::isQuitRequested(); ++i) {
        world.step(o.step);
        if ((i + 1) % perSecond == 0)
            engine::Trace::emit("tick", {{"objects", world.objectCount()}, {"scene", engine::SceneManager::getActiveScene().path}});
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    launch(o);
    setUpFrontEnd(o);
    if (o.listCommands) {
        std::cout << engine::ScenarioRunner::usage();
        return 0;
    }
    std::unique_ptr<engine::World> world;
    if (o.bot) {
        bot::BotOptions options;
        options.seed = o.seed;
        options.sessions = o.sessions;
        options.only = o.session;
        if (o.minutes) options.minutes = static_cast<float>(*o.minutes);
        options.dataRoot = o.dataDir;
        options.quiet = o.quiet;
        // Each session is a launch of its own, with its own data folder and seed.
        bot::Launcher launcher = [&](const bot::LaunchRequest& request) -> engine::World& {
            world.reset();
            Options session = o;
            session.dataDir = request.dataDir;
            session.seed = request.seed;
            launch(session, request.wrap);
            world = startWorld();
            return *world;
        };
        int code = 1;
        try {
            code = bot::runBot(options, launcher, [&] { world.reset(); });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vitrak_headless: %s\n", e.what());
        }
        world.reset();
        return code;
    }
    world = startWorld();
    try {
        if (!o.scenario.empty()) {
            engine::ScenarioRunner runner(*world, o.step);
            // As a phone kills an application: the runner has killed the World, and the next launch finds
            // only what the data folder holds.
            runner.setRelauncher([&]() -> engine::World& {
                world.reset();
                launch(o);
                world = startWorld();
                return *world;
            });
            runner.runFile(o.scenario);
            engine::Trace::emit("scenario", {{"file", o.scenario}, {"result", "passed"}});
            return 0;
        }
        return runScene(*world, o);
    } catch (const engine::ScenarioError& e) {
        std::fprintf(stderr, "scenario failed: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vitrak_headless: %s\n", e.what());
        return 1;
    }
}
