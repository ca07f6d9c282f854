#include "game/player/PlayScenarioCommands.hpp"

void registerPlayScenarioCommands() {}
