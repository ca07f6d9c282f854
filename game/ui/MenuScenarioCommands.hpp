#pragma once
// Scenario commands for the menus: tap a button by its button event or its object name.
void registerMenuScenarioCommands();
