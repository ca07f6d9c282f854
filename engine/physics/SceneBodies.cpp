// Bodies between the physics and their transforms: mass properties, kinematic motion read from code,
// teleports, and writing the simulated pose back.
#include <cmath>

#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/Scene.hpp"
#include "engine/scene/World.hpp"

namespace engine::physics {

namespace {

// Inertia about the shape's own centre, along world axes. A box of mass 3 with half extents 1, 2,
// 3 gets 3 / 3 * (4 + 9) = 13 about its first axis.
Mat3 shapeInertia(const WorldShape& s, float mass) {
    switch (s.type) {
    case ShapeType::Box: {
        Vector3 h = s.half;
        float ix = mass / 3.0f * (h.y * h.y + h.z * h.z);
        float iy = mass / 3.0f * (h.x * h.x + h.z * h.z);
        float iz = mass / 3.0f * (h.x * h.x + h.y * h.y);
        return Mat3::outer(s.axes.c0, s.axes.c0) * ix + Mat3::outer(s.axes.c1, s.axes.c1) * iy +
               Mat3::outer(s.axes.c2, s.axes.c2) * iz;
    }
    case ShapeType::Sphere:
        return Mat3::identity() * (0.4f * mass * s.radius * s.radius);
    case ShapeType::Capsule: {
        float r = s.radius, len = 2.0f * s.halfLength;
        float cylinder = Mathf::PI * r * r * len, caps = 4.0f / 3.0f * Mathf::PI * r * r * r;
        // Shares the mass by volume between the cylinder and the two half-sphere caps. With radius
        // 1 and len 2 the cylinder takes 0.6 of it.
        float mc = mass * cylinder / (cylinder + caps), ms = mass - mc;
        float along = mc * r * r * 0.5f + ms * 0.4f * r * r;
        float across = mc * (len * len / 12.0f + r * r / 4.0f) +
                       ms * (0.4f * r * r + len * len / 4.0f + 0.375f * r * len);
        // Starts with the same value in all directions, then corrects the one along the capsule's
        // axis.
        return Mat3::identity() * across + Mat3::outer(s.axis, s.axis) * (along - across);
    }
    }
    return Mat3::identity();
}

// Inertia of a point mass at offset d about the origin.
Mat3 offsetInertia(float mass, Vector3 d) {
    // The parallel-axis term: mass 2 at (3, 0, 0) gives 0 about x and 18 about y and z.
    return (Mat3::identity() * d.sqrMagnitude() - Mat3::outer(d, d)) * mass;
}

Vector3 angularVelocityBetween(Quaternion from, Quaternion to, float dt) {
    Quaternion dq = to * from.inverse();
    // A quaternion and its negative are the same rotation; a positive w picks the shorter way, so
    // a turn of 350 degrees reads as 10 the other way.
    if (dq.w < 0.0f) dq = {-dq.x, -dq.y, -dq.z, -dq.w};
    Vector3 axis{dq.x, dq.y, dq.z};
    float s = axis.magnitude();
    // Too small a turn has no usable axis, and dividing by s would blow up.
    if (s < 1e-7f) return Vector3::zero();
    float angle = 2.0f * std::atan2(s, dq.w);
    return axis / s * (angle / dt);
}

} // namespace

// Works in world space from the cached shapes, first the centre of mass, then the inertia about
// it. Volumes 1 and 3 at x = 0 and 4 with mass 8 give a centre at 3, density 2 and parts of 2 and
// 6.
void Scene::updateMassProperties(Body& b) {
    Rigidbody& rb = *b.rb;
    Pose pose = readPose(rb.transform());
    float volume = 0.0f;
    Vector3 weighted;
    for (int pid : b.proxies) {
        const Proxy& p = proxies_[static_cast<std::size_t>(pid)];
        if (p.trigger) continue;
        float v = p.shape.volume();
        volume += v;
        weighted += p.shape.center * v;
    }
    // The floor keeps the inverse mass finite.
    float mass = std::max(rb.mass_, 1e-6f);
    b.invMass = 1.0f / mass;
    Vector3 com = pose.position;
    // Stands in when no solid shape has volume: a solid sphere of radius 0.1.
    Mat3 inertia = Mat3::identity() * (0.4f * mass * 0.01f);
    b.minInnerRadius = kInfinity;
    if (volume > 1e-12f) {
        com = weighted / volume;
        inertia = Mat3::zero();
        float density = mass / volume;
        for (int pid : b.proxies) {
            const Proxy& p = proxies_[static_cast<std::size_t>(pid)];
            if (p.trigger) continue;
            float m = density * p.shape.volume();
            inertia = inertia + shapeInertia(p.shape, m) + offsetInertia(m, p.shape.center - com);
            b.minInnerRadius = std::min(b.minInnerRadius, p.shape.innerRadius());
        }
    }
    if (b.minInnerRadius == kInfinity) b.minInnerRadius = 0.05f;
    Mat3 R = Mat3::fromRotation(pose.rotation);
    b.comLocal = pose.rotation.inverse() * (com - pose.position);
    // Kept in the transform's frame, so a turn of the body needs only a new R, not another pass
    // over its shapes.
    b.inertiaLocal = R.transposed() * inertia * R;
    // A zero inverse means no torque can change the body's spin.
    b.invInertiaLocal = rb.freezeRotation_ ? Mat3::zero() : b.inertiaLocal.inverse();
    b.com = com;
    b.rotation = pose.rotation;
    b.invInertiaWorld = R * b.invInertiaLocal * R.transposed();
    b.massDirty = false;
}

void Scene::syncBodies(float dt) {
    for (Body& b : bodies_) {
        if (!b.live) continue;
        Rigidbody& rb = *b.rb;
        if (b.massDirty) updateMassProperties(b);
        Pose now = readPose(rb.transform());
        if (rb.isKinematic_) {
            // A kinematic body's velocity is whatever code moved it since the last step: 0.1 m in
            // 0.02 s is 5 m/s. dt must not be zero.
            b.kinematicVelocity = (now.position - b.written.position) / dt;
            b.kinematicAngularVelocity = angularVelocityBetween(b.written.rotation, now.rotation, dt);
            b.written = now;
            b.rotation = now.rotation;
            b.com = now.position + now.rotation * b.comLocal;
        } else if (!(now == b.written)) {
            // Moved by code: start from where it was put, with the velocity it had.
            b.written = now;
            b.rotation = now.rotation;
            b.com = now.position + now.rotation * b.comLocal;
            wakeBody(b);
        }
        Mat3 R = Mat3::fromRotation(b.rotation);
        b.invInertiaWorld = R * b.invInertiaLocal * R.transposed();
        b.touching = false;
    }
}

// Only sets transforms. It has to come before syncBodies, which turns the difference from
// b.written into a kinematic body's velocity.
void Scene::applyMoveTargets() {
    for (Body& b : bodies_) {
        if (!b.live) continue;
        Rigidbody& rb = *b.rb;
        if (rb.hasMoveTarget_) rb.transform().setPosition(rb.moveTarget_);
        if (rb.hasRotationTarget_) rb.transform().setRotation(rb.rotationTarget_);
        rb.hasMoveTarget_ = rb.hasRotationTarget_ = false;
    }
}

void Scene::writeBack(Body& b) {
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    // Undoes com = position + rotation * comLocal, since the solver moves the centre of mass and
    // not the transform's origin.
    t.setPosition(b.com - b.rotation * b.comLocal);
    t.setRotation(b.rotation);
    // Read back rather than assumed, because a trip through the parents' frames may round.
    // Otherwise syncBodies could take the difference for a move by code.
    b.written = readPose(t);
    for (int pid : b.proxies) {
        Proxy& p = proxies_[static_cast<std::size_t>(pid)];
        refreshProxy(pid, pid >= 0 && &p.collider->transform() == &t ? b.written
                                                                     : readPose(p.collider->transform()));
    }
}

// Clears the velocities, so a body that wakes starts from rest.
void Scene::sleepBody(Body& b) {
    Rigidbody& rb = *b.rb;
    rb.sleeping_ = true;
    rb.velocity_ = rb.angularVelocity_ = Vector3::zero();
    b.calmTime = 0.0f;
}

void Scene::wakeBody(Body& b) {
    b.rb->sleeping_ = false;
    // The stretch of stillness needed for sleep starts over.
    b.calmTime = 0.0f;
}

} // namespace engine::physics
