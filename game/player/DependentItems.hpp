#pragma once
// A carryable item's hand information as the scenes hold it. Nothing reads it; it is kept so scene data
// that sets it still loads.
#include "engine/data/Reflection.hpp"

struct DependentItems {
    bool ShouldActive = false;
    float delay = 0.0f;

    static void reflect(engine::TypeBuilder<DependentItems>& t);
};
