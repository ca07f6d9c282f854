/*
 * Clamping, interpolation and wrapping for floats, with the angle functions built on one wrapping
 * helper so that they take the short way round.
 */
#pragma once
// Scalar helpers. Angles are degrees at every public API.
#include <algorithm>
#include <cmath>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;

inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }
// Zero counts as positive.
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool approximately(float a, float b) {
    // The tolerance is relative above magnitude 8 and a fixed 8e-6 below it, so values near zero
    // can still match.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
inline float moveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target prevents overshoot and jitter.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}
// Wraps t into [0, length).
inline float repeat(float t, float length) {
    // Floor, unlike truncation, wraps negatives upwards: -30 with length 360 gives 330. Length
    // must not be zero.
    float r = t - std::floor(t / length) * length;
    // Rounding can lift a tiny negative t to length itself.
    return r >= length ? 0.0f : r;
}
inline float pingPong(float t, float length) {
    float r = repeat(t, length * 2.0f);
    return length - std::fabs(r - length);
}
// Shortest signed difference between two angles, in (-180, 180].
inline float deltaAngle(float current, float target) {
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
    float d = repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }
inline float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // The result is not wrapped: 350 towards 10 by 15 gives 365.
    return moveTowards(current, current + d, maxDelta);
}
// Any angle into [0, 360).
inline float normalizeAngle(float a) { return repeat(a, 360.0f); }

} // namespace engine::Mathf
