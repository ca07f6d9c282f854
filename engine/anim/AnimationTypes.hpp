#pragma once

namespace engine {

// Registers the animator and the interface tween components for scene files. Idempotent.
void registerAnimationTypes();

} // namespace engine
