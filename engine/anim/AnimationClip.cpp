/*
 * Turns a playhead into a time inside a clip, and finds a track's value at such a time by blending
 * the keys on either side.
 */
#include "engine/anim/AnimationClip.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Vector4 blend(Vector4 a, Vector4 b, float u) { return a + (b - a) * u; }
} // namespace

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
    // The search leaves a.time <= time < b.time, so the divisor is above zero and u starts at 0.
    float u = (time - a.time) / (b.time - a.time);
    if (interpolation == Interpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
    return blend(a.value, b.value, u);
}

float AnimationClip::clipTime(double playhead) const {
    if (length <= 0.0f) return 0.0f;
    if (!loop) return static_cast<float>(std::min(playhead, static_cast<double>(length)));
    // A looping clip of 2 s shows 1 at playhead 5, and 0 at exactly 2.
    return static_cast<float>(std::fmod(std::max(0.0, playhead), static_cast<double>(length)));
}

} // namespace engine
