/*
 * Converts states to names and back by searching the shared name table; an unlisted value gives
 * "?", and an unknown or differently cased name gives nothing.
 */
#include "game/flow/GameState.hpp"

const char* toString(GameState state) {
    for (const auto& [name, value] : engine::EnumNames<GameState>::get())
        if (value == static_cast<int>(state)) return name.c_str();
    return "?";
}

std::optional<GameState> gameStateFromName(std::string_view name) {
    for (const auto& [stateName, value] : engine::EnumNames<GameState>::get())
        if (stateName == name) return static_cast<GameState>(value);
    return std::nullopt;
}
