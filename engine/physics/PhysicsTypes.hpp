#pragma once
// Values the physics API hands out and takes.
#include <cstdint>

#include "engine/core/Vector.hpp"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// One ray hit. The pointers stay valid until the end of the frame (destruction is deferred to then).
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider moves with, if any
    Transform* transform = nullptr; // the body's transform when there is one, else the collider's
};

// Whether a query sees trigger colliders. Ray casts and overlaps ignore them unless told otherwise.
enum class QueryTriggerInteraction : uint8_t { Ignore, Collide };

// What a CharacterController touched during a move.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr bool any(CollisionFlags f) {
    return f != CollisionFlags::None;
}

// How Rigidbody::addForce reads its argument.
enum class ForceMode : uint8_t {
    Force,          // newtons, over the next step
    Acceleration,   // metres per second squared, over the next step, whatever the mass
    Impulse,        // newton-seconds, at once
    VelocityChange, // metres per second, at once, whatever the mass
};

} // namespace engine
