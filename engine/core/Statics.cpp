/*
 * Keeps a named list of reset callbacks and runs them in order of first registration.
 */
#include "engine/core/Statics.hpp"

#include <utility>
#include <vector>

namespace engine {
namespace {
std::vector<std::pair<std::string, std::function<void()>>>& resets() {
    // Built on first use, so static initialisers elsewhere can register in any order.
    static std::vector<std::pair<std::string, std::function<void()>>> r;
    return r;
}
} // namespace

void Statics::registerReset(const std::string& name, std::function<void()> reset) {
    for (auto& entry : resets()) {
        if (entry.first == name) {
            // Replacing keeps the entry's original place in the run order.
            entry.second = std::move(reset);
            return;
        }
    }
    resets().emplace_back(name, std::move(reset));
}

void Statics::resetAll() {
    for (auto& entry : resets()) entry.second();
}

std::size_t Statics::count() { return resets().size(); }

} // namespace engine
