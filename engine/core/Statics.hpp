#pragma once
// Process-wide state (singleton instances, static events, game-wide variables) registers how to go back
// to its launch value here, so a test or a fresh World starts from launch defaults.
#include <functional>
#include <string>

namespace engine {

class Statics {
public:
    // Registers a reset under a name; a second registration under the same name replaces the first.
    static void registerReset(const std::string& name, std::function<void()> reset);
    static void resetAll();
    static std::size_t count();
};

// Registers a reset from a namespace-scope initialiser: `static engine::StaticReset r("x", [] {...});`
struct StaticReset {
    StaticReset(const std::string& name, std::function<void()> reset) { Statics::registerReset(name, std::move(reset)); }
};

} // namespace engine
