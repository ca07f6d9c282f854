/*
 * Gives each screen a fixed number and ties names to those numbers, so a state can be written out
 * as text and looked up again from it.
 */
#pragma once
// Every screen of the game is a state; the states passed through are kept on a stack (GameStateManager).
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/data/Codec.hpp"

enum class GameState : int32_t {
    MAINMENU = 0,
    GAMEPLAY = 1,
    PAUSED = 2,
    LEVEL_COMPLETE = 3,
    LEVEL_FAILED = 4,
    SETTINGS = 5,
    GAME_QUIT = 6,
    LOADING = 7,
    LEVEL_SELECTION = 8,
    CUSTOMIZATION = 9,
    IAP_STORE = 10,
    ACCESSIBILITY = 11,
};

// The numbers are repeated by hand, so adding or renumbering a state above needs the same edit
// here: PAUSED is 2 in both places.
VITRAK_ENUM_NAMES(GameState, {{"MAINMENU", 0},
                              {"GAMEPLAY", 1},
                              {"PAUSED", 2},
                              {"LEVEL_COMPLETE", 3},
                              {"LEVEL_FAILED", 4},
                              {"SETTINGS", 5},
                              {"GAME_QUIT", 6},
                              {"LOADING", 7},
                              {"LEVEL_SELECTION", 8},
                              {"CUSTOMIZATION", 9},
                              {"IAP_STORE", 10},
                              {"ACCESSIBILITY", 11}});

const char* toString(GameState state);
// The optional result leaves room for a name that matches no state.
std::optional<GameState> gameStateFromName(std::string_view name);
