#pragma once
// Scenario commands and expectations for the game's flow: request a state, press the back key, finish a
// load, set settings and remote configuration; expect the state, the stack, the state-change
// notifications, design events in order, other analytics records, preferences through their accessors
// and the pursuer's spawn time.
void registerFlowScenarioCommands();
