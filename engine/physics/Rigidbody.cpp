/*
 * Keeps one body's motion settings, velocities and pending forces, and tells the physics scene
 * when they change. Forces and torques only add to accumulators here; nothing moves until a step.
 * A kinematic body refuses velocities and forces and takes move targets instead. While scene_ is
 * null the setters still store their values, and sleep and wakeUp just flip a flag.
 */
#include "engine/physics/Rigidbody.hpp"

#include "engine/data/Reflection.hpp"
#include "engine/physics/Scene.hpp"
#include "engine/scene/World.hpp"

namespace engine {

// Properties go through the public setters, so loaded values get the same clamping as values set
// by code: a mass of 0 in a scene file becomes 1e-6.
void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.base<Component>();
    t.property<float>(
        "mass", [](const Rigidbody& r) { return r.mass(); }, [](Rigidbody& r, float v) { r.setMass(v); });
    t.property<float>(
        "drag", [](const Rigidbody& r) { return r.drag(); }, [](Rigidbody& r, float v) { r.setDrag(v); });
    t.property<float>(
        "angularDrag", [](const Rigidbody& r) { return r.angularDrag(); },
        [](Rigidbody& r, float v) { r.setAngularDrag(v); });
    t.property<bool>(
        "useGravity", [](const Rigidbody& r) { return r.useGravity(); },
        [](Rigidbody& r, bool v) { r.setUseGravity(v); });
    t.property<bool>(
        "isKinematic", [](const Rigidbody& r) { return r.isKinematic(); },
        [](Rigidbody& r, bool v) { r.setIsKinematic(v); });
    t.property<bool>(
        "freezeRotation", [](const Rigidbody& r) { return r.freezeRotation(); },
        [](Rigidbody& r, bool v) { r.setFreezeRotation(v); });
    t.property<float>(
        "maxAngularVelocity", [](const Rigidbody& r) { return r.maxAngularVelocity(); },
        [](Rigidbody& r, float v) { r.setMaxAngularVelocity(v); });
}

void Rigidbody::onEnable() {
    world().system<PhysicsWorld>().scene().addBody(*this);
}

void Rigidbody::onDisable() {
    if (scene_) scene_->removeBody(*this);
}

// Used by setters that alter how the body responds to forces or turning, namely mass and frozen
// rotation; the others only wake it.
void Rigidbody::changed() {
    if (scene_) scene_->bodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
    // The floor keeps the division by mass_ in addForce defined. Written this way round, the test
    // also turns NaN into the floor.
    mass_ = mass > 1e-6f ? mass : 1e-6f;
    changed();
}

void Rigidbody::setDrag(float drag) {
    drag_ = drag > 0.0f ? drag : 0.0f;
    wakeUp();
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = drag > 0.0f ? drag : 0.0f;
    wakeUp();
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    wakeUp();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    // Setting the same value again must not stop a moving body, since everything below discards
    // its motion and pending forces.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    velocity_ = angularVelocity_ = Vector3::zero();
    force_ = torque_ = velocityChange_ = angularVelocityChange_ = angularImpulse_ = Vector3::zero();
    sleeping_ = false;
    wakeUp();
}

void Rigidbody::setFreezeRotation(bool freeze) {
    if (freeze == freezeRotation_) return;
    freezeRotation_ = freeze;
    // Later setAngularVelocity and addTorque calls are refused while frozen, so this is the one
    // place that has to stop existing spin.
    if (freeze) angularVelocity_ = Vector3::zero();
    changed();
}

void Rigidbody::setMaxAngularVelocity(float limit) {
    maxAngularVelocity_ = limit > 0.0f ? limit : 0.0f;
}

void Rigidbody::setVelocity(Vector3 velocity) {
    if (isKinematic_) return;
    velocity_ = velocity;
    wakeUp();
}

void Rigidbody::setAngularVelocity(Vector3 velocity) {
    if (isKinematic_ || freezeRotation_) return;
    angularVelocity_ = velocity;
    wakeUp();
}

// With mass 2 and an argument of 10, Force adds 10 to force_, Acceleration adds 20, Impulse adds 5
// to velocityChange_ and VelocityChange adds 10. Calls add up, and the mass used is the one at the
// time of the call.
void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
    case ForceMode::Force:
        force_ += force;
        break;
    case ForceMode::Acceleration:
        force_ += force * mass_;
        break;
    case ForceMode::Impulse:
        velocityChange_ += force / mass_;
        break;
    case ForceMode::VelocityChange:
        velocityChange_ += force;
        break;
    }
    wakeUp();
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic_ || freezeRotation_) return;
    float dt = world().time().fixedDeltaTime;
    switch (mode) {
    case ForceMode::Force:
        torque_ += torque;
        break;
    case ForceMode::Impulse:
        // Kept apart from angularVelocityChange_ because turning it into a spin needs the body's
        // inertia, which is not used here.
        angularImpulse_ += torque;
        break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange:
        // Both ignore the body's inertia: an angular acceleration over one step, or a change at once.
        angularVelocityChange_ += mode == ForceMode::Acceleration ? torque * dt : torque;
        break;
    }
    wakeUp();
}

void Rigidbody::sleep() {
    if (scene_)
        scene_->putToSleep(*this);
    else
        sleeping_ = true;
}

void Rigidbody::wakeUp() {
    if (scene_)
        scene_->wake(*this);
    else
        sleeping_ = false;
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

// A kinematic body only records the target, so position() is unchanged on return and the last of
// several calls wins. Any other body is placed there at once.
void Rigidbody::movePosition(Vector3 position) {
    if (isKinematic_) {
        moveTarget_ = position;
        hasMoveTarget_ = true;
        return;
    }
    transform().setPosition(position);
    wakeUp();
}

void Rigidbody::moveRotation(Quaternion rotation) {
    if (isKinematic_) {
        rotationTarget_ = rotation;
        // Has its own flag, so a kinematic body can be given a rotation without a position, or the
        // reverse.
        hasRotationTarget_ = true;
        return;
    }
    transform().setRotation(rotation);
    wakeUp();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (scene_) return scene_->worldCenterOfMass(*this);
    // Without a scene the transform's position stands in for the centre of mass.
    return position();
}

} // namespace engine
