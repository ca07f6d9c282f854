#pragma once
// Pointer down, drag and up on world colliders (puzzle pieces). The pointer casts through the
// highest-depth enabled camera whose viewport holds it; what the ray strikes is decided by a resolver
// the physics module or the game installs, so input does not depend on physics. The struck object's
// components get onMouseDown, then onMouseDrag whenever the pointer moves, and onMouseUp when it lifts,
// wherever it is by then: the object keeps the pointer until release.
#include <functional>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Ray.hpp"
#include "engine/core/Vector.hpp"

namespace engine {

class Camera;
class Component;
class GameObject;
class InputSystem;
class World;

struct WorldPointerQuery {
    Ray ray;
    float maxDistance = 0.0f; // from the near plane to the far plane of the camera
    LayerMask mask;           // the camera's culling mask
    const Camera* camera = nullptr;
    Vector2 screenPosition;
};

// Returns the object whose collider the ray strikes first, or null.
using WorldPointerResolver = std::function<GameObject*(const WorldPointerQuery&)>;

class WorldPointer {
public:
    // Process-wide; reset to none by Statics::resetAll.
    static void setResolver(WorldPointerResolver resolver);
    static bool hasResolver();
    static GameObject* resolve(const WorldPointerQuery& query);
    // The highest-depth enabled camera of the World whose viewport contains the point, or null.
    static Camera* cameraAt(const World& world, Vector2 screenPosition);
};

class WorldPointerRouter {
public:
    WorldPointerRouter(World& world, InputSystem& input) : world_(world), input_(input) {}

    // True when a collider took the pointer.
    bool press(int pointerId, Vector2 position);
    void drag(int pointerId, Vector2 position);
    void release(int pointerId, Vector2 position);
    // Ends a capture without onMouseUp (the platform took the pointer away).
    void cancel(int pointerId);
    bool isCaptured(int pointerId) const;
    GameObject* capturedObject(int pointerId) const;

private:
    struct Capture {
        int pointerId;
        Ref<GameObject> target;
    };
    void send(GameObject& target, Vector2 position, void (*call)(Component&));
    Capture* find(int pointerId);

    World& world_;
    InputSystem& input_;
    std::vector<Capture> captures_;
};

} // namespace engine
