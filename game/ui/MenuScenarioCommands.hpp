#pragma once
// Scenario commands for the menus: tap a button by its button event or its object name, and expect the
// menu manager's current popup.
#include <string>
#include <vector>

namespace engine {
class Button;
class World;
} // namespace engine

void registerMenuScenarioCommands();

// The active, interactable buttons whose click list sends this button event (a call with it as its
// text argument), or, when none does, those whose object has this name.
std::vector<engine::Button*> findMenuButtons(engine::World& world, const std::string& nameOrEvent);
