#pragma once
// What a PhysicsWorld holds: every registered collider as a proxy with its cached world shape, the bodies
// they belong to, three trees (static solids, static triggers, and everything that moves), the simulation
// step and the trigger overlaps. Internal to the physics module.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Ray.hpp"
#include "engine/physics/Bvh.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Geometry.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {
class Rigidbody;
class Transform;
class GameObject;
class World;
} // namespace engine

namespace engine::physics {

// A transform's pose in the world.
struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    bool operator==(const Pose&) const = default;
    Vector3 transformPoint(Vector3 p) const { return position + rotation * Vector3::scale(scale, p); }
};
Pose readPose(const Transform& t);

enum class ProxyKind : uint8_t { StaticSolid, StaticTrigger, Mover };

struct Proxy {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    const Transform* transform = nullptr; // the collider's, kept to spare the look-up on every sync
    int body = -1;                        // the body it moves with
    WorldShape shape;
    Aabb box;
    Pose pose;
    PhysicsMaterial material;
    int layer = 0;
    ProxyKind kind = ProxyKind::StaticSolid;
    bool trigger = false;
    bool controller = false;
    bool live = false;
    bool dirty = false;
};

struct Body {
    Rigidbody* rb = nullptr;
    std::vector<int> proxies;
    Vector3 com;         // centre of mass, world
    Quaternion rotation; // of the body's transform
    Vector3 comLocal;    // centre of mass in the transform's unscaled frame
    float invMass = 1.0f;
    Mat3 inertiaLocal; // about the centre of mass, in the transform's frame
    Mat3 invInertiaLocal;
    Mat3 invInertiaWorld;
    float minInnerRadius = 0.05f;
    Pose written; // the transform's pose as the physics last left it
    Vector3 kinematicVelocity, kinematicAngularVelocity;
    float calmTime = 0.0f;
    bool live = false;
    bool massDirty = true;
    bool touching = false;
};

struct TriggerEvent {
    enum Kind : uint8_t { Enter, Stay, Exit } kind;
    Ref<Collider> self;
    Ref<Collider> other;
};

class Scene {
public:
    explicit Scene(World& world);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    PhysicsSettings settings;

    // --- registration ---
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyChanged(Rigidbody& rb);
    void wake(Rigidbody& rb);
    void putToSleep(Rigidbody& rb);
    Rigidbody* bodyOf(const Collider& c) const;
    Vector3 worldCenterOfMass(const Rigidbody& rb);

    // --- synchronisation with transforms ---
    void syncIfNeeded();
    void syncAll();

    // --- queries ---
    bool raycast(const Ray& ray, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers,
                 RaycastHit& hit);
    std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                       QueryTriggerInteraction triggers);
    std::vector<Collider*> overlap(const WorldShape& shape, LayerMask mask, QueryTriggerInteraction triggers,
                                   bool firstOnly);
    RaycastHit makeHit(int proxy, Vector3 point, Vector3 normal, float distance) const;

    // --- character controllers: obstacles are static solids, kinematic bodies and other controllers ---
    struct ObstacleHit {
        SweepHit sweep;
        int proxy = -1;
    };
    bool sweepObstacles(const WorldShape& mover, Vector3 delta, float gap, const Proxy& self,
                        ObstacleHit& hit);
    void overlapObstacles(const Aabb& box, const Proxy& self, std::vector<int>& out);
    const Proxy& proxy(int id) const { return proxies_[static_cast<std::size_t>(id)]; }
    int proxyOf(const Collider& c) const { return c.proxy_; }
    // Re-reads one collider after code moved it (the controller after a move).
    void refreshMoved(Collider& c);

    // --- the step ---
    void step(float dt);
    std::vector<TriggerEvent> takeTriggerEvents() { return std::move(triggerEvents_); }

    std::size_t colliderCount() const { return proxies_.size() - freeProxies_.size(); }

private:
    // registry (Scene.cpp)
    int allocateProxy();
    void refreshProxy(int id, const Pose& pose);
    void reattach(int proxyId, const Rigidbody* leaving);
    Rigidbody* findBody(const Collider& c, const Rigidbody* leaving) const;
    void detachFromBody(int proxyId);
    void wakeAround(const Aabb& box);
    void rebuildTrees();
    void updateTrees();
    void forgetPairsOf(int proxyId);
    bool collides(const Proxy& a, const Proxy& b) const { return settings.layersCollide(a.layer, b.layer); }
    bool isDynamic(int body) const;
    bool isObstacleForController(const Proxy& p, const Proxy& self) const;

    // bodies (SceneBodies.cpp)
    void applyMoveTargets();
    void syncBodies(float dt);
    void updateMassProperties(Body& b);
    void writeBack(Body& b);
    void sleepBody(Body& b);
    void wakeBody(Body& b);

    // simulation (SceneStep.cpp)
    void integrateVelocities(float dt);
    void wakeTouchedSleepers(float dt);
    void findContacts(float dt);
    void addManifold(int proxyA, int proxyB, const Manifold& m, float dt);
    void solve(float dt);
    void integratePositions(float dt);
    float continuousFraction(const Body& b, Vector3 motion) const;
    void updateSleep(float dt);

    // triggers (SceneTriggers.cpp)
    void updateTriggers();
    void collectTriggerPairs(std::vector<uint64_t>& out);

    World& world_;
    std::vector<Proxy> proxies_;
    std::vector<int> freeProxies_;
    std::vector<int> dirtyProxies_;
    std::vector<Body> bodies_;
    std::vector<int> freeBodies_;
    Bvh staticSolids_, staticTriggers_, movers_;
    bool membershipDirty_ = true;
    bool staticsMoved_ = false;
    bool moversMoved_ = false;
    int syncedFrame_ = -1;

    // Solver state for one step.
    struct SolverBody {
        Vector3 v, w, pv, pw;
        Vector3 v0, w0; // before this step's forces: what an impact bounces back
        float invMass = 0.0f;
        Mat3 invInertia = Mat3::zero();
    };
    struct Constraint {
        int a, b; // solver bodies
        Vector3 normal, t1, t2, ra, rb;
        float normalMass, tangentMass1, tangentMass2;
        float friction, bias, pseudoBias;
        float jn, jt1, jt2, jp;
        uint64_t pair;
        Vector3 position;
    };
    struct CachedImpulse {
        Vector3 position;
        float jn, jt1, jt2;
    };
    std::vector<SolverBody> solverBodies_;
    std::vector<int> solverIndex_; // per body, into solverBodies_; 0 is the world
    std::vector<Constraint> constraints_;
    std::unordered_map<uint64_t, std::vector<CachedImpulse>> impulseCache_;
    std::vector<int> awake_; // dynamic bodies simulated this step

    // Trigger overlaps as of the last step: sorted pair keys.
    std::vector<uint64_t> triggerPairs_;
    std::vector<TriggerEvent> triggerEvents_;
};

inline uint64_t pairKey(int a, int b) {
    uint32_t lo = static_cast<uint32_t>(a < b ? a : b), hi = static_cast<uint32_t>(a < b ? b : a);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}
inline int pairFirst(uint64_t key) {
    return static_cast<int>(key >> 32);
}
inline int pairSecond(uint64_t key) {
    return static_cast<int>(key & 0xFFFFFFFFu);
}

} // namespace engine::physics
