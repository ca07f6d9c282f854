/*
 * Keeps the enabled cameras in a per-world registry and converts points between world, viewport
 * and screen space. Cameras enter the registry in onEnable and leave it in onDisable; main() and
 * allCameras() read it and filter again, since a listed camera's object may be inactive or on its
 * way out. The conversions go through view space, with the viewport running 0..1 across the
 * camera's rect and z carrying the distance along the view direction. The rect holds fractions of
 * the screen: x and y are its corner, z and w its width and height.
 */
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

namespace {

// Creation order: objects by when they were made, then a camera's place among its object's components.
bool createdBefore(const Camera* a, const Camera* b) {
    // The object's id decides first, the component's only within one object: a camera with id 9 on
    // object 5 comes before one with id 6 on object 7.
    uint64_t objectA = a->gameObject().instanceId(), objectB = b->gameObject().instanceId();
    return objectA != objectB ? objectA < objectB : a->instanceId() < b->instanceId();
}

// A camera whose object is being torn down counts as gone, as it does for the object searches.
bool counts(const Camera& c) {
    return c.isActiveAndEnabled() && c.gameObject().activeInHierarchy() && !c.gameObject().isBeingDestroyed();
}

// Null when there is no current world or it has no camera registry; callers treat both as having
// no cameras.
const std::vector<Camera*>* enabledCameras() {
    World* w = World::current();
    CameraRegistry* registry = w ? w->findSystem<CameraRegistry>() : nullptr;
    return registry ? &registry->enabled() : nullptr;
}

} // namespace

void CameraRegistry::add(Camera& camera) {
    // Keeps a camera from being listed twice if it is added again.
    if (std::find(enabled_.begin(), enabled_.end(), &camera) != enabled_.end()) return;
    // The binary search needs enabled_ to be sorted by createdBefore already, so insertions must
    // go through here. Erasing keeps the order.
    enabled_.insert(std::upper_bound(enabled_.begin(), enabled_.end(), &camera, createdBefore), &camera);
}

void CameraRegistry::remove(Camera& camera) {
    std::erase(enabled_, &camera);
}

void Camera::onEnable() {
    world().system<CameraRegistry>().add(*this);
}

// The World's own tear-down may have freed its systems already.
void Camera::onDisable() {
    if (CameraRegistry* registry = world().findSystem<CameraRegistry>()) registry->remove(*this);
}

// Takes the first match in creation order; depth plays no part.
Camera* Camera::main() {
    const std::vector<Camera*>* cameras = enabledCameras();
    if (!cameras) return nullptr;
    for (Camera* c : *cameras)
        if (counts(*c) && c->compareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    const std::vector<Camera*>* cameras = enabledCameras();
    if (!cameras) return out;
    for (Camera* c : *cameras)
        if (counts(*c)) out.push_back(c);
    // The sort is stable, so cameras of equal depth stay in creation order.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

float Camera::pixelWidth() const { return static_cast<float>(world().screenWidth()) * rect.z; }
float Camera::pixelHeight() const { return static_cast<float>(world().screenHeight()) * rect.w; }

// A view without height gives 1, which avoids a division by zero.
float Camera::aspect() const {
    float h = pixelHeight();
    return h > 0 ? pixelWidth() / h : 1.0f;
}

// Rotates the offset from the camera into view space, then divides by the half extents of the
// view. With a 90 degree field of view and aspect 1, view point (1, 0, 2) has x / z = 0.5 and
// lands at viewport x 0.75. Behind a perspective camera z is negative and the division mirrors x
// and y, so check z before using them.
Vector3 Camera::worldToViewportPoint(Vector3 p) const {
    Vector3 v = transform().rotation().inverse() * (p - transform().position());
    float halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float halfW = halfH * aspect();
    float x = v.x, y = v.y;
    if (!orthographic) {
        // A point in the camera's own plane has no projection; the centre stands in for it and
        // avoids dividing by almost zero.
        if (std::fabs(v.z) < 1e-7f) return {0.5f, 0.5f, v.z};
        x /= v.z;
        y /= v.z;
    }
    return {x / halfW * 0.5f + 0.5f, y / halfH * 0.5f + 0.5f, v.z};
}

// Undoes the projection above: viewport (0.75, 0.5) at depth 2, with the same 90 degree view,
// gives back (1, 0, 2). The z is depth along the view direction, not distance from the camera.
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
    // Places the viewport inside the rect before scaling to pixels. For a right half view (x 0.5,
    // width 0.5) on a 1920 wide screen, viewport x 0.5 becomes 0.75 and then pixel 1440.
    return {(rect.x + vp.x * rect.z) * sw, (rect.y + vp.y * rect.w) * sh, vp.z};
}

Vector3 Camera::screenToWorldPoint(Vector3 s) const {
    float sw = static_cast<float>(world().screenWidth()), sh = static_cast<float>(world().screenHeight());
    // The reverse of worldToScreenPoint: pixel 1440 of 1920 gives (0.75 - 0.5) / 0.5 = 0.5. A rect
    // without width or height maps to 0 instead of dividing by zero.
    float vx = rect.z > 0 ? (s.x / sw - rect.x) / rect.z : 0.0f;
    float vy = rect.w > 0 ? (s.y / sh - rect.y) / rect.w : 0.0f;
    return viewportToWorldPoint({vx, vy, s.z});
}

// Rays start on the near plane, not at the camera. Orthographic rays all run along forward;
// perspective ones fan out from the camera's position, so their direction needs a near distance
// other than zero.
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
    // Both edges are included, so a point on the border shared by two adjoining views belongs to
    // both.
    return x >= rect.x && x <= rect.x + rect.z && y >= rect.y && y <= rect.y + rect.w;
}

} // namespace engine
