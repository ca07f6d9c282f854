/*
 * Judges one write of the saved step through a chain of early returns, where nullopt means allowed
 * and a sentence means refused. It keeps no state, so the caller supplies the previous step and
 * the context.
 */
#include "apps/headless/bot/StepTable.hpp"

namespace bot {

namespace {

constexpr int kLastStep = 4;

std::string move(int from, int to) { return "the saved step moved " + std::to_string(from) + " -> " + std::to_string(to); }

} // namespace

std::optional<std::string> checkStepMove(int from, int to, const StepContext& context) {
    if (to == from) return std::nullopt;
    if (to < 0 || to > kLastStep) return move(from, to) + ", outside 0..4";
    if (to == from + 1) {
        // Step 0 (the clock) is solved in the real world, steps 1 to 3 in the mirror world.
        bool wantReal = from == 0;
        if (context.realWorld != wantReal)
            return move(from, to) + " in the " + (context.realWorld ? "real" : "mirror") + " world";
        return std::nullopt;
    }
    // Reached only by moves that are not one step forward: 4 -> 0 passes with no flag set, 2 -> 0
    // needs one.
    if (to == 0) {
        if (from == kLastStep || context.newGame || context.levelComplete) return std::nullopt;
        return move(from, to) + " without a finished playthrough, a new game or the level complete popup";
    }
    return move(from, to) + ": a step only advances by one";
}

} // namespace bot
