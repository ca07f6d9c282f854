/*
 * Turns a camera's settings and transform into the matrices and pixel viewport for one target
 * size. cameraMatrices does the whole job, using viewMatrix and projectionMatrix for the parts,
 * while reflectedView alters a view matrix already made. Nothing is cached, so results must be
 * computed again after the camera or target changes.
 */
#include "engine/render/CameraRenderData.hpp"

#include <cmath>

#include "engine/scene/Camera.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

Matrix4 projectionMatrix(const Camera& camera, float aspect) {
    if (camera.orthographic)
        return Matrix4::orthographic(camera.orthographicSize * aspect, camera.orthographicSize, camera.nearClipPlane,
                                     camera.farClipPlane);
    return Matrix4::perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane);
}

Matrix4 viewMatrix(const Camera& camera) {
    return Matrix4::view(camera.transform().position(), camera.transform().rotation());
}

CameraMatrices cameraMatrices(const Camera& camera, int targetWidth, int targetHeight) {
    CameraMatrices m;
    const Vector4& r = camera.rect;
    float x0 = Mathf::clamp01(r.x), y0 = Mathf::clamp01(r.y);
    float x1 = Mathf::clamp01(r.x + r.z), y1 = Mathf::clamp01(r.y + r.w);
    m.viewport[0] = static_cast<int>(std::lround(x0 * static_cast<float>(targetWidth)));
    m.viewport[1] = static_cast<int>(std::lround(y0 * static_cast<float>(targetHeight)));
    // Subtracting rounded edges makes neighbouring viewports meet: two halves of a 5 pixel target
    // get 3 and 2 pixels, not 3 and 3.
    m.viewport[2] = static_cast<int>(std::lround(x1 * static_cast<float>(targetWidth))) - m.viewport[0];
    m.viewport[3] = static_cast<int>(std::lround(y1 * static_cast<float>(targetHeight))) - m.viewport[1];
    // The aspect of the unclipped rectangle, as Camera::aspect() works it out.
    float w = r.z * static_cast<float>(targetWidth), h = r.w * static_cast<float>(targetHeight);
    float aspect = h > 0 ? w / h : 1.0f;
    m.view = viewMatrix(camera);
    m.projection = projectionMatrix(camera, aspect);
    // The view applies first, then the projection.
    m.viewProjection = m.projection * m.view;
    m.eye = camera.transform().position();
    return m;
}

Matrix4 reflectedView(const Matrix4& view, const Plane& mirror) {
    // Points are mirrored in world space before the view applies. The plane y = 2 has d = -2, so
    // the offset passed is 2.
    return view * Matrix4::reflection(mirror.normal, -mirror.d);
}

} // namespace engine
