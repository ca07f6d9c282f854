#include "game/ui/MenuTypes.hpp"

#include <mutex>

void registerMenuTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
    });
}
