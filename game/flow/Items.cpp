/*
 * Turns item and room values into their listed names by linear search; None has an entry, while
 * unlisted values give "?".
 */
#include "game/flow/Items.hpp"

const char* toString(Items item) {
    for (const auto& [name, value] : engine::EnumNames<Items>::get())
        if (value == static_cast<int>(item)) return name.c_str();
    return "?";
}

const char* toString(RoomType room) {
    for (const auto& [name, value] : engine::EnumNames<RoomType>::get())
        if (value == static_cast<int>(room)) return name.c_str();
    return "?";
}
