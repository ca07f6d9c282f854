#pragma once
// The full-screen colour effects the colour-effect panel chooses between, in the panel's order.
#include <cstdint>

#include "engine/data/Codec.hpp"

enum class Fx : int32_t { greyscale = 0, sepia = 1, negative = 2 };

VITRAK_ENUM_NAMES(Fx, {{"greyscale", 0}, {"sepia", 1}, {"negative", 2}});
