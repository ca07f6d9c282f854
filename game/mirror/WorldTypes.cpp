/*
 * Makes the engine's modules and then the game's world components known to the type registry, each
 * component under a string name. Everything happens in one function because the order matters: a
 * base class has to be registered before the classes whose reflect names it.
 */
#include "game/mirror/WorldTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "engine/platform/EngineModules.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/UiManager.hpp"
#include "game/mirror/EnemySpawnEffects.hpp"
#include "game/mirror/MirrorItemPlacer.hpp"
#include "game/mirror/MirrorPaint.hpp"
#include "game/mirror/PlayerInMirrorRoom.hpp"
#include "game/mirror/RoomsManager.hpp"
#include "game/mirror/SceneSwitchEffect.hpp"
#include "game/mirror/ScreenEffectDriver.hpp"
#include "game/mirror/VitrakAi.hpp"
#include "game/player/CharacterRotation.hpp"
#include "game/player/DiscPuzzleDoor.hpp"
#include "game/player/DoorManual.hpp"
#include "game/player/InteractableDrawer.hpp"
#include "game/player/OppositeSideDoorOpen.hpp"
#include "game/player/PlayerMovement.hpp"

// Later calls return without registering again, and a call from a second thread waits until the
// first has finished. If the lambda throws, the flag stays unset and the next call runs it from
// the top.
void registerWorldTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The bases (Component, DragSurface) must be known before the classes that derive from them.
        engine::setUpEngineModules();
        // The string is the registered name and is independent of the C++ one: renaming the class
        // alone leaves it as it was, while changing the string changes the name the type is known
        // by.
        engine::TypeRegistry::add<UiManager>("UiManager");
        engine::TypeRegistry::add<GameManager>("GameManager");
        engine::TypeRegistry::add<PlayerMovement>("PlayerMovement");
        engine::TypeRegistry::add<CharacterRotation>("CharacterRotation");
        // Has to stay above DiscPuzzleDoor, whose reflect names DoorManual as its base.
        engine::TypeRegistry::add<DoorManual>("DoorManual");
        engine::TypeRegistry::add<DiscPuzzleDoor>("DiscPuzzleDoor");
        engine::TypeRegistry::add<InteractableDrawer>("InteractableDrawer");
        engine::TypeRegistry::add<OppositeSideDoorOpen>("OppositeSideDoorOpen");
        engine::TypeRegistry::add<SceneSwitchEffect>("SceneSwitchEffect");
        engine::TypeRegistry::add<ScreenEffectDriver>("ScreenEffectDriver");
        engine::TypeRegistry::add<MirrorItemPlacer>("MirrorItemPlacer");
        engine::TypeRegistry::add<MirrorPaint>("MirrorPaint");
        engine::TypeRegistry::add<RoomsManager>("RoomsManager");
        engine::TypeRegistry::add<PlayerInMirrorRoom>("PlayerInMirrorRoom");
        engine::TypeRegistry::add<VitrakAi>("VitrakAi");
        engine::TypeRegistry::add<EnemySpawnEffects>("EnemySpawnEffects");
    });
}
