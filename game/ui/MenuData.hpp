#pragma once
// One popup registration of the menu manager: the state it belongs to and the popup's resource name
// inside "Popups/". An empty name registers nothing.
#include <string>

#include "engine/data/Reflection.hpp"
#include "game/flow/GameState.hpp"

struct MenuData {
    GameState state = GameState::MAINMENU;
    std::string popupName;

    static void reflect(engine::TypeBuilder<MenuData>& t) {
        t.field("state", &MenuData::state);
        t.field("popupName", &MenuData::popupName);
    }
};
