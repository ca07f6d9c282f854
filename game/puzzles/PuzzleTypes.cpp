/*
 * Registers the puzzle components with the engine's type registry under text names, once per
 * process. The engine modules are set up first, then the player's interaction types, then the
 * puzzle types that build on them, and that order must be kept.
 */
#include "game/puzzles/PuzzleTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "engine/platform/EngineModules.hpp"
#include "game/player/InteractionTypes.hpp"
#include "game/puzzles/ClockPuzzle.hpp"
#include "game/puzzles/DialerPuzzleController.hpp"
#include "game/puzzles/DiscPuzzleDoor.hpp"
#include "game/puzzles/DiscPuzzleHandler.hpp"
#include "game/puzzles/DiscPuzzleUIHandler.hpp"
#include "game/puzzles/Drag.hpp"
#include "game/puzzles/NoteCloseUp.hpp"
#include "game/puzzles/PinTrigger.hpp"
#include "game/puzzles/Puzzle.hpp"
#include "game/puzzles/PuzzleHandler.hpp"
#include "game/puzzles/PuzzlesManager.hpp"
#include "game/puzzles/RotatingCirclesBehaviour.hpp"
#include "game/puzzles/ShadowPuzzle.hpp"

void registerPuzzleTypes() {
    // Later calls do nothing, and a call from another thread waits until the first has finished,
    // so on return the types are registered.
    static std::once_flag once;
    std::call_once(once, [] {
        engine::setUpEngineModules();
        // The disc puzzle's door is a door of the player's: its base comes first.
        registerInteractionTypes();
        // The text name is separate from the C++ class name: renaming the class leaves the string
        // as it is, and data that uses the old name depends on that string.
        engine::TypeRegistry::add<PuzzleHandler>("PuzzleHandler");
        engine::TypeRegistry::add<PuzzlesManager>("PuzzlesManager");
        engine::TypeRegistry::add<Puzzle>("Puzzle");
        engine::TypeRegistry::add<ShadowPuzzle>("ShadowPuzzle");
        engine::TypeRegistry::add<ClockPuzzle>("ClockPuzzle");
        engine::TypeRegistry::add<DialerPuzzleController>("DialerPuzzleController");
        engine::TypeRegistry::add<RotatingCirclesBehaviour>("RotatingCirclesBehaviour");
        engine::TypeRegistry::add<DiscPuzzleHandler>("DiscPuzzleHandler");
        engine::TypeRegistry::add<DiscPuzzleDoor>("DiscPuzzleDoor");
        engine::TypeRegistry::add<DiscPuzzleUIHandler>("DiscPuzzleUIHandler");
        engine::TypeRegistry::add<Drag>("Drag");
        engine::TypeRegistry::add<PinTrigger>("PinTrigger");
        engine::TypeRegistry::add<NoteCloseUp>("NoteCloseUp");
    });
}
