/*
 * Turns each collider's local dimensions into a world-space shape and tells the physics scene when
 * those dimensions change. A changed setting passes through a setter that brings shape sizes into
 * range, returns early on an equal value, and otherwise stores it and calls changed(). Questions
 * put to one collider (bounds, raycast, closestPoint) read the transform's pose and build the
 * shape anew through the virtual worldShape, so they need no scene. The pointer scene_ is tested
 * here but not assigned: null means the collider is in no scene.
 */
#include "engine/physics/Collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflection.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/Scene.hpp"
#include "engine/scene/World.hpp"

namespace engine {

using physics::Pose;
using physics::WorldShape;

namespace {
Vector3 absolute(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
// Comparing with v > 0 turns a NaN into 0 as well as a negative, because the comparison is false
// for both.
float nonNegative(float v) {
    return v > 0.0f ? v : 0.0f;
}
} // namespace

// The members are registered directly, with no setter between, so nothing here clamps a value or
// notifies a collider. A collider takes a new material through setMaterial.
void PhysicsMaterial::reflect(TypeBuilder<PhysicsMaterial>& t) {
    t.field("dynamicFriction", &PhysicsMaterial::dynamicFriction);
    t.field("staticFriction", &PhysicsMaterial::staticFriction);
    t.field("bounciness", &PhysicsMaterial::bounciness);
}

// --- Collider ---

void Collider::reflect(TypeBuilder<Collider>& t) {
    t.base<Component>();
    // Going through the setter means a reflected write reaches changed() just as a call from code
    // does.
    t.property<Vector3>(
        "center", [](const Collider& c) { return c.center(); },
        [](Collider& c, Vector3 v) { c.setCenter(v); });
    t.property<bool>(
        "isTrigger", [](const Collider& c) { return c.isTrigger(); },
        [](Collider& c, bool v) { c.setIsTrigger(v); });
    t.property<PhysicsMaterial>(
        "material", [](const Collider& c) { return c.material(); },
        [](Collider& c, PhysicsMaterial m) { c.setMaterial(m); });
}

void Collider::setCenter(Vector3 center) {
    // An equal value stops here, so writing the same centre every frame does not keep notifying
    // the scene.
    if (center == center_) return;
    center_ = center;
    changed();
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    changed();
}

void Collider::setMaterial(const PhysicsMaterial& material) {
    if (material == material_) return;
    material_ = material;
    changed();
}

// Outside a scene there is no one to tell, and nothing is lost: worldShape reads the fields afresh
// on each call.
void Collider::changed() {
    if (scene_) scene_->colliderChanged(*this);
}

void Collider::onEnable() {
    world().system<PhysicsWorld>().scene().addCollider(*this);
}

void Collider::onDisable() {
    if (scene_) scene_->removeCollider(*this);
}

// In a scene the answer is the scene's own record, which reparenting alone does not update.
// Outside one, the hierarchy is searched at the time of the call.
Rigidbody* Collider::attachedRigidbody() const {
    if (scene_) return scene_->bodyOf(*this);
    return getComponentInParent<Rigidbody>();
}

WorldShape Collider::currentWorldShape() const {
    return worldShape(physics::readPose(transform()));
}

physics::Aabb Collider::bounds() const {
    return currentWorldShape().bounds();
}

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    // With a unit direction, t is a world distance comparable to maxDistance: direction (0, 0, 2)
    // from the origin to a surface at z = 5 gives 5, not 2.5. A zero direction is a miss, and a
    // miss leaves hit untouched.
    Vector3 dir = ray.direction.normalized();
    if (dir == Vector3::zero()) return false;
    float t;
    Vector3 n;
    if (!physics::raycastShape(currentWorldShape(), ray.origin, dir, maxDistance, t, n)) return false;
    hit = RaycastHit{};
    hit.point = ray.origin + dir * t;
    hit.normal = n;
    hit.distance = t;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = attachedRigidbody();
    // With a body attached, the hit names the body's transform, which may be a parent of the
    // collider's own.
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &transform();
    return true;
}

Vector3 Collider::closestPoint(Vector3 position) const {
    return physics::closestPoint(currentWorldShape(), position);
}

// --- BoxCollider ---

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    t.base<Collider>();
    t.property<Vector3>(
        "size", [](const BoxCollider& c) { return c.size(); },
        [](BoxCollider& c, Vector3 v) { c.setSize(v); });
}

