#pragma once
// The game's one register-all call: every component type that scene files name, and the placeholder
// clips the first scene's sound table names. Call it after Statics::resetAll (which empties the clip
// cache) and before the first scene loads; calling it again is harmless.
void registerGameTypes();

// The game's scenario commands and expectations (game states, the back key, design events, settings).
// Call before a ScenarioRunner starts, and before listing the commands.
void registerGameScenarioCommands();

// What every front end does once the content folder, the data folder and the preferences backend are set
// and before the first scene loads: engine modules, the build settings they read, the game's types.
void setUpGame();
