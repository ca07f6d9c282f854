#pragma once
// One puzzle step's guidance: the instruction shown as soon as the step is current, and the hint lines
// revealed one per press of the hint button, in order.
#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"

struct Hints {
    std::string Instruction;
    std::vector<std::string> Hint;

    static void reflect(engine::TypeBuilder<Hints>& t);
};
