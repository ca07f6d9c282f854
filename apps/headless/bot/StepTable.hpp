#pragma once
// How the saved puzzle step may move, checked at every write of it: one puzzle solved adds one, in the
// world that puzzle lives in (the clock in the real world, the other three in the mirror world), and the
// step only goes back to 0 at the end of a playthrough (from 4), on a new game from the main menu, on the
// level complete popup, or when it is already 0. Anything else is a fault of the game.
#include <optional>
#include <string>

namespace bot {

// What was going on when the step was written.
struct StepContext {
    bool realWorld = true;     // the world flag at the write
    bool newGame = false;      // "MainMenu:NewGameButtonTap" has been sent since the previous write
    bool levelComplete = false; // the level complete popup's state is on the state stack
};

// Nothing when the move from `from` to `to` is allowed; otherwise why not, in a sentence.
std::optional<std::string> checkStepMove(int from, int to, const StepContext& context);

} // namespace bot
