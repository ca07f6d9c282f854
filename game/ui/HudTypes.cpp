#include "game/ui/HudTypes.hpp"

#include <mutex>

void registerHudTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
    });
}
