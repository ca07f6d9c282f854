#include "game/player/PlayerMovement.hpp"

#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/audio/AudioManager.hpp"

void PlayerMovement::reflect(engine::TypeBuilder<PlayerMovement>& t) {
    t.base<engine::Component>();
    t.field("controller", &PlayerMovement::controller);
    t.field("speed", &PlayerMovement::speed);
    t.field("gravity", &PlayerMovement::gravity);
    t.field("jumpHeight", &PlayerMovement::jumpHeight);
    t.field("joystick", &PlayerMovement::joystick);
    t.field("animator", &PlayerMovement::animator);
}

void PlayerMovement::update() {
    float h = joystick ? joystick->horizontal() : 0.0f;
    float v = joystick ? joystick->vertical() : 0.0f;
    BobbingEffect();
    move = transform().right() * h + transform().forward() * v;
    float dt = engine::Time::deltaTime();
    if (!controller) return;
    controller->move(move * speed * dt);
    // No ground test: the fall keeps growing and the floor's collision holds the body up, frame by frame.
    velocity.y += gravity * dt;
    controller->move(velocity * dt);
}

bool PlayerMovement::IsMoving(float h, float v) const {
    return v > WalkThreshold || v < -WalkThreshold || h > WalkThreshold || h < -WalkThreshold;
}

void PlayerMovement::BobbingEffect() {
    float h = joystick ? joystick->horizontal() : 0.0f;
    float v = joystick ? joystick->vertical() : 0.0f;
    bool moving = IsMoving(h, v);
    // Every frame: the footsteps restart as soon as they end while walking, and stop when standing.
    if (AudioManager::instance) AudioManager::instance->Play(WalkingSound, !moving);
    if (animator) animator->setInteger("walk", moving ? 1 : 0);
}
