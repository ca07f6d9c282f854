#pragma once
// Scenario commands that steer the simulated ad network and the simulated viewer.
void registerAdScenarioCommands();
