/*
 * Turns keyframe tracks into values at a clip time. AnimationTrack::sample finds the two keys
 * around the time and mixes them as the track's interpolation asks, with orientations handled as
 * quaternions throughout. blendValue mixes two finished values by weight, and clipTime maps an
 * ever-growing playhead to the time that sample expects. Nothing here keeps state.
 */
#include "engine/anim/AnimationClip.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vector4 blend(Vector4 a, Vector4 b, float u) { return a + (b - a) * u; }

// A quaternion too short to normalise becomes the identity rotation instead of being divided by
// almost zero.
Vector4 normalizedQuaternion(Vector4 q) {
    const float length = std::sqrt(Vector4::dot(q, q));
    return length > 1e-12f ? q * (1.0f / length) : Vector4{0, 0, 0, 1};
}

// Hermite curve from a (leaving at slope out) to b (arriving at slope in) over dt seconds, u in 0..1.
Vector4 hermite(Vector4 a, Vector4 out, Vector4 b, Vector4 in, float dt, float u) {
    // Slopes are per second while u runs 0 to 1, so both are scaled by dt. At u = 0 only a has
    // weight, at u = 1 only b.
    const float u2 = u * u, u3 = u2 * u;
    return a * (2 * u3 - 3 * u2 + 1) + out * ((u3 - 2 * u2 + u) * dt) + b * (-2 * u3 + 3 * u2) + in * ((u3 - u2) * dt);
}

// Spherical interpolation between unit quaternions, the shorter way round.
Vector4 slerpShortest(Vector4 a, Vector4 b, float u) {
    float d = Vector4::dot(a, b);
    // q and -q are the same rotation; flipping one keeps the turn under 180 degrees.
    if (d < 0) {
        b = b * -1.0f;
        d = -d;
    }
    // Nearly equal rotations make sin(theta) approach zero, so they are mixed straight and
    // renormalised.
    if (d > 0.9995f) return normalizedQuaternion(blend(a, b, u));
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    return a * (std::sin((1 - u) * theta) / s) + b * (std::sin(u * theta) / s);
}

} // namespace

Vector4 blendValue(AnimatedProperty property, Vector4 from, Vector4 to, float w) {
    if (property != AnimatedProperty::Orientation) return blend(from, to, w);
    if (Vector4::dot(from, to) < 0) to = to * -1.0f;
    return normalizedQuaternion(blend(from, to, w));
}

Vector4 AnimationTrack::sample(float time) const {
    if (keys.empty()) return {};
    // The first key later than time; keys sharing a time make a jump, and the later one wins.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    if (interpolation == Interpolation::Step || property == AnimatedProperty::Active) return a.value;
    // Never divides by zero: the search gives a.time <= time < b.time.
    float u = (time - a.time) / (b.time - a.time);
    const auto at = static_cast<std::size_t>(next - keys.begin()); // b's index
    if (interpolation == Interpolation::CubicSpline && tangents.size() == 2 * keys.size()) {
        // Key i arrives with tangents[2i] and leaves with tangents[2i + 1]. With b at index 1, a
        // leaves with tangents[1] and b arrives with tangents[2].
        const Vector4 v = hermite(a.value, tangents[2 * at - 1], b.value, tangents[2 * at], b.time - a.time, u);
        return property == AnimatedProperty::Orientation ? normalizedQuaternion(v) : v;
    }
    if (interpolation == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    if (property == AnimatedProperty::Orientation) return slerpShortest(a.value, b.value, u);
    return blend(a.value, b.value, u);
}

float AnimationClip::clipTime(double playhead) const {
    if (length <= 0.0f) return 0.0f;
    if (!loop) return static_cast<float>(std::min(playhead, static_cast<double>(length)));
    // With length 2, a playhead of 5 shows 1, and exactly 2 shows 0 again.
    return static_cast<float>(std::fmod(std::max(0.0, playhead), static_cast<double>(length)));
}

} // namespace engine
