#include "game/mirror/WorldTypes.hpp"

#include <mutex>

void registerWorldTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
    });
}
