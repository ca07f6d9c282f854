/*
 * Finds the object under a pressed pointer and sends it the mouse callbacks until the pointer
 * ends. press() picks a camera, asks the installed resolver what its ray strikes and stores a
 * capture for that pointer id. drag() and release() look the capture up and reach its object
 * through send(), without casting again. At most one capture exists per id, because press()
 * cancels an earlier one first.
 */
#include "engine/input/WorldPointer.hpp"

#include <algorithm>

#include "engine/core/Statics.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace {
// A function-local static is built on first use, so it exists whatever the order of static
// initialisation across files.
WorldPointerResolver& resolverSlot() {
    static WorldPointerResolver r;
    return r;
}
const StaticReset resetResolver("engine.WorldPointer.resolver", [] { resolverSlot() = nullptr; });
} // namespace

void WorldPointer::setResolver(WorldPointerResolver resolver) {
    resolverSlot() = std::move(resolver);
}
bool WorldPointer::hasResolver() {
    return static_cast<bool>(resolverSlot());
}

GameObject* WorldPointer::resolve(const WorldPointerQuery& query) {
    return resolverSlot() ? resolverSlot()(query) : nullptr;
}

Camera* WorldPointer::cameraAt(const World& world, Vector2 screenPosition) {
    Camera* best = nullptr;
    // Ties go to the later camera, the one an equal-depth draw would put on top.
    for (Camera* c : world.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->containsScreenPoint(screenPosition) &&
            (!best || c->depth >= best->depth))
            best = c;
    return best;
}

WorldPointerRouter::Capture* WorldPointerRouter::find(int pointerId) {
    for (auto& c : captures_)
        if (c.pointerId == pointerId) return &c;
    return nullptr;
}

bool WorldPointerRouter::isCaptured(int pointerId) const {
    return std::any_of(captures_.begin(), captures_.end(),
                       [&](const Capture& c) { return c.pointerId == pointerId; });
}

GameObject* WorldPointerRouter::capturedObject(int pointerId) const {
    for (const auto& c : captures_)
        if (c.pointerId == pointerId) return c.target.get();
    return nullptr;
}

void WorldPointerRouter::send(GameObject& target, Vector2 position, void (*call)(Component&)) {
    // While this is set, InputSystem::mousePosition() returns this pointer's position.
    // lastPosition_ already holds the frame's latest pointer activity, which may belong to another
    // finger.
    input_.dispatching_ = true;
    input_.dispatchPosition_ = position;
    // Snapshot by reference: a handler may add components or destroy the object.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : target.components())
        receivers.emplace_back(c.get());
    for (const auto& r : receivers) {
        Component* c = r.get();
        // Tested again before each call, since an earlier handler may have destroyed the component
        // or deactivated the object.
        if (c && c->isActiveAndEnabled() && target.activeInHierarchy()) call(*c);
    }
    input_.dispatching_ = false;
}

bool WorldPointerRouter::press(int pointerId, Vector2 position) {
    cancel(pointerId);
    if (!WorldPointer::hasResolver()) return false;
    Camera* camera = WorldPointer::cameraAt(world_, position);
    if (!camera) return false;
    WorldPointerQuery query;
    query.ray = camera->screenPointToRay(position);
    query.maxDistance = camera->farClipPlane - camera->nearClipPlane;
    query.mask = camera->cullingMask;
    query.camera = camera;
    query.screenPosition = position;
    GameObject* hit = WorldPointer::resolve(query);
    if (!hit || !hit->activeInHierarchy()) return false;
    // Stored before onMouseDown runs, so a handler can already query the capture or cancel it.
    captures_.push_back({pointerId, Ref<GameObject>(hit)});
    send(*hit, position, [](Component& c) { c.onMouseDown(); });
    return true;
}

void WorldPointerRouter::drag(int pointerId, Vector2 position) {
    Capture* c = find(pointerId);
    if (!c) return;
    // A target that is gone gets no callback, while its capture entry stays until release() or
    // cancel().
    if (GameObject* target = c->target.get()) send(*target, position, [](Component& x) { x.onMouseDrag(); });
}

void WorldPointerRouter::release(int pointerId, Vector2 position) {
    Capture* c = find(pointerId);
    if (!c) return;
    // Copied out first because cancel() erases the entry c points to; onMouseUp then runs with the
    // pointer already free.
    Ref<GameObject> target = c->target;
    cancel(pointerId);
    if (GameObject* t = target.get()) send(*t, position, [](Component& x) { x.onMouseUp(); });
}

void WorldPointerRouter::cancel(int pointerId) {
    std::erase_if(captures_, [&](const Capture& c) { return c.pointerId == pointerId; });
}

} // namespace engine
