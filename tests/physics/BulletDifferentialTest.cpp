// Ray casts of the physics world against Bullet on random scenes of boxes, spheres and capsules at random
// poses, scales and centre offsets: both must agree on whether a ray hits, which collider, and how far.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

constexpr float kDistanceTolerance = 1e-4f;

class Dice {
public:
    explicit Dice(uint64_t seed) : gen_(seed) {}
    float range(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(gen_.next() >> 8) / 16777216.0f;
    }
    int pick(int n) { return static_cast<int>(gen_.next() % static_cast<uint32_t>(n)); }
    Vector3 inCube(float half) { return {range(-half, half), range(-half, half), range(-half, half)}; }
    Vector3 direction() {
        for (;;) {
            Vector3 v = inCube(1.0f);
            float m = v.magnitude();
            if (m > 0.1f && m <= 1.0f) return v / m;
        }
    }
    Quaternion rotation() { return Quaternion::euler(range(0, 360), range(0, 360), range(0, 360)); }

private:
    Random::Generator gen_;
};

// One collider as the reference sees it: the solid it should be, worked out from the scene parameters
// independently of the engine's own shape code.
struct Solid {
    enum Kind { Box, Sphere, Capsule } kind;
    Vector3 center;
    Quaternion rotation;
    Vector3 half;      // box
    float radius;      // sphere, capsule
    float halfSegment; // capsule, along local axis `axis`
    int axis;
    Collider* collider;

    Vector3 toLocal(Vector3 p) const { return rotation.inverse() * (p - center); }
    // Signed-ish: negative inside, by how much it clears the surface when outside.
    float clearance(Vector3 p) const {
        Vector3 l = toLocal(p);
        switch (kind) {
        case Box: {
            Vector3 d{std::fabs(l.x) - half.x, std::fabs(l.y) - half.y, std::fabs(l.z) - half.z};
            Vector3 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f), std::max(d.z, 0.0f)};
            float inside = std::min(std::max(d.x, std::max(d.y, d.z)), 0.0f);
            return outside.magnitude() + inside;
        }
        case Sphere:
            return l.magnitude() - radius;
        case Capsule: {
            float s = Mathf::clamp(l[axis], -halfSegment, halfSegment);
            Vector3 q;
            q[axis] = s;
            return (l - q).magnitude() - radius;
        }
        }
        return 0.0f;
    }
};

btVector3 bt(Vector3 v) {
    return btVector3(v.x, v.y, v.z);
}

// Bullet's signed distance between a convex shape and a collision object (negative when they overlap),
// with the unit direction from the object toward the shape.
btScalar shapeDistance(const btConvexShape& shape, const btTransform& pose, const btCollisionObject& object,
                       btVector3& normal) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(&shape, static_cast<const btConvexShape*>(object.getCollisionShape()), &simplex,
                          &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = pose;
    input.m_transformB = object.getWorldTransform();
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    normal = out.m_normalOnBInWorld;
    return out.m_distance;
}

btScalar pointDistance(const btCollisionObject& object, const btVector3& p, btVector3& normal) {
    btSphereShape point(0);
    point.setMargin(0);
    return shapeDistance(point, btTransform(btQuaternion::getIdentity(), p), object, normal);
}

bool firstContact(const btCollisionObject& object, const btVector3& from, const btVector3& dir, double maxT,
                  double& hitT) {
    double t = 0;
    for (int i = 0; i < 500; ++i) {
        btVector3 n;
        double d = pointDistance(object, from + dir * t, n);
        if (d < 1e-9) {
            hitT = t;
            return true;
        }
        double closing = -dir.dot(n);
        if (closing <= 1e-12) return false; // past the closest approach: a miss
        t += d / closing;
        if (t > maxT) return false;
    }
    hitT = t;
    return true;
}

class ReferenceWorld {
public:
    ReferenceWorld() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {}
    ~ReferenceWorld() {
        for (auto& o : objects_)
            world_.removeCollisionObject(o.get());
    }

    void add(const Solid& s, int index) {
        std::unique_ptr<btCollisionShape> shape;
        switch (s.kind) {
        case Solid::Box:
            shape = std::make_unique<btBoxShape>(bt(s.half));
            shape->setMargin(0); // an exact box, not one with rounded edges
            break;
        case Solid::Sphere:
            shape = std::make_unique<btSphereShape>(s.radius);
            break;
        case Solid::Capsule:
            if (s.axis == 0) shape = std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfSegment);
            if (s.axis == 1) shape = std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
            if (s.axis == 2) shape = std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfSegment);
            break;
        }
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(
            btTransform(btQuaternion(s.rotation.x, s.rotation.y, s.rotation.z, s.rotation.w), bt(s.center)));
        object->setUserIndex(index);
        world_.addCollisionObject(object.get());
        shapes_.push_back(std::move(shape));
        objects_.push_back(std::move(object));
    }

    void update() { world_.updateAabbs(); }
    const btCollisionObject& object(int index) const { return *objects_[static_cast<std::size_t>(index)]; }

    // The nearest hit of the segment, skipping the objects the ray starts inside; -1 when none. Bullet's
    // stock ray query is not used for the distance: its subsimplex cast can end several millimetres
    // inside a large curved surface, which Bullet's own GJK distance then reports as a penetration.
    // Instead the first point along the ray where Bullet's GJK distance to the object reaches zero is
    // found by conservative advancement, which cannot step past it (the distance along a line to a convex
    // solid is convex).
    int raycast(Vector3 from, Vector3 dir, float length, const std::vector<bool>& skip, float& distance) {
        int best = -1;
        double bestT = length;
        for (auto& object : objects_) {
            int index = object->getUserIndex();
            if (skip[static_cast<std::size_t>(index)]) continue;
            double t;
            if (firstContact(*object, bt(from), bt(dir), bestT, t) && (best < 0 || t < bestT)) {
                best = index;
                bestT = t;
            }
        }
        distance = static_cast<float>(bestT);
        return best;
    }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

