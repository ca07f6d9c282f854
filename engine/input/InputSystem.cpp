/*
 * Queues device events and turns them into per-frame key, pointer and gamepad state. The feeding
 * methods only append to queue_; input() clears the previous frame's edges, swaps the queue out
 * and applies it in order, which updates held_, down_, up_, active_ and frame_. Pointer events are
 * handed on once that state is complete, to the installed router or else to worldPointers_, so a
 * callback sees the whole frame's result. The getters read this state until the next input().
 */
#include "engine/input/InputSystem.hpp"

#include <algorithm>

namespace engine {

InputSystem::InputSystem(World& world) : WorldSystem(world), worldPointers_(world, *this) {}

void InputSystem::pointerDown(int pointerId, Vector2 position, PointerSource source) {
    queue_.push_back({RawEvent::Pointer, {pointerId, PointerPhase::Down, position, source}, Key::None, {}});
}

void InputSystem::pointerMove(int pointerId, Vector2 position) {
    queue_.push_back({RawEvent::Pointer, {pointerId, PointerPhase::Move, position, {}}, Key::None, {}});
}

void InputSystem::pointerUp(int pointerId, Vector2 position) {
    queue_.push_back({RawEvent::Pointer, {pointerId, PointerPhase::Up, position, {}}, Key::None, {}});
}

void InputSystem::pointerCancel(int pointerId) {
    queue_.push_back({RawEvent::Pointer, {pointerId, PointerPhase::Cancel, {}, {}}, Key::None, {}});
}

void InputSystem::mouseMove(Vector2 position) {
    queue_.push_back({RawEvent::Hover,
                      {PointerIds::mouseLeft, PointerPhase::Move, position, PointerSource::Mouse},
                      Key::None,
                      {}});
}

void InputSystem::pressKey(Key key) {
    queue_.push_back({RawEvent::KeyDown, {}, key, {}});
}
void InputSystem::releaseKey(Key key) {
    queue_.push_back({RawEvent::KeyUp, {}, key, {}});
}
void InputSystem::setGamepad(const GamepadState& state) {
    queue_.push_back({RawEvent::Pad, {}, Key::None, state});
}

// The releases are queued like device events, so the state changes in the next input() and held
// keys get ordinary up edges. The loop starts at 1 because 0 is Key::None.
void InputSystem::releaseAll() {
    for (int k = 1; k < keyCount; ++k)
        if (held_.test(static_cast<size_t>(k))) releaseKey(static_cast<Key>(k));
    for (const auto& p : active_)
        pointerCancel(p.pointerId);
    setGamepad({});
}

const ActivePointer* InputSystem::findPointer(int pointerId) const {
    for (const auto& p : active_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

// A holder that captures the same key twice is stored twice and must release it twice; the key
// stays captured until its last entry goes.
void InputSystem::captureKey(Key key, const void* holder) {
    if (key == Key::None || key == Key::Count) return;
    captures_.emplace_back(key, holder);
}

void InputSystem::releaseCapture(Key key, const void* holder) {
    auto it = std::find(captures_.begin(), captures_.end(), std::make_pair(key, holder));
    if (it != captures_.end()) captures_.erase(it);
}

bool InputSystem::keyCaptured(Key key) const {
    return std::any_of(captures_.begin(), captures_.end(), [key](const auto& c) { return c.first == key; });
}

void InputSystem::applyKey(Key key, bool down) {
    if (key == Key::None || key == Key::Count) return;
    size_t i = index(key);
    // Only a change from up to down counts as a press, so key repeats set no new edge. A press and
    // release within one frame leave both down_ and up_ set while held_ is clear.
    if (down && !held_.test(i)) {
        down_.set(i);
        if (keyCaptured(key)) swallowed_.set(i);
    }
    if (!down && held_.test(i)) up_.set(i);
    held_.set(i, down);
}

void InputSystem::applyPad(const GamepadState& state) {
    // Bits that changed since the last state: going from 0b0010 to 0b0100, pressed is 0b0100 and
    // released is 0b0010, so East was let go and Escape goes up.
    uint32_t pressed = state.buttons & ~pad_.buttons;
    uint32_t released = pad_.buttons & ~state.buttons;
    // Accumulated rather than assigned, since several pad states can arrive in one frame.
    padDown_ |= pressed;
    // A pad's back buttons are the platform back key, as they are on a phone.
    for (GamepadButton b : {GamepadButton::East, GamepadButton::Back}) {
        uint32_t bit = 1u << static_cast<int>(b);
        if (pressed & bit) applyKey(Key::Escape, true);
        if (released & bit) applyKey(Key::Escape, false);
    }
    pad_ = state;
}

void InputSystem::applyPointer(const PointerEvent& e) {
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&](const ActivePointer& p) { return p.pointerId == e.pointerId; });
    PointerEvent event = e;
    switch (e.phase) {
    case PointerPhase::Down:
        // A second down without an up: the first press is lost, as a front end that missed the lift.
        if (it != active_.end()) {
            frame_.push_back({e.pointerId, PointerPhase::Cancel, it->position, it->source});
            active_.erase(it);
        }
        active_.push_back({e.pointerId, e.position, e.position, e.source});
        break;
    case PointerPhase::Move:
        if (it == active_.end()) return; // moves of a pointer that is not down carry nothing
        it->position = e.position;
        // A queued move or up carries only a default source, so the one given at the press is
        // restored.
        event.source = it->source;
        break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
        if (it == active_.end()) return;
        // A cancel is queued without a position; using the last known one keeps lastPosition_
        // where the pointer was.
        if (e.phase == PointerPhase::Cancel) event.position = it->position;
        event.source = it->source;
        active_.erase(it);
        break;
    }
    lastPosition_ = event.position;
    frame_.push_back(event);
}

void InputSystem::input() {
    down_.reset();
    up_.reset();
    // A swallowed press stays hidden through the frame of its release.
    swallowed_ &= held_;
    padDown_ = 0;
    frame_.clear();
    std::vector<RawEvent> events;
    // The swap leaves queue_ empty before any pointer callback runs, so events fed by a handler
    // wait for the next input().
    events.swap(queue_);
    for (const RawEvent& e : events) {
        switch (e.kind) {
        case RawEvent::Pointer:
            applyPointer(e.pointer);
            break;
        case RawEvent::Hover:
            lastPosition_ = e.pointer.position;
            break;
        case RawEvent::KeyDown:
            applyKey(e.key, true);
            break;
        case RawEvent::KeyUp:
            applyKey(e.key, false);
            break;
        case RawEvent::Pad:
            applyPad(e.pad);
            break;
        }
    }
    if (router_) {
        router_->routePointers(frame_);
        return;
    }
    for (const PointerEvent& e : frame_) {
        switch (e.phase) {
        case PointerPhase::Down:
            worldPointers_.press(e.pointerId, e.position);
            break;
        case PointerPhase::Move:
            worldPointers_.drag(e.pointerId, e.position);
            break;
        case PointerPhase::Up:
            worldPointers_.release(e.pointerId, e.position);
            break;
        case PointerPhase::Cancel:
            worldPointers_.cancel(e.pointerId);
            break;
        }
    }
}

Vector2 InputSystem::withDeadZone(Vector2 stick) const {
    // Values above the limit pass unscaled: with a dead zone of 0.2, a length of 0.2 reads as zero
    // and 0.21 stays 0.21.
    return stick.magnitude() <= controls_.stickDeadZone ? Vector2::zero() : stick;
}

Vector2 InputSystem::moveAxes() const {
    Vector2 keys;
    if (getKey(Key::D) || getKey(Key::RightArrow)) keys.x += 1.0f;
    if (getKey(Key::A) || getKey(Key::LeftArrow)) keys.x -= 1.0f;
    if (getKey(Key::W) || getKey(Key::UpArrow)) keys.y += 1.0f;
    if (getKey(Key::S) || getKey(Key::DownArrow)) keys.y -= 1.0f;
    // A diagonal key pair reads like the on-screen stick pushed to its rim, not past it.
    Vector2 v = keys.normalized() + (pad_.connected ? withDeadZone(pad_.leftStick) : Vector2::zero());
    float m = v.magnitude();
    // W and D with the stick at (1, 0) add up to about (1.71, 0.71), length 1.85, and are scaled
    // back to (0.92, 0.38).
    if (m > 1.0f) v = v / m;
    return {Mathf::clamp(v.x, -1.0f, 1.0f), Mathf::clamp(v.y, -1.0f, 1.0f)};
}

Vector2 InputSystem::lookDelta() const {
    if (!pad_.connected) return Vector2::zero();
    Vector2 stick = withDeadZone(pad_.rightStick);
    float m = stick.magnitude();
    if (m > 1.0f) stick = stick / m;
    // At the default 900 pixels per second, full deflection over a frame of 1/60 second gives 15
    // pixels.
    return stick * (controls_.lookStickPixelsPerSecond * world_.time().unscaledDeltaTime);
}

} // namespace engine
