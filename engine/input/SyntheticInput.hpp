#pragma once
// Gestures for tests and the scenario runner, fed through the same InputSystem path as real devices.
// The stepped gestures run frames at the given frame step: a tap is a down, one frame, an up, one frame.
#include "engine/core/Vector.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/Key.hpp"

namespace engine {

class World;

class SyntheticInput {
public:
    explicit SyntheticInput(World& world, float frameStep = 1.0f / 60.0f);

    // A pointer id no finger or other synthetic pointer of this driver uses.
    int newPointer() { return nextPointer_++; }

    // --- queued, take effect in the next frame ---
    void down(int pointerId, Vector2 position) {
        input_.pointerDown(pointerId, position, PointerSource::Synthetic);
    }
    void move(int pointerId, Vector2 position) { input_.pointerMove(pointerId, position); }
    void up(int pointerId, Vector2 position) { input_.pointerUp(pointerId, position); }

    // --- stepped ---
    void frames(int count);
    void tap(Vector2 position);
    // Down at `from`, then `moveFrames` frames each moving an equal step towards `to`, then up at `to`.
    void drag(Vector2 from, Vector2 to, int moveFrames);
    // Down at `position`, held for `seconds`, then up.
    void hold(Vector2 position, float seconds);
    // Key down, one frame, key up, one frame.
    void pressKey(Key key);
    void back() { pressKey(Key::Escape); }
    // Key held for `seconds`, then released (one more frame).
    void holdKey(Key key, float seconds);

    float frameStep() const { return frameStep_; }

private:
    int framesFor(float seconds) const;

    World& world_;
    InputSystem& input_;
    float frameStep_;
    int nextPointer_ = PointerIds::firstSynthetic;
};

} // namespace engine
