#pragma once
// Colliders: the shapes physics sees. A collider takes its pose from its transform (its centre and size
// are in local space and follow the transform's scale) and its layer from its object. One with no enabled
// Rigidbody on its object or a parent is static. Colliders join the object's World's PhysicsWorld while
// enabled and active; property changes take effect at the next query or step. Which body a collider moves
// with is settled when the collider or a body in its parents is enabled or disabled, not on reparenting.
#include "engine/core/Ray.hpp"
#include "engine/physics/Geometry.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

class PhysicsWorld;
template <typename T> class TypeBuilder;

namespace physics {
struct Pose;
class Scene;
} // namespace physics

// Surface response; two touching colliders use the average of theirs.
struct PhysicsMaterial {
    float dynamicFriction = 0.6f; // while sliding
    float staticFriction = 0.6f;  // while (nearly) still
    float bounciness = 0.0f;      // 0 stops dead, 1 bounces back at full speed
    static void reflect(TypeBuilder<PhysicsMaterial>& t);
    bool operator==(const PhysicsMaterial&) const = default;
};

class Collider : public Component {
public:
    static void reflect(TypeBuilder<Collider>& t);

    Vector3 center() const { return center_; }
    void setCenter(Vector3 center);
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    const PhysicsMaterial& material() const { return material_; }
    void setMaterial(const PhysicsMaterial& material);

    // The body this collider moves with: the nearest enabled Rigidbody on its object or a parent.
    Rigidbody* attachedRigidbody() const;
    // The world-space box around the collider at its transform's current pose.
    physics::Aabb bounds() const;
    // This collider alone, trigger or not, at its transform's current pose.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The point of the collider nearest to a position (the position itself when inside).
    Vector3 closestPoint(Vector3 position) const;

    void onEnable() override;
    void onDisable() override;

    // The shape placed at a pose of its transform.
    virtual physics::WorldShape worldShape(const physics::Pose& pose) const = 0;
    physics::WorldShape currentWorldShape() const;

protected:
    // Tells the physics world the shape's parameters changed.
    void changed();
    physics::Scene* physicsScene() const { return scene_; }

private:
    friend class physics::Scene;
    Vector3 center_;
    bool isTrigger_ = false;
    PhysicsMaterial material_;
    physics::Scene* scene_ = nullptr;
    int proxy_ = -1;
};

class BoxCollider : public Collider {
public:
    static void reflect(TypeBuilder<BoxCollider>& t);
    Vector3 size() const { return size_; }
    void setSize(Vector3 size);
    physics::WorldShape worldShape(const physics::Pose& pose) const override;

private:
    Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    static void reflect(TypeBuilder<SphereCollider>& t);
    float radius() const { return radius_; }
    void setRadius(float radius);
    physics::WorldShape worldShape(const physics::Pose& pose) const override;

private:
    float radius_ = 0.5f;
};

// A capsule along one local axis: 0 = X, 1 = Y, 2 = Z. Height is end to end, caps included.
class CapsuleCollider : public Collider {
public:
    static void reflect(TypeBuilder<CapsuleCollider>& t);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);
    physics::WorldShape worldShape(const physics::Pose& pose) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace engine
