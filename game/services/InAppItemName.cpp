/*
 * Finds an item's name by searching the registered enum table, with "?" for a value not listed.
 */
#include "game/services/InAppItemName.hpp"

const char* toString(InAppItemName item) {
    for (const auto& [name, value] : engine::EnumNames<InAppItemName>::get())
        if (value == static_cast<int>(item)) return name.c_str();
    return "?";
}