// Builds a random collider in the engine World and describes the same solid for the reference.
Solid randomCollider(World& world, Dice& dice) {
    GameObject* go = world.createGameObject("solid");
    Transform& t = go->transform();
    t.setPosition(dice.inCube(8.0f));
    t.setRotation(dice.rotation());
    Vector3 scale{dice.range(0.5f, 2.0f), dice.range(0.5f, 2.0f), dice.range(0.5f, 2.0f)};
    Vector3 offset = dice.inCube(0.5f);
    Solid s{};
    s.rotation = t.rotation();
    int kind = dice.pick(3);
    if (kind == 0) {
        auto* box = go->addComponent<BoxCollider>();
        Vector3 size{dice.range(0.1f, 4.0f), dice.range(0.1f, 4.0f), dice.range(0.1f, 4.0f)};
        box->setSize(size);
        box->setCenter(offset);
        t.setLocalScale(scale);
        s.kind = Solid::Box;
        s.half = Vector3::scale(size, scale) * 0.5f;
        s.collider = box;
    } else if (kind == 1) {
        auto* sphere = go->addComponent<SphereCollider>();
        float r = dice.range(0.05f, 1.5f);
        sphere->setRadius(r);
        sphere->setCenter(offset);
        t.setLocalScale(scale);
        s.kind = Solid::Sphere;
        s.radius = r * std::max(scale.x, std::max(scale.y, scale.z));
        s.collider = sphere;
    } else {
        auto* capsule = go->addComponent<CapsuleCollider>();
        float r = dice.range(0.05f, 1.0f), h = dice.range(0.1f, 5.0f);
        int axis = dice.pick(3);
        capsule->setRadius(r);
        capsule->setHeight(h);
        capsule->setDirection(axis);
        capsule->setCenter(offset);
        t.setLocalScale(scale);
        s.kind = Solid::Capsule;
        s.axis = axis;
        s.radius = r * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        s.halfSegment = std::max(0.0f, h * scale[axis] * 0.5f - s.radius);
        s.collider = capsule;
    }
    s.center = t.position() + t.rotation() * Vector3::scale(scale, offset);
    return s;
}

struct Outcome {
    Collider* collider = nullptr;
    float distance = 0.0f;
};

Outcome engineCast(PhysicsWorld& physics, Vector3 origin, Vector3 dir, float length) {
    RaycastHit hit;
    if (!physics.raycast(Ray(origin, dir), hit, length)) return {};
    return {hit.collider, hit.distance};
}

