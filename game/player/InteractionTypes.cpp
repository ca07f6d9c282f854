/*
 * Adds the player-side component classes to the type registry: items, their handlers and placers,
 * scripted triggers, movement, look, doors and drawers. Engine and physics types go in ahead of
 * them, because the classes' reflect functions name engine types as bases. The world registration
 * calls in here, and the flag is separate from that one, so either function may run first.
 */
#include "game/player/InteractionTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/player/CharacterRotation.hpp"
#include "game/player/DoorManual.hpp"
#include "game/player/EnableDisableObject.hpp"
#include "game/player/EventOnEnable.hpp"
#include "game/player/Footsteps.hpp"
#include "game/player/InteractableDrawer.hpp"
#include "game/player/Item.hpp"
#include "game/player/ItemCollector.hpp"
#include "game/player/ItemPlacer.hpp"
#include "game/player/ItemsHandler.hpp"
#include "game/player/OppositeSideDoorOpen.hpp"
#include "game/player/PlaySoundOnTrigger.hpp"
#include "game/player/PlayerHandItems.hpp"
#include "game/player/PlayerInHandItems.hpp"
#include "game/player/PlayerInteractionWithItems.hpp"
#include "game/player/PlayerMovement.hpp"

void registerInteractionTypes() {
    // Nothing reached from the lambda may call this function again: the flag is still in use, so
    // the call would wait on itself.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::TypeRegistry::registerEngineTypes();
        engine::registerPhysicsTypes();
        // A base before the classes built on it.
        engine::TypeRegistry::add<Item>("Item");
        engine::TypeRegistry::add<ItemCollector>("ItemCollector");
        engine::TypeRegistry::add<ItemsHandler>("ItemsHandler");
        engine::TypeRegistry::add<PlayerInHandItems>("PlayerInHandItems");
        engine::TypeRegistry::add<PlayerHandItems>("PlayerHandItems");
        engine::TypeRegistry::add<PlayerInteractionWithItems>("PlayerInteractionWithItems");
        engine::TypeRegistry::add<ItemPlacer>("ItemPlacer");
        engine::TypeRegistry::add<EnableDisableObject>("EnableDisableObject");
        // Its reflect lists FireEvent under the same string that onEnable and onDisable pass to
        // invoke and cancelInvoke, so a rename must change all three.
        engine::TypeRegistry::add<EventOnEnable>("EventOnEnable");
        engine::TypeRegistry::add<PlaySoundOnTrigger>("PlaySoundOnTrigger");
        engine::TypeRegistry::add<Footsteps>("Footsteps");
        engine::TypeRegistry::add<PlayerMovement>("PlayerMovement");
        // Its declared base is engine::DragSurface rather than Component.
        engine::TypeRegistry::add<CharacterRotation>("CharacterRotation");
        // DoorManual is itself a base, so a door class derived from it belongs after this line.
        engine::TypeRegistry::add<DoorManual>("DoorManual");
        engine::TypeRegistry::add<InteractableDrawer>("InteractableDrawer");
        engine::TypeRegistry::add<OppositeSideDoorOpen>("OppositeSideDoorOpen");
    });
}
