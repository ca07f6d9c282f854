/*
 * Plays gestures by queueing events on the World's InputSystem and then stepping the World, so
 * they pass through a normal input phase. The stepped gestures run at least one frame between a
 * press and its release and one more after it, so the release has been processed on return.
 */
#include "engine/input/SyntheticInput.hpp"

#include <cmath>

#include "engine/scene/World.hpp"

namespace engine {

SyntheticInput::SyntheticInput(World& world, float frameStep)
    : world_(world), input_(world.system<InputSystem>()),
      frameStep_(frameStep > 0.0f ? frameStep : 1.0f / 60.0f) {}

void SyntheticInput::frames(int count) {
    world_.stepFrames(count, frameStep_);
}

int SyntheticInput::framesFor(float seconds) const {
    // Rounds to the nearest frame: 0.5 seconds at 1/60 gives 30. The minimum of one keeps a press
    // and its release in separate frames even for a zero duration.
    return std::max(1, static_cast<int>(std::lround(seconds / frameStep_)));
}

void SyntheticInput::tap(Vector2 position) {
    int id = newPointer();
    down(id, position);
    frames(1);
    up(id, position);
    frames(1);
}

void SyntheticInput::drag(Vector2 from, Vector2 to, int moveFrames) {
    int id = newPointer();
    down(id, from);
    frames(1);
    int steps = std::max(1, moveFrames);
    for (int i = 1; i <= steps; ++i) {
        // From (0, 0) to (100, 0) in 4 steps, x goes through 25, 50, 75 and 100.
        move(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        frames(1);
    }
    up(id, to);
    frames(1);
}

void SyntheticInput::hold(Vector2 position, float seconds) {
    int id = newPointer();
    down(id, position);
    frames(framesFor(seconds));
    up(id, position);
    frames(1);
}

void SyntheticInput::pressKey(Key key) {
    input_.pressKey(key);
    frames(1);
    input_.releaseKey(key);
    frames(1);
}

void SyntheticInput::holdKey(Key key, float seconds) {
    input_.pressKey(key);
    frames(framesFor(seconds));
    input_.releaseKey(key);
    frames(1);
}

} // namespace engine