// A ray whose answer changes under a nudge far smaller than the tolerance grazes an edge or a silhouette,
// ends on a surface, or meets two surfaces at once: there either answer is right.
bool wellPosed(PhysicsWorld& physics, Vector3 origin, Vector3 dir, float length, const Outcome& base) {
    Vector3 u = Vector3::cross(dir, std::fabs(dir.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
    Vector3 v = Vector3::cross(dir, u);
    const float nudge = 2e-4f;
    Vector3 shifts[] = {u * nudge, u * -nudge, v * nudge, v * -nudge, Vector3::zero(), Vector3::zero()};
    float lengths[] = {length, length, length, length, length + 2e-3f, length - 2e-3f};
    for (int i = 0; i < 6; ++i) {
        Outcome o = engineCast(physics, origin + shifts[i], dir, lengths[i]);
        if (o.collider != base.collider) return false;
        if (o.collider && std::fabs(o.distance - base.distance) > 1e-2f) return false;
    }
    return true;
}

} // namespace

TEST(BulletDifferential, RandomRaysAgreeOnHitColliderAndDistance) {
    Dice dice(20240611);
    int compared = 0, hits = 0, illPosed = 0;
    for (int scene = 0; scene < 24; ++scene) {
        World world;
        PhysicsWorld& physics = world.system<PhysicsWorld>();
        ReferenceWorld reference;
        std::vector<Solid> solids;
        int count = 10 + dice.pick(40);
        for (int i = 0; i < count; ++i) {
            solids.push_back(randomCollider(world, dice));
            reference.add(solids.back(), i);
        }
        reference.update();
        physics.syncTransforms();
        for (int r = 0; r < 400; ++r) {
            Vector3 origin = dice.inCube(12.0f);
            // Half the rays aim near some solid, so hits, grazes and near misses are all common.
            Vector3 dir = dice.direction();
            if (dice.pick(2) == 0) {
                const Solid& target =
                    solids[static_cast<std::size_t>(dice.pick(static_cast<int>(solids.size())))];
                Vector3 aim = target.center + dice.inCube(1.5f) - origin;
                if (aim.magnitude() > 1e-3f) dir = aim.normalized();
            }
            float length = dice.range(1.0f, 30.0f);
            std::vector<bool> inside(solids.size());
            bool ambiguousStart = false;
            for (std::size_t i = 0; i < solids.size(); ++i) {
                float c = solids[i].clearance(origin);
                inside[i] = c < 0.0f;
                ambiguousStart |= std::fabs(c) < 1e-3f;
            }
            if (ambiguousStart) continue;
            Outcome mine = engineCast(physics, origin, dir, length);
            if (!wellPosed(physics, origin, dir, length, mine)) {
                ++illPosed;
                continue;
            }
            float theirDistance = 0.0f;
            int theirs = reference.raycast(origin, dir, length, inside, theirDistance);
            Collider* expected = theirs >= 0 ? solids[static_cast<std::size_t>(theirs)].collider : nullptr;
            ++compared;
            hits += expected != nullptr;
            ASSERT_EQ(mine.collider, expected) << "scene " << scene << " ray " << r << " from " << origin
                                               << " along " << dir << " for " << length;
            if (expected) {
                ASSERT_NEAR(mine.distance, theirDistance, kDistanceTolerance)
                    << "scene " << scene << " ray " << r << " from " << origin << " along " << dir << " kind "
                    << solids[static_cast<std::size_t>(theirs)].kind;
            }
        }
    }
    RecordProperty("compared", compared);
    RecordProperty("hits", hits);
    RecordProperty("illPosed", illPosed);
    // The comparison must not have been emptied by the filters, and must have covered hits and misses.
    EXPECT_GT(compared, 8000);
    EXPECT_GT(hits, compared / 5);
    EXPECT_LT(hits, compared * 4 / 5);
    EXPECT_LT(illPosed, compared / 100);
}

TEST(BulletDifferential, RotationsMeanTheSameInBothWorlds) {
    Dice dice(7);
    for (int i = 0; i < 100; ++i) {
        Quaternion q = dice.rotation();
        btMatrix3x3 m(btQuaternion(q.x, q.y, q.z, q.w));
        for (int axis = 0; axis < 3; ++axis) {
            Vector3 e;
            e[axis] = 1.0f;
            Vector3 mine = q * e;
            btVector3 theirs = m * bt(e);
            EXPECT_NEAR(mine.x, theirs.x(), 1e-5);
            EXPECT_NEAR(mine.y, theirs.y(), 1e-5);
            EXPECT_NEAR(mine.z, theirs.z(), 1e-5);
        }
    }
}

TEST(BulletDifferential, OverlapQueriesAgreeOnEveryCollider) {
    Dice dice(99);
    int decided = 0, overlapping = 0;
    for (int scene = 0; scene < 12; ++scene) {
        World world;
        PhysicsWorld& physics = world.system<PhysicsWorld>();
        ReferenceWorld reference;
        std::vector<Solid> solids;
        int count = 10 + dice.pick(30);
        for (int i = 0; i < count; ++i) {
            solids.push_back(randomCollider(world, dice));
            reference.add(solids.back(), i);
        }
        physics.syncTransforms();
        for (int q = 0; q < 200; ++q) {
            Vector3 center = solids[static_cast<std::size_t>(dice.pick(count))].center + dice.inCube(2.5f);
            std::vector<Collider*> mine;
            std::unique_ptr<btConvexShape> shape;
            Quaternion rotation = Quaternion::identity();
            if (dice.pick(2) == 0) {
                float r = dice.range(0.05f, 2.0f);
                mine = physics.overlapSphere(center, r);
                shape = std::make_unique<btSphereShape>(r);
            } else {
                Vector3 half{dice.range(0.05f, 2.0f), dice.range(0.05f, 2.0f), dice.range(0.05f, 2.0f)};
                rotation = dice.rotation();
                mine = physics.overlapBox(center, half, rotation);
                shape = std::make_unique<btBoxShape>(bt(half));
                shape->setMargin(0);
            }
            btTransform pose(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), bt(center));
            for (int i = 0; i < count; ++i) {
                btVector3 n;
                btScalar d = shapeDistance(*shape, pose, reference.object(i), n);
                if (std::fabs(d) < 1e-3) continue; // touching: either answer is right
                bool expected = d < 0;
                bool found = std::find(mine.begin(), mine.end(),
                                       solids[static_cast<std::size_t>(i)].collider) != mine.end();
                ++decided;
                overlapping += expected;
                ASSERT_EQ(found, expected)
                    << "scene " << scene << " query " << q << " solid " << i << " kind "
                    << solids[static_cast<std::size_t>(i)].kind << " distance " << d;
            }
        }
    }
    // Both answers must have been exercised plenty.
    EXPECT_GT(overlapping, 1000);
    EXPECT_GT(decided - overlapping, 1000);
}
