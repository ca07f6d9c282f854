/*
 * Collects the game's registrations behind three calls. registerGameTypes and
 * registerGameScenarioCommands fan out to one function per area of the game, and setUpGame puts
 * the engine's own set-up ahead of the game types. Scenario commands are not part of setUpGame, so
 * a front end that runs scenarios calls registerGameScenarioCommands as well.
 */
#include "game/GameTypes.hpp"

#include "engine/platform/EngineModules.hpp"
#include "game/audio/AudioScenarioCommands.hpp"
#include "game/audio/GameAudioTypes.hpp"
#include "game/effects/EffectsTypes.hpp"
#include "game/flow/ControllerTypes.hpp"
#include "game/flow/FlowScenarioCommands.hpp"
#include "game/flow/FlowTypes.hpp"
#include "game/flow/WorldStateScenarioCommands.hpp"
#include "game/mirror/GuidanceTypes.hpp"
#include "game/mirror/PursuerScenarioCommands.hpp"
#include "game/mirror/WorldTypes.hpp"
#include "game/player/InteractionTypes.hpp"
#include "game/player/PlayScenarioCommands.hpp"
#include "game/puzzles/PuzzleScenarioCommands.hpp"
#include "game/puzzles/PuzzleTypes.hpp"
#include "game/services/AdScenarioCommands.hpp"
#include "game/services/ServicesTypes.hpp"
#include "game/ui/HudTypes.hpp"
#include "game/ui/MenuScenarioCommands.hpp"
#include "game/ui/MenuTypes.hpp"

void registerGameTypes() {
    registerFlowTypes();
    registerServicesTypes();
    // Besides types this puts the placeholder clips back into the clip cache, so it has work to do
    // again after each Statics::resetAll.
    registerGameAudioTypes();
    registerMenuTypes();
    registerHudTypes();
    registerWorldTypes();
    registerControllerTypes();
    registerInteractionTypes();
    registerPuzzleTypes();
    registerGuidanceTypes();
    registerEffectsTypes();
}

void registerGameScenarioCommands() {
    registerFlowScenarioCommands();
    registerWorldStateScenarioCommands();
    registerAudioScenarioCommands();
    registerMenuScenarioCommands();
    registerAdScenarioCommands();
    registerPlayScenarioCommands();
    registerPursuerScenarioCommands();
    registerPuzzleScenarioCommands();
}

void setUpGame() {
    engine::setUpEngineModules();
    engine::applyBuildSettings();
    registerGameTypes();
}
