#pragma once
// Interface gestures by target rather than by position, for tests and the scenario runner: tap an
// element where it was last drawn, push the joystick to a value, drag a look surface by some pixels.
// Everything goes through the real pointer path (SyntheticInput), so what a test proves a finger does.
#include <optional>

#include "engine/core/Vector.hpp"
#include "engine/input/SyntheticInput.hpp"

namespace engine {

class Camera;
class DragSurface;
class GameObject;
class Joystick;
class World;

class UiDriver {
public:
    explicit UiDriver(World& world, float frameStep = 1.0f / 60.0f);

    SyntheticInput& input() { return input_; }

    // The centre of an interface element as last laid out, or of a world object through the camera
    // (the one that shows it when none is given); nothing when it is not on screen.
    std::optional<Vector2> screenPointOf(GameObject& object, const Camera* camera = nullptr);
    std::optional<Vector2> screenPointOf(Vector3 world, const Camera& camera);
    // The camera a finger touching this world point reaches it through: the highest-depth enabled camera
    // whose culling mask holds `layer`, that has the point on screen and that the world pointer picks
    // there (a close-up camera over the player's, say). Null when no camera shows it.
    Camera* cameraShowing(Vector3 world, int layer);
    // Taps the element's centre; false (and nothing happens) when it is not on screen.
    bool tap(GameObject& object, const Camera* camera = nullptr);
    // Presses the joystick's middle, moves to `value` (each axis -1..1) and holds for `seconds`, then lifts.
    bool moveJoystick(Joystick& joystick, Vector2 value, float seconds);
    // Presses a look surface's middle and drags it by `delta` pixels over `frames` frames, then lifts.
    bool dragSurface(DragSurface& surface, Vector2 delta, int frames);

private:
    World& world_;
    SyntheticInput input_;
};

} // namespace engine
