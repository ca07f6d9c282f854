/*
 * Lists the in-app items and registers their names for lookup.
 */
#pragma once
#include <cstdint>

#include "engine/data/Codec.hpp"

enum class InAppItemName : int32_t { COINS = 0 };

// A new item needs its pair here, or toString gives "?".
VITRAK_ENUM_NAMES(InAppItemName, {{"COINS", 0}});

const char* toString(InAppItemName item);
