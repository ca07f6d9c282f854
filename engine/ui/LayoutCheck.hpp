#pragma once
// What a player would see as a fault in the interface as it is laid out now: text cut off (lines dropped
// to fit its box, or letters beyond the screen or the mask that clips it) and text lying over a control
// it is not part of. Only what can be seen counts: text and controls hidden under something opaque drawn
// above them, fully transparent ones and controls a finger cannot reach are left out.
#include <string>
#include <vector>

namespace engine {

class World;

// One line per fault, naming the objects; empty when the screen is clean.
std::vector<std::string> layoutProblems(World& world);

// The same at each screen size (pixels) in turn; the screen's own size is restored afterwards.
std::vector<std::string> layoutProblemsAt(World& world, const std::vector<std::pair<int, int>>& sizes);

} // namespace engine
