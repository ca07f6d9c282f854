/*
 * Adds GameManager to the type registry after the world and puzzle types, doing the work once
 * however often registration is called.
 */
#include "game/flow/ControllerTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "game/flow/GameManager.hpp"
#include "game/mirror/WorldTypes.hpp"
#include "game/puzzles/PuzzleTypes.hpp"

void registerControllerTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerWorldTypes();
        registerPuzzleTypes();
        engine::TypeRegistry::add<GameManager>("GameManager");
    });
}
