#include "engine/scene/Camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.base<Component>();
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("depth", &Camera::depth);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("rect", &Camera::rect);
    t.field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
    World* w = World::current();
    if (!w) return nullptr;
    for (Camera* c : w->findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->compareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    World* w = World::current();
    if (!w) return out;
    for (Camera* c : w->findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

float Camera::pixelWidth() const { return static_cast<float>(world().screenWidth()) * rect.z; }
float Camera::pixelHeight() const { return static_cast<float>(world().screenHeight()) * rect.w; }

float Camera::aspect() const {
    float h = pixelHeight();
    return h > 0 ? pixelWidth() / h : 1.0f;
}

Vector3 Camera::worldToViewportPoint(Vector3 p) const {
    Vector3 v = transform().rotation().inverse() * (p - transform().position());
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float halfW = halfH * aspect();
    float x = v.x, y = v.y;
    if (!orthographic) {
        if (std::fabs(v.z) < 1e-7f) return {0.5f, 0.5f, v.z};
        x /= v.z;
        y /= v.z;
    }
    return {x / halfW * 0.5f + 0.5f, y / halfH * 0.5f + 0.5f, v.z};
}

Vector3 Camera::viewportToView(Vector3 vp) const {
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float halfW = halfH * aspect();
    float x = (vp.x - 0.5f) * 2.0f * halfW;
    float y = (vp.y - 0.5f) * 2.0f * halfH;
    if (!orthographic) {
        x *= vp.z;
        y *= vp.z;
    }
    return {x, y, vp.z};
}

Vector3 Camera::viewportToWorldPoint(Vector3 vp) const {
    return transform().position() + transform().rotation() * viewportToView(vp);
}

Vector3 Camera::worldToScreenPoint(Vector3 p) const {
    Vector3 vp = worldToViewportPoint(p);
    float sw = static_cast<float>(world().screenWidth()), sh = static_cast<float>(world().screenHeight());
    return {(rect.x + vp.x * rect.z) * sw, (rect.y + vp.y * rect.w) * sh, vp.z};
}

Vector3 Camera::screenToWorldPoint(Vector3 s) const {
    float sw = static_cast<float>(world().screenWidth()), sh = static_cast<float>(world().screenHeight());
    float vx = rect.z > 0 ? (s.x / sw - rect.x) / rect.z : 0.0f;
    float vy = rect.w > 0 ? (s.y / sh - rect.y) / rect.w : 0.0f;
    return viewportToWorldPoint({vx, vy, s.z});
}

Ray Camera::viewportPointToRay(Vector2 vp) const {
    Vector3 nearPoint = viewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    if (orthographic) return Ray(nearPoint, transform().forward());
    return Ray(nearPoint, nearPoint - transform().position());
}

Ray Camera::screenPointToRay(Vector2 s) const {
    float sw = static_cast<float>(world().screenWidth()), sh = static_cast<float>(world().screenHeight());
    float vx = rect.z > 0 ? (s.x / sw - rect.x) / rect.z : 0.0f;
    float vy = rect.w > 0 ? (s.y / sh - rect.y) / rect.w : 0.0f;
    return viewportPointToRay({vx, vy});
}

bool Camera::containsScreenPoint(Vector2 s) const {
    float sw = static_cast<float>(world().screenWidth()), sh = static_cast<float>(world().screenHeight());
    float x = s.x / sw, y = s.y / sh;
    return x >= rect.x && x <= rect.x + rect.z && y >= rect.y && y <= rect.y + rect.w;
}

} // namespace engine
