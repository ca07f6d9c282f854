#pragma once
// Turns a frame's pointer events into interface notifications. A pointer that goes down on a touch
// target belongs to the interface until it lifts: down goes to the first down handler found walking up
// from the target, drags to the first drag handler, up to whatever took the down, and a click follows
// when the pointer lifts over the same object and no drag took the pointer away from it. A pointer that
// goes down on no touch target belongs to the world colliders.
//
// Moves are gathered: each pointer gets at most one drag notification per frame (and one just before
// it lifts), carrying the movement since the previous one; the first carries the movement since the
// press, so the deltas of a drag always add up to the whole way the finger went.
#include <vector>

#include "engine/input/InputSystem.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

class UiSystem;

class PointerDispatcher {
public:
    PointerDispatcher(UiSystem& ui, InputSystem& input) : ui_(ui), input_(input) {}

    void route(const std::vector<PointerEvent>& events);
    const PointerEventData* find(int pointerId) const;

private:
    struct Pointer {
        PointerEventData data;
        Vector2 lastDragPosition;
        bool movePending = false;
        bool onInterface = false;
        bool onWorld = false;
    };
    Pointer* findPointer(int pointerId);
    void down(const PointerEvent& e);
    void flushMove(Pointer& p);
    void up(int pointerId, Vector2 position, bool cancelled);
    void beginDragIfDue(Pointer& p);
    void updateEnter(Pointer& p, GameObject* hit);

    UiSystem& ui_;
    InputSystem& input_;
    std::vector<Pointer> pointers_;
};

} // namespace engine
