#pragma once
// The JSON-lines trace of a headless run: scene changes, log lines, scenario notes, and whatever the game
// adds (state changes, design events). Each line carries the frame and the game time.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
public:
    using Sink = std::function<void(const nlohmann::json& line)>;
    // No sink: emitting costs a branch.
    static void setSink(Sink sink);
    static bool enabled();
    // Never throws: a line its sink cannot take is dropped, and the work it describes goes on.
    static void emit(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
    // One line as compact JSON text for a sink to write. Text from outside (settings, remote values, file
    // names) may hold bytes that are not UTF-8; they come out as U+FFFD rather than failing the line.
    static std::string text(const nlohmann::json& line);
    // Adds a "scene" line (index, path) for every scene the SceneManager loads from now on. Needs the
    // front end's World to exist.
    static void followSceneLoads();
};

} // namespace engine
