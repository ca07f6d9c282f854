#pragma once
// The game's vibrations: a pattern (milliseconds, on, off, on, ...) reaches the device only while the
// player has vibration on. The patterns themselves are data on the components that play them.
#include <vector>

class Haptics {
public:
    Haptics() = delete;
    static void Play(const std::vector<int>& patternMs);
};
