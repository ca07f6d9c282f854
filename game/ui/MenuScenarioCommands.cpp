#include "game/ui/MenuScenarioCommands.hpp"

void registerMenuScenarioCommands() {}
