#pragma once
// A body the physics step moves. The colliders on its object and on children without a body of their
// own make up its shape; its mass spreads evenly through their volume. A dynamic body falls, collides,
// bounces and slides, and sleeps once it has been still for a moment; a kinematic body goes where code
// puts its transform and pushes dynamic bodies out of the way. Forces and velocity changes added between
// steps act at the next step.
#include "engine/core/Quaternion.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

namespace physics {
class Scene;
}

class Rigidbody : public Component {
public:
    static void reflect(TypeBuilder<Rigidbody>& t);

    float mass() const { return mass_; }
    void setMass(float mass);
    // Linear and angular damping, per second.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // Turning kinematic stops the body where it is; turning dynamic again starts it from rest.
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    // Keeps the body from turning under contacts and torques.
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    // Radians per second. A cap keeps a hard knock from spinning a small item through a wall in one step.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float limit);

    // Metres per second; radians per second about world axes.
    Vector3 velocity() const { return velocity_; }
    void setVelocity(Vector3 velocity);
    Vector3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(Vector3 velocity);
    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    bool isSleeping() const { return sleeping_; }
    void sleep();
    void wakeUp();

    // The pose of the body's transform.
    Vector3 position() const;
    Quaternion rotation() const;
    // Where a kinematic body should be at the next step (it moves there with the matching velocity, so
    // what it hits is pushed along); a dynamic body is placed there at once.
    void movePosition(Vector3 position);
    void moveRotation(Quaternion rotation);
    Vector3 worldCenterOfMass() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class physics::Scene;
    void changed();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    float maxAngularVelocity_ = 7.0f;
    bool sleeping_ = false;
    Vector3 velocity_;
    Vector3 angularVelocity_;
    // Gathered between steps.
    Vector3 force_, torque_;
    Vector3 velocityChange_, angularVelocityChange_, angularImpulse_;
    bool hasMoveTarget_ = false;
    bool hasRotationTarget_ = false;
    Vector3 moveTarget_;
    Quaternion rotationTarget_;
    physics::Scene* scene_ = nullptr;
    int body_ = -1;
};

} // namespace engine
