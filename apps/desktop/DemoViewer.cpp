/*
 * Turns input into a yaw, a pitch and a position for the transform it sits on, once per frame. The
 * start method looks for a Joystick and a DragSurface, and update uses them only when both are
 * found; otherwise it reads raw pointers, keys and look input. In that fallback stickFromPointers
 * has to run before lookFromPointers, because it alone adds and removes the entries of fingers_
 * that both read. Drags from the surface arrive by event and add up in dragged_ until the next
 * update uses them.
 */
#include "DemoViewer.hpp"

#include <algorithm>
#include <mutex>

#include "engine/data/Reflection.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/DragSurface.hpp"
#include "engine/ui/Joystick.hpp"

namespace demo {

using namespace engine;

void DemoViewer::reflect(TypeBuilder<DemoViewer>& t) {
    t.base<Component>();
    t.field("walkSpeed", &DemoViewer::walkSpeed);
    t.field("lookDegreesPerPixel", &DemoViewer::lookDegreesPerPixel);
    t.field("minPitch", &DemoViewer::minPitch);
    t.field("maxPitch", &DemoViewer::maxPitch);
    t.field("boundsMin", &DemoViewer::boundsMin);
    t.field("boundsMax", &DemoViewer::boundsMax);
}

void DemoViewer::registerType() {
    static std::once_flag once;
    std::call_once(once, [] { TypeRegistry::add<DemoViewer>("DemoViewer"); });
}

void DemoViewer::start() {
    Vector3 e = transform().eulerAngles();
    yaw_ = e.y;
    // Brings the angle into -180 to 180 so the pitch limits work: 350 becomes -10, where clamping
    // 350 itself would throw the view to maxPitch.
    pitch_ = e.x > 180 ? e.x - 360 : e.x;
    joystick_ = world().findObjectOfType<Joystick>();
    surface_ = world().findObjectOfType<DragSurface>();
    if (surface_) surface_->dragged.add(this, &DemoViewer::onLookDrag);
}

void DemoViewer::onDestroy() {
    if (surface_) surface_->dragged.remove(Event<Vector2>::Handler::bind(this, &DemoViewer::onLookDrag));
}

Vector2 DemoViewer::stickFromPointers() {
    InputSystem* input = Input::system();
    if (!input) return {};
    const float half = static_cast<float>(world().screenWidth()) * 0.5f;
    const float reach = static_cast<float>(world().screenHeight()) * 0.12f;
    for (const PointerEvent& e : input->frameEvents()) {
        // The side is decided at the press and kept, so a stick finger that slides into the right
        // half stays a stick.
        if (e.phase == PointerPhase::Down) fingers_[e.pointerId] = {e.position, e.position, e.position.x < half};
        if (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) fingers_.erase(e.pointerId);
    }
    Vector2 stick;
    for (auto& [id, f] : fingers_)
        if (f.stick)
            if (const ActivePointer* p = input->findPointer(id)) {
                // Full deflection is 12% of the screen height from the press point, 129.6 pixels
                // at 1080; beyond that only the direction counts.
                Vector2 v = (p->position - f.press) / reach;
                stick = v.magnitude() > 1 ? v.normalized() : v;
            }
    return stick;
}

Vector2 DemoViewer::lookFromPointers() {
    InputSystem* input = Input::system();
    if (!input) return {};
    Vector2 delta;
    for (auto& [id, f] : fingers_) {
        const ActivePointer* p = input->findPointer(id);
        if (!p) continue;
        if (!f.stick) delta += p->position - f.last;
        // Moves on for stick fingers too, so the next delta covers one frame only.
        f.last = p->position;
    }
    return delta;
}

void DemoViewer::update() {
    InputSystem* input = Input::system();
    if (!input) return;
    Vector2 move, drag;
    if (joystick_ && surface_) {
        move = joystick_->direction();
        drag = dragged_;
    } else {
        Vector2 stick = stickFromPointers();
        Vector2 keys = input->moveAxes();
        // The stronger of the two wins instead of their sum, so using both doesn't walk faster.
        move = stick.sqrMagnitude() > keys.sqrMagnitude() ? stick : keys;
        drag = lookFromPointers() + input->lookDelta();
    }
    dragged_ = {};
    // Pixels of a 1080-high reference, so a drag turns the same on every screen.
    float toReference = 1080.0f / static_cast<float>(std::max(world().screenHeight(), 1));
    // On a 540-high screen a 10 pixel drag becomes 20, which turns 2.4 degrees at the default
    // 0.12.
    Vector2 look = drag * toReference;
    yaw_ += look.x * lookDegreesPerPixel;
    pitch_ = std::clamp(pitch_ - look.y * lookDegreesPerPixel, minPitch, maxPitch);
    transform().setRotation(Quaternion::euler(pitch_, yaw_, 0));
    // Walking follows the yaw alone, so looking up or down neither slows the walk nor lifts the
    // viewer.
    Vector3 forward = Quaternion::euler(0, yaw_, 0) * Vector3::forward();
    Vector3 right = Quaternion::euler(0, yaw_, 0) * Vector3::right();
    Vector3 p = transform().position() + (forward * move.y + right * move.x) * (walkSpeed * Time::deltaTime());
    transform().setPosition(Vector3::min(Vector3::max(p, boundsMin), boundsMax));
}

} // namespace demo
