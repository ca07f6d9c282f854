#pragma once
// The matrices and viewport the renderer uses for a Camera; they agree with Camera's own
// worldToScreenPoint and screenPointToRay.
#include "engine/render/Frustum.hpp"
#include "engine/render/Matrix4.hpp"

namespace engine {

class Camera;

struct CameraMatrices {
    Matrix4 view;
    Matrix4 projection;
    Matrix4 viewProjection;
    int viewport[4] = {0, 0, 0, 0}; // pixels: x, y from the bottom left, width, height
    Vector3 eye;
};

// For a camera drawing into a target of the given size (the screen, or its render texture).
CameraMatrices cameraMatrices(const Camera& camera, int targetWidth, int targetHeight);
Matrix4 projectionMatrix(const Camera& camera, float aspect);
Matrix4 viewMatrix(const Camera& camera);

// The view of an eye reflected in a plane (normal unit length, dot(n, p) + d = 0 on the plane).
Matrix4 reflectedView(const Matrix4& view, const Plane& mirror);

} // namespace engine
