#pragma once
// Scenario commands for play: place and aim the player, steer the controls, check what the interface shows.
void registerPlayScenarioCommands();
