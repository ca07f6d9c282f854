#pragma once
// The game's one register-all call: every component type that scene files name. Idempotent; call it
// before the first scene loads.
void registerGameTypes();

// The game's scenario commands and expectations (game states, the back key, design events, settings).
// Call before a ScenarioRunner starts.
void registerGameScenarioCommands();