void BoxCollider::setSize(Vector3 size) {
    // The sign goes before the comparison, so setting -2 over a stored 2 counts as no change.
    size = absolute(size);
    if (size == size_) return;
    size_ = size;
    changed();
}

// The scale's signs are dropped so a mirrored transform still gives positive half extents: size 1
// at scale -2 gives a half extent of 1.
WorldShape BoxCollider::worldShape(const Pose& pose) const {
    return WorldShape::box(pose.transformPoint(center()), physics::Mat3::fromRotation(pose.rotation),
                           Vector3::scale(absolute(pose.scale), size_) * 0.5f);
}

// --- SphereCollider ---

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    t.base<Collider>();
    t.property<float>(
        "radius", [](const SphereCollider& c) { return c.radius(); },
        [](SphereCollider& c, float v) { c.setRadius(v); });
}

void SphereCollider::setRadius(float radius) {
    radius = nonNegative(radius);
    if (radius == radius_) return;
    radius_ = radius;
    changed();
}

WorldShape SphereCollider::worldShape(const Pose& pose) const {
    // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1,
    // 3, 2) becomes 1.5.
    Vector3 s = absolute(pose.scale);
    return WorldShape::sphere(pose.transformPoint(center()), radius_ * std::max(s.x, std::max(s.y, s.z)));
}

// --- CapsuleCollider ---

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    t.base<Collider>();
    t.property<float>(
        "radius", [](const CapsuleCollider& c) { return c.radius(); },
        [](CapsuleCollider& c, float v) { c.setRadius(v); });
    t.property<float>(
        "height", [](const CapsuleCollider& c) { return c.height(); },
        [](CapsuleCollider& c, float v) { c.setHeight(v); });
    t.property<int>(
        "direction", [](const CapsuleCollider& c) { return c.direction(); },
        [](CapsuleCollider& c, int v) { c.setDirection(v); });
}

void CapsuleCollider::setRadius(float radius) {
    radius = nonNegative(radius);
    if (radius == radius_) return;
    radius_ = radius;
    changed();
}

void CapsuleCollider::setHeight(float height) {
    height = nonNegative(height);
    if (height == height_) return;
    height_ = height;
    changed();
}

void CapsuleCollider::setDirection(int axis) {
    // Clamping keeps the axis a valid index for worldShape: 5 becomes 2 and -1 becomes 0.
    axis = Mathf::clamp(axis, 0, 2);
    if (axis == direction_) return;
    direction_ = axis;
    changed();
}

WorldShape CapsuleCollider::worldShape(const Pose& pose) const {
    Vector3 s = absolute(pose.scale);
    // a is the capsule's long axis, b and c the two across it; direction 1 gives 1, 2 and 0.
    // Length scales with a, the radius with the larger of b and c.
    int a = direction_, b = (direction_ + 1) % 3, c = (direction_ + 2) % 3;
    float radius = radius_ * std::max(s[b], s[c]);
    // The segment joins the centres of the caps, so the radius comes off half the height: height 2
    // and radius 0.5 leave 0.5. At scale (3, 1, 1) the radius is 1.5 and 1 - 1.5 clamps to 0,
    // leaving a sphere taller than the scaled height.
    float halfSegment = std::max(0.0f, height_ * s[a] * 0.5f - radius);
    Vector3 localAxis;
    localAxis[a] = 1.0f;
    Vector3 axis = pose.rotation * localAxis;
    Vector3 mid = pose.transformPoint(center());
    return WorldShape::capsule(mid - axis * halfSegment, mid + axis * halfSegment, radius);
}

} // namespace engine
