/*
 * Plain value types for spatial queries: a ray with a normalized direction and a 32-bit layer set.
 */
#pragma once
#include <cstdint>

#include "engine/core/Vector.hpp"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Ray() = default;
    // Normalizing makes the distance in getPoint a true length. A zero direction stays zero.
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

// A set of layers (bit i = layer i). Everything by default.
struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t v) : value(v) {}
    // The range is tested first because shifting by a negative count or by 32 or more is
    // undefined.
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static constexpr LayerMask everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask nothing() { return LayerMask(0u); }
    static constexpr LayerMask of(int layer) { return LayerMask(1u << layer); }
    constexpr bool operator==(const LayerMask&) const = default;
};

} // namespace engine
