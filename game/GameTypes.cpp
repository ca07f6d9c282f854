#include "game/GameTypes.hpp"

#include "game/audio/GameAudioTypes.hpp"
#include "game/flow/FlowScenarioCommands.hpp"
#include "game/flow/FlowTypes.hpp"
#include "game/services/ServicesTypes.hpp"

void registerGameTypes() {
    registerFlowTypes();
    registerServicesTypes();
    registerGameAudioTypes();
}

void registerGameScenarioCommands() { registerFlowScenarioCommands(); }
