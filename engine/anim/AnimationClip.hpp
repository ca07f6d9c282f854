#pragma once
// Keyframe clips: tracks of values over an object and its children, and events calling methods by
// name at clip times. Clips come from controller files (see docs/animation.md).
#include <string>
#include <vector>

#include "engine/core/MethodArg.hpp"
#include "engine/core/Vector.hpp"

namespace engine {

// What a track drives on the object at its path. Rotation keys are local Euler angles in degrees,
// blended angle by angle, so a clip can spin an object past 180 degrees. Active is on from 0.5 up and
// never blends. Color and Alpha go to the object's Tintable component. Orientation keys are unit
// quaternions (x, y, z, w), the local rotation of a model's joint, turned the shortest way between keys.
enum class AnimatedProperty { Position, Rotation, Scale, Active, Color, Alpha, Orientation };

// How a track moves between two keys: straight, holding the earlier key, easing out of one key and into
// the next, or along the Hermite curve the keys' tangents give (models' cubic splines).
enum class Interpolation { Linear, Step, Smooth, CubicSpline };

struct Keyframe {
    float time = 0.0f;
    Vector4 value; // x, y, z (position, rotation, scale), r, g, b, a (colour), x alone, or a quaternion
};

struct AnimationTrack {
    std::string path; // child path from the animator's object, '/' between names; empty for the object
    AnimatedProperty property = AnimatedProperty::Position;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys; // by time, never empty
    // Cubic splines only: two a key, the slope arriving at it and the slope leaving it, in value per second.
    std::vector<Vector4> tangents;

    // The value at a clip time; before the first key the first, after the last the last.
    Vector4 sample(float time) const;
};

// Where `from` goes at weight w towards `to` (0: from, 1: to) for a track's property: orientations the
// shortest way round and renormalised, the rest straight.
Vector4 blendValue(AnimatedProperty property, Vector4 from, Vector4 to, float w);

struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    MethodArg arg;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events; // by time

    // The clip time a playhead shows: wrapped for a looping clip, held at the end otherwise.
    float clipTime(double playhead) const;
};

} // namespace engine
