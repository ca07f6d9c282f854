/*
 * Empties the shared statics, including both events' subscriber lists.
 */
#include "game/flow/Gameplay.hpp"

void Gameplay::resetToLaunchDefaults() {
    Current = nullptr;
    needlePos = 0;
    runEnded.clear();
    leavingWorld.clear();
}
