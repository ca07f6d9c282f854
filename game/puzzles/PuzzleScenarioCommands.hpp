#pragma once
// Scenario commands for playing the puzzles as a player does, through the camera that shows each piece:
// drag a piece onto another, turn one around its centre; check the open close-up and the hint panel.
void registerPuzzleScenarioCommands();
