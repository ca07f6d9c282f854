#pragma once
// Static input queries on the current World, for game code: Input::getKeyUp(Key::Escape) is the back
// key released this frame; Input::mousePosition() is where the pointer handed to a collider's
// onMouseDown/Drag/Up is. Outside a World every query reads as "nothing pressed".
#include "engine/core/Vector.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/Key.hpp"

namespace engine {

class Input {
public:
    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);
    static Vector2 mousePosition();
    // Pointers down now (fingers, mouse buttons, synthetic).
    static int pointerCount();
    static ActivePointer pointer(int index);
    // The current World's input service, created on first use; null outside a World.
    static InputSystem* system();
};

} // namespace engine
