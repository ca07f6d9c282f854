#pragma once
// The autoplay player: plays Vitrak as a person does, through the joystick, look drags, action buttons,
// close-up touches, menu buttons, the back key and going to the background, never by setting state. It
// reads the scene as a player reads the house, the note and the hints: where things are, which way a
// needle or a ring must turn. Each session starts the application (from a fresh data folder, or the last
// one as a returning player), plays until the level complete popup, and ends with one verdict line.
// The seed decides everything, so a session replays exactly.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/storage/Prefs.hpp"

namespace engine {
class World;
}

namespace bot {

struct BotOptions {
    uint64_t seed = 1;
    int sessions = 1;
    std::optional<int> only; // play only this session of the run (a replay)
    float minutes = 30.0f; // game minutes a session may take before it counts as stuck
    std::string dataRoot = "data";
    bool quiet = false; // no per-session trace, verdict lines only
};

// Starts the application afresh with this data folder and seed, as a launch does, with the preference
// store wrapped by `wrap`; returns the new World with nothing loaded yet.
struct LaunchRequest {
    std::string dataDir;
    uint64_t seed = 1;
    std::function<std::unique_ptr<engine::PrefsBackend>(std::unique_ptr<engine::PrefsBackend>)> wrap;
};
using Launcher = std::function<engine::World&(const LaunchRequest&)>;
// Ends the application the last launch started (its World goes, with every write it makes on the way).
using Closer = std::function<void()>;

// Plays the sessions; prints a verdict line per session and a summary. 0 when no session crashed, stuck
// or broke a rule.
int runBot(const BotOptions& options, const Launcher& launch, const Closer& close);

} // namespace bot
