/*
 * Forwards each static query to the InputSystem of the current World, looked up anew on every
 * call, so no pointer goes stale when the World changes.
 */
#include "engine/input/Input.hpp"

namespace engine {

InputSystem* Input::system() {
    World* w = World::current();
    return w ? &w->system<InputSystem>() : nullptr;
}

bool Input::getKey(Key key) {
    InputSystem* s = system();
    return s && s->getKey(key);
}

bool Input::getKeyDown(Key key) {
    InputSystem* s = system();
    return s && s->getKeyDown(key);
}

bool Input::getKeyUp(Key key) {
    InputSystem* s = system();
    return s && s->getKeyUp(key);
}

Vector2 Input::mousePosition() {
    InputSystem* s = system();
    return s ? s->mousePosition() : Vector2::zero();
}

int Input::pointerCount() {
    InputSystem* s = system();
    return s ? static_cast<int>(s->activePointers().size()) : 0;
}

// An index outside 0 to pointerCount() - 1 yields a default ActivePointer. Its id 0 is also a
// valid finger id, so check the count first.
ActivePointer Input::pointer(int index) {
    InputSystem* s = system();
    if (!s || index < 0 || index >= static_cast<int>(s->activePointers().size())) return {};
    return s->activePointers()[static_cast<size_t>(index)];
}

} // namespace engine
