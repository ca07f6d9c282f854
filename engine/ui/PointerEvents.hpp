#pragma once
// What the event system tells interface components about a pointer, and the handler interfaces it
// looks for. A handler is found by walking up from the touch target to the first object with an
// enabled component implementing the interface, so a label on a button hands its taps to the button.
#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/input/InputSystem.hpp"

namespace engine {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    PointerSource source = PointerSource::Touch;
    Vector2 position;      // screen pixels, origin bottom-left
    Vector2 delta;         // movement since the previous notification to the same handler, in screen pixels
    Vector2 pressPosition; // where the pointer went down
    Ref<GameObject> pointerCurrentRaycast; // the touch target under the pointer now
    Ref<GameObject> rawPointerPress;       // the touch target the pointer went down on
    Ref<GameObject> pointerPress;          // the object that took the down; it gets the up and the click
    Ref<GameObject> pointerEnter;          // the enter/exit handler the pointer is over
    Ref<GameObject> pointerDrag;           // the object that takes the drag
    bool eligibleForClick = false;
    bool dragging = false;
    // Drag handlers may clear it in onInitializePotentialDrag to start dragging on the first movement.
    bool useDragThreshold = true;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};
// Down and up on the same object, without a drag taking the pointer in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& e) = 0;
};
// Right after the down, on the drag handler that would take a drag.
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& e) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};

} // namespace engine
