#pragma once
// The physics service of a World (world.system<PhysicsWorld>()). It holds every enabled collider, body and
// character controller of the World, answers queries, and at each fixed step moves the bodies and tells
// components about trigger overlaps (onTriggerEnter on the first step two colliders overlap, onTriggerStay
// on each step after, onTriggerExit on the first step they no longer do), on every component of both
// objects. A trigger reports overlaps with character controllers and with colliders of rigid bodies;
// two colliders without bodies never report. Disabling or destroying a collider ends its overlaps without
// an exit call (its object is gone or no longer simulated); turning a trigger solid ends them with one.
//
// Colliders are re-read from their transforms at every step and at the first query of each frame, so a
// query sees everything moved before the frame began. Call syncTransforms() after moving colliders by code
// when a query later in the same frame must see the move, or turn on autoSyncTransforms (every query
// re-reads every transform, which costs time proportional to the number of colliders).
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Quaternion.hpp"
#include "engine/core/Ray.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace physics {
class Scene;
}

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();
// What ray casts and sphere checks see unless given a mask: every layer but 2, "Ignore Raycast".
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << 2)};

// Physics settings of the build. In the build settings file they sit in an object under "physics", every
// key optional:
//   "physics": {
//     "gravity": [0, -9.81, 0],
//     "ignoreLayerCollisions": [[8, 9], [10, 10]],  // pairs of layers (0..31) whose colliders never touch
//     "bounceThreshold": 2.0,     // metres per second: slower impacts do not bounce
//     "sleepThreshold": 0.005,    // kinetic energy per kilogram under which a still body falls asleep
//     "solverIterations": 8,      // 1..64
//     "autoSyncTransforms": false
//   }
struct PhysicsSettings {
    Vector3 gravity{0, -9.81f, 0};
    // Bit b of entry a: layers a and b collide. The matrix is kept symmetric.
    std::array<uint32_t, 32> layerCollisionMasks;
    float bounceThreshold = 2.0f;
    float sleepThreshold = 0.005f;
    int solverIterations = 8;
    bool autoSyncTransforms = false;

    PhysicsSettings() { layerCollisionMasks.fill(0xFFFFFFFFu); }
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // Reads the "physics" object; a bad value throws LoadError naming the file and the key.
    static PhysicsSettings fromJson(const nlohmann::json& physics, const std::string& file);
};

class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // --- queries: trigger colliders are skipped unless asked for; a ray that starts inside a collider
    // does not hit that collider ---
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                 LayerMask mask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every hit, nearest first.
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kInfiniteDistance,
                                       LayerMask mask = kDefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    std::vector<Collider*> overlapSphere(Vector3 center, float radius,
                                         LayerMask mask = LayerMask::everything(),
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    std::vector<Collider*> overlapBox(Vector3 center, Vector3 halfExtents,
                                      Quaternion orientation = Quaternion::identity(),
                                      LayerMask mask = LayerMask::everything(),
                                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    bool checkSphere(Vector3 center, float radius, LayerMask mask = kDefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    // --- settings ---
    // What every PhysicsWorld created from now on starts with (the build settings, read once at boot).
    // Statics::resetAll puts back the launch defaults.
    static void setDefaultSettings(const PhysicsSettings& settings);
    static const PhysicsSettings& defaultSettings();
    const PhysicsSettings& settings() const;
    void applySettings(const PhysicsSettings& settings);
    Vector3 gravity() const;
    void setGravity(Vector3 gravity);
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool layersCollide(int a, int b) const;
    void setAutoSyncTransforms(bool on);
    // Re-reads every collider's transform now.
    void syncTransforms();

    void fixedStep(float dt) override;

    // The internals, for the components of this module.
    physics::Scene& scene() { return *scene_; }

private:
    std::unique_ptr<physics::Scene> scene_;
};

// The same queries and settings on the PhysicsWorld of World::current(); with no World they find nothing.
// Ray casts and sphere checks skip the "Ignore Raycast" layer unless given a mask; overlaps see every layer.
class Physics {
public:
    static bool raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfiniteDistance,
                        LayerMask mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = kInfiniteDistance, LayerMask mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                        LayerMask mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static std::vector<RaycastHit>
    raycastAll(const Ray& ray, float maxDistance = kInfiniteDistance, LayerMask mask = kDefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static std::vector<Collider*>
    overlapSphere(Vector3 center, float radius, LayerMask mask = LayerMask::everything(),
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static std::vector<Collider*>
    overlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
               LayerMask mask = LayerMask::everything(),
               QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static bool checkSphere(Vector3 center, float radius, LayerMask mask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    static Vector3 gravity();
    static void setGravity(Vector3 gravity);
    static void ignoreLayerCollision(int a, int b, bool ignore = true);
    static bool getIgnoreLayerCollision(int a, int b);
    static void syncTransforms();

private:
    static PhysicsWorld* current();
};

// Registers BoxCollider, SphereCollider, CapsuleCollider, CharacterController and Rigidbody for scene
// files. Idempotent.
void registerPhysicsTypes();

} // namespace engine
