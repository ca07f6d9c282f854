#pragma once
// The kinds of carryable item and the rooms with a mirror placer. The non-negative values index arrays
// of per-kind and per-room objects, so those arrays follow this order.
#include <cstdint>

#include "engine/data/Codec.hpp"

enum class Items : int32_t { None = -1, RedPaint = 0, BluePaint = 1, YellowPaint = 2, Torch = 3 };

enum class RoomType : int32_t { None = -1, MainRoom = 0, BedRoom = 1, TvRoom = 2 };

VITRAK_ENUM_NAMES(Items, {{"None", -1}, {"RedPaint", 0}, {"BluePaint", 1}, {"YellowPaint", 2}, {"Torch", 3}});
VITRAK_ENUM_NAMES(RoomType, {{"None", -1}, {"MainRoom", 0}, {"BedRoom", 1}, {"TvRoom", 2}});

const char* toString(Items item);
const char* toString(RoomType room);
