#include "game/player/InteractionTypes.hpp"

#include <mutex>

void registerInteractionTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
    });
}
