#include "game/services/AdScenarioCommands.hpp"

void registerAdScenarioCommands() {}
