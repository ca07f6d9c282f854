#pragma once
// Scenario expectations for the mirror world's pursuer and the screen effects of the player camera.
void registerPursuerScenarioCommands();
