#pragma once
// A walking capsule moved by code, not by the physics step. move(motion) collides and slides along static
// colliders, kinematic bodies and other controllers, climbs steps no higher than stepOffset, will not walk
// up slopes steeper than slopeLimit and slides down them instead; it pushes nothing and nothing pushes it.
// The capsule always stands upright in the world and keeps skinWidth away from what it touches (so it
// stands that far above the floor). As a collider it counts as a moving body for triggers and is seen by
// queries; it is never a trigger itself.
#include "engine/physics/Collider.hpp"

namespace engine {

class CharacterController : public Collider {
public:
    static void reflect(TypeBuilder<CharacterController>& t);

    float radius() const { return radius_; }
    void setRadius(float radius);
    // End to end, caps included; never less than twice the radius.
    float height() const { return height_; }
    void setHeight(float height);
    float skinWidth() const { return skinWidth_; }
    void setSkinWidth(float width);
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float offset);
    // Degrees from horizontal.
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees);
    // Moves shorter than this are ignored.
    float minMoveDistance() const { return minMoveDistance_; }
    void setMinMoveDistance(float distance);

    // Moves by motion (world space) now, and reports what was touched.
    CollisionFlags move(Vector3 motion);
    // Whether the last move touched ground below.
    bool isGrounded() const { return any(flags_ & CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // The last move's displacement over the frame's delta time.
    Vector3 velocity() const { return velocity_; }

    physics::WorldShape worldShape(const physics::Pose& pose) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float skinWidth_ = 0.08f;
    float stepOffset_ = 0.3f;
    float slopeLimit_ = 45.0f;
    float minMoveDistance_ = 0.001f;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_;
};

} // namespace engine
