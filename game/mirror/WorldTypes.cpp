/*
 * Adds the mirror world's component classes to the engine's type registry, each under a string
 * equal to its class name. Engine modules come first, then the player's interaction types, then
 * the classes of this folder and UiManager. One flag guards the whole sequence, so later calls
 * return without registering and a call from another thread waits for the first to finish.
 */
#include "game/mirror/WorldTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "engine/platform/EngineModules.hpp"
#include "game/flow/UiManager.hpp"
#include "game/mirror/EnemySpawnEffects.hpp"
#include "game/mirror/FirstSighting.hpp"
#include "game/mirror/MirrorItemPlacer.hpp"
#include "game/mirror/MirrorPaint.hpp"
#include "game/mirror/PlayerInMirrorRoom.hpp"
#include "game/mirror/PursuerApproach.hpp"
#include "game/mirror/RoomsManager.hpp"
#include "game/mirror/SceneSwitchEffect.hpp"
#include "game/mirror/ScreenEffectDriver.hpp"
#include "game/mirror/VitrakAi.hpp"
#include "game/player/InteractionTypes.hpp"

void registerWorldTypes() {
    // If a step throws, the flag stays unset and the next call repeats the sequence, though an
    // interaction registration that had finished is skipped by its own flag.
    static std::once_flag once;
    std::call_once(once, [] {
        // The bases (Component, DragSurface) must be known before the classes that derive from them.
        engine::setUpEngineModules();
        // The world stands on the player: walking, doors and drawers come with it.
        registerInteractionTypes();
        engine::TypeRegistry::add<UiManager>("UiManager");
        engine::TypeRegistry::add<SceneSwitchEffect>("SceneSwitchEffect");
        engine::TypeRegistry::add<ScreenEffectDriver>("ScreenEffectDriver");
        engine::TypeRegistry::add<MirrorItemPlacer>("MirrorItemPlacer");
        engine::TypeRegistry::add<MirrorPaint>("MirrorPaint");
        engine::TypeRegistry::add<RoomsManager>("RoomsManager");
        engine::TypeRegistry::add<PlayerInMirrorRoom>("PlayerInMirrorRoom");
        engine::TypeRegistry::add<VitrakAi>("VitrakAi");
        engine::TypeRegistry::add<EnemySpawnEffects>("EnemySpawnEffects");
        engine::TypeRegistry::add<PursuerApproach>("PursuerApproach");
        engine::TypeRegistry::add<FirstSighting>("FirstSighting");
    });
}
