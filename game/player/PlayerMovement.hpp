#pragma once
// The walking body of the player: every frame it moves the character controller from the on-screen
// joystick, pulls it down by gravity, and drives the walking feedback (the "WalkingSound" footsteps and
// the animator's integer "walk", whose walking clip bobs the view).
//
// speed is in scene units per second at full deflection along one axis; the house is built in metres,
// so a speed of 3 walks at 3 m/s (the default of 15 suits a house built five times larger).
#include "engine/anim/Animator.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/Joystick.hpp"

class PlayerMovement : public engine::Component {
public:
    // A deflection must pass this on either axis (strictly) to count as walking.
    static constexpr float WalkThreshold = 0.2f;
    static constexpr const char* WalkingSound = "WalkingSound";

    engine::Ref<engine::CharacterController> controller;
    float speed = 15.0f;
    float gravity = -10.0f;
    // The player cannot jump; kept for scenes that set it.
    float jumpHeight = 2.0f;
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<engine::Animator> animator;

    void update() override;
    void BobbingEffect();

    // The last horizontal direction before speed and frame time, and the falling velocity.
    engine::Vector3 lastMove() const { return move; }
    engine::Vector3 fallVelocity() const { return velocity; }

    static void reflect(engine::TypeBuilder<PlayerMovement>& t);

private:
    bool IsMoving(float h, float v) const;

    engine::Vector3 move;
    engine::Vector3 velocity;
};
