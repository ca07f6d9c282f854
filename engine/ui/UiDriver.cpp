/*
 * Turns a target into a screen point and plays a synthetic pointer gesture there. Interface
 * elements are found from the current layout, world objects by projecting their position through a
 * camera. An empty point ends tap() and dragSurface() with false before any input is sent, while
 * moveJoystick() works from the background's rectangle and only needs it to be laid out.
 */
#include "engine/ui/UiDriver.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/WorldPointer.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/DragSurface.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {
// Both edges count as on screen, so x equal to the screen width passes.
bool onScreen(const World& w, Vector2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(w.screenWidth()) &&
           p.y <= static_cast<float>(w.screenHeight());
}
} // namespace

UiDriver::UiDriver(World& world, float frameStep) : world_(world), input_(world, frameStep) {}

std::optional<Vector2> UiDriver::screenPointOf(GameObject& object, const Camera* camera) {
    // Brings the layout up to date first, so the point below is where the element is this frame.
    world_.system<UiSystem>().drawList();
    if (RectTransform* rt = RectTransform::of(object)) {
        if (!rt->isLaidOut() || !object.activeInHierarchy()) return std::nullopt;
        Vector2 p = rt->screenTransform().apply(rt->rect().center());
        return onScreen(world_, p) ? std::optional<Vector2>(p) : std::nullopt;
    }
    Vector3 position = object.transform().position();
    if (!camera) camera = cameraShowing(position, object.layer());
    if (!camera) return std::nullopt;
    return screenPointOf(position, *camera);
}

std::optional<Vector2> UiDriver::screenPointOf(Vector3 world, const Camera& camera) {
    Vector3 p = camera.worldToScreenPoint(world);
    // A depth of zero or less is refused even when x and y fall inside the screen.
    if (p.z <= 0 || !onScreen(world_, p.xy())) return std::nullopt;
    return p.xy();
}

Camera* UiDriver::cameraShowing(Vector3 world, int layer) {
    Camera* best = nullptr;
    for (Camera* c : world_.findObjectsOfType<Camera>()) {
        if (!c->isActiveAndEnabled() || !c->cullingMask.contains(layer)) continue;
        std::optional<Vector2> p = screenPointOf(world, *c);
        if (!p || WorldPointer::cameraAt(world_, *p) != c) continue;
        // On equal depth the camera found later wins.
        if (!best || c->depth >= best->depth) best = c;
    }
    return best;
}

bool UiDriver::tap(GameObject& object, const Camera* camera) {
    std::optional<Vector2> p = screenPointOf(object, camera);
    if (p) input_.tap(*p);
    return p.has_value();
}

bool UiDriver::moveJoystick(Joystick& joystick, Vector2 value, float seconds) {
    world_.system<UiSystem>().drawList();
    RectTransform* bg =
        joystick.background ? joystick.background.get() : RectTransform::of(joystick.gameObject());
    if (!bg || !bg->isLaidOut()) return false;
    Vector2 centre = bg->screenPosition();
    // With a 200 by 200 background, value (1, 0) becomes (100, 0) in its own space, then screen
    // pixels.
    Vector2 target = bg->screenTransform().apply(Vector2::scale(value, bg->rect().size() * 0.5f));
    int id = input_.newPointer();
    input_.down(id, centre);
    // Gives the press a frame of its own at the centre before the pointer moves.
    input_.frames(1);
    input_.move(id, target);
    // Half a second at 1/60 per frame is 30 frames; zero seconds still holds for one.
    input_.frames(std::max(1, static_cast<int>(std::lround(seconds / input_.frameStep()))));
    input_.up(id, target);
    input_.frames(1);
    return true;
}

bool UiDriver::dragSurface(DragSurface& surface, Vector2 delta, int frames) {
    std::optional<Vector2> from = screenPointOf(surface.gameObject());
    if (!from) return false;
    input_.drag(*from, *from + delta, frames);
    return true;
}

} // namespace engine
