#pragma once
// A view into the scene: projection, depth order, viewport and culling mask. Screen space is pixels with
// the origin at the bottom left and y up; the camera looks along its transform's +Z.
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/Ray.hpp"
#include "engine/core/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/World.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class Camera : public Component {
public:
    static void reflect(TypeBuilder<Camera>& t);

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view height, world units
    float depth = 0.0f;            // higher draws later, on top
    LayerMask cullingMask;
    Vector4 rect{0, 0, 1, 1}; // normalised viewport: x, y, width, height
    Color backgroundColor{0, 0, 0, 1};

    // The first enabled camera tagged "MainCamera" in creation order, or null.
    static Camera* main();
    // Enabled cameras, lowest depth first.
    static std::vector<Camera*> allCameras();

    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;

    // z of the result is the distance along the view axis.
    Vector3 worldToScreenPoint(Vector3 world) const;
    // z of the argument is the distance along the view axis.
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 worldToViewportPoint(Vector3 world) const;
    Vector3 viewportToWorldPoint(Vector3 viewport) const;
    // A ray from the near plane through the screen point.
    Ray screenPointToRay(Vector2 screen) const;
    Ray viewportPointToRay(Vector2 viewport) const;
    // True when the screen point falls inside this camera's viewport.
    bool containsScreenPoint(Vector2 screen) const;

    void onEnable() override;
    void onDisable() override;

private:
    Vector3 viewportToView(Vector3 viewport) const;
};

// The enabled cameras of a World in creation order, kept as cameras enable and disable, so finding the
// main camera looks at a handful of cameras instead of every object.
class CameraRegistry : public WorldSystem {
public:
    using WorldSystem::WorldSystem;

    void add(Camera& camera);
    void remove(Camera& camera);
    const std::vector<Camera*>& enabled() const { return enabled_; }

private:
    std::vector<Camera*> enabled_;
};

} // namespace engine
