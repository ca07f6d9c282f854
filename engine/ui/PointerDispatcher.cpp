/*
 * Keeps a record for each pointer that is down and turns its press, moves and lift into calls on
 * handlers found by walking up from the raycast hit. route applies events in order but only notes
 * moves; they are flushed at the end of the batch, or earlier by up so that the lift comes last.
 * down decides once whether the pointer belongs to the interface or the world, and the record
 * keeps that until up removes it. Handlers receive the record's data by reference, so what they
 * change in it affects later steps.
 */
#include "engine/ui/PointerDispatcher.hpp"

#include <algorithm>

#include "engine/scene/GameObject.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {

// A disabled component counts as having no handler, so the search goes on to the next component or
// parent.
template <typename H> H* handlerOn(Component& c) {
    return c.isActiveAndEnabled() ? dynamic_cast<H*>(&c) : nullptr;
}

// The first object from `from` upwards with an enabled component implementing H.
template <typename H> GameObject* findHandler(GameObject* from) {
    for (GameObject* g = from; g; g = g->parentObject()) {
        if (!g->activeInHierarchy()) continue;
        for (const auto& c : g->components())
            if (handlerOn<H>(*c)) return g;
    }
    return nullptr;
}

// Calls every enabled H on the object. Indexed, so a handler that adds components does not upset the walk.
template <typename H, typename F> bool execute(GameObject* target, F call) {
    // Null is accepted so that callers can pass on a search result or an emptied reference
    // unchecked.
    if (!target || !target->activeInHierarchy()) return false;
    bool any = false;
    for (size_t i = 0; i < target->components().size(); ++i) {
        if (H* h = handlerOn<H>(*target->components()[i])) {
            call(*h);
            any = true;
        }
    }
    return any;
}

} // namespace

// Gives null for a pointer that went down on the world. The result points into pointers_, so it
// must not be kept across a later down or up.
const PointerEventData* PointerDispatcher::find(int pointerId) const {
    for (const auto& p : pointers_)
        if (p.data.pointerId == pointerId && p.onInterface) return &p.data;
    return nullptr;
}

PointerDispatcher::Pointer* PointerDispatcher::findPointer(int pointerId) {
    for (auto& p : pointers_)
        if (p.data.pointerId == pointerId) return &p;
    return nullptr;
}

void PointerDispatcher::route(const std::vector<PointerEvent>& events) {
    for (const PointerEvent& e : events) {
        switch (e.phase) {
        case PointerPhase::Down:
            down(e);
            break;
        case PointerPhase::Move:
            // Only the newest position is kept, so several moves in a batch become one flush.
            // Moves of a pointer that is not down are ignored.
            if (Pointer* p = findPointer(e.pointerId)) {
                p->data.position = e.position;
                p->movePending = true;
            }
            break;
        case PointerPhase::Up:
            up(e.pointerId, e.position, false);
            break;
        case PointerPhase::Cancel:
            up(e.pointerId, e.position, true);
            break;
        }
    }
    for (size_t i = 0; i < pointers_.size(); ++i)
        flushMove(pointers_[i]);
}

void PointerDispatcher::down(const PointerEvent& e) {
    // A repeated down without an up first ends the old press as cancelled, which keeps at most one
    // record per id.
    up(e.pointerId, e.position, true);
    Pointer fresh;
    fresh.data.pointerId = e.pointerId;
    fresh.data.source = e.source;
    fresh.data.position = fresh.data.pressPosition = fresh.lastDragPosition = e.position;
    pointers_.push_back(fresh);
    // Handlers below may add pointers to nothing, but keep the index rather than a reference anyway.
    size_t index = pointers_.size() - 1;
    GameObject* hit = ui_.raycast(e.position);
    if (!hit) {
        // If the world does not take the press either, both flags stay false and the later moves
        // and lift notify nobody.
        pointers_[index].onWorld = input_.worldPointers().press(e.pointerId, e.position);
        return;
    }
    Pointer& p = pointers_[index];
    PointerEventData& d = p.data;
    p.onInterface = true;
    d.pointerCurrentRaycast = hit;
    d.rawPointerPress = hit;
    updateEnter(p, hit);
    GameObject* pressed = findHandler<PointerDownHandler>(hit);
    execute<PointerDownHandler>(pressed, [&](PointerDownHandler& h) { h.onPointerDown(d); });
    // Without a down handler the nearest click handler holds the press, so that up can match it
    // for the click.
    if (!pressed) pressed = findHandler<PointerClickHandler>(hit);
    d.pointerPress = pressed;
    d.eligibleForClick = true;
    // Searched separately from the press: with a button inside a scroll view, the button can hold
    // the press while the view is the drag target.
    GameObject* dragTarget = findHandler<DragHandler>(hit);
    d.pointerDrag = dragTarget;
    execute<InitializePotentialDragHandler>(
        dragTarget, [&](InitializePotentialDragHandler& h) { h.onInitializePotentialDrag(d); });
}

void PointerDispatcher::beginDragIfDue(Pointer& p) {
    PointerEventData& d = p.data;
    GameObject* dragTarget = d.pointerDrag.get();
    if (!dragTarget || d.dragging) return;
    // Measured from the press, not from the last move. With a threshold of 10, going from (100,
    // 100) to (106, 108) is a distance of exactly 10 and starts the drag.
    if (d.useDragThreshold && Vector2::distance(d.position, d.pressPosition) < ui_.dragThreshold()) return;
    d.dragging = true;
    execute<BeginDragHandler>(dragTarget, [&](BeginDragHandler& h) { h.onBeginDrag(d); });
    // The drag took the pointer away from what was pressed: that gets its up now and no click.
    GameObject* pressed = d.pointerPress.get();
    // An object that takes both press and drag keeps the press, so a click can still follow its
    // drag.
    if (pressed && pressed != dragTarget) {
        execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.onPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
    }
}

void PointerDispatcher::flushMove(Pointer& p) {
    if (!p.movePending) return;
    p.movePending = false;
    if (p.onWorld) input_.worldPointers().drag(p.data.pointerId, p.data.position);
    if (!p.onInterface) return;
    PointerEventData& d = p.data;
    GameObject* hit = ui_.raycast(d.position);
    d.pointerCurrentRaycast = hit;
    updateEnter(p, hit);
    beginDragIfDue(p);
    // A drag begun just above goes on to its first onDrag in the same flush.
    if (!d.dragging || !d.pointerDrag) return;
    // lastDragPosition starts at the press and stays there until a drag runs. With a threshold of
    // 10, a press at x 100 and moves to 104, 112 and 115 give deltas of 12 and then 3.
    d.delta = d.position - p.lastDragPosition;
    p.lastDragPosition = d.position;
    execute<DragHandler>(d.pointerDrag.get(), [&](DragHandler& h) { h.onDrag(d); });
}

void PointerDispatcher::up(int pointerId, Vector2 position, bool cancelled) {
    Pointer* found = findPointer(pointerId);
    if (!found) return;
    // A lift somewhere new counts as one last move. The position of a cancel is not used, though
    // moves gathered before it are still flushed.
    if (!cancelled && found->data.position != position) {
        found->data.position = position;
        found->movePending = true;
    }
    flushMove(*found);
    // Handlers run below; work on a copy and drop the pointer first so a handler sees it gone.
    Pointer p = *found;
    // `found` is invalid from here on; everything below uses the copy.
    pointers_.erase(pointers_.begin() + (found - pointers_.data()));
    if (p.onWorld) {
        if (cancelled)
            input_.worldPointers().cancel(pointerId);
        else
            input_.worldPointers().release(pointerId, position);
    }
    if (!p.onInterface) return;
    PointerEventData& d = p.data;
    GameObject* hit = cancelled ? nullptr : ui_.raycast(d.position);
    d.pointerCurrentRaycast = hit;
    GameObject* pressed = d.pointerPress.get();
    // Sent on a cancel too, so the pressed object learns that the press is over. After a drag took
    // the pointer away, pointerPress is null and nothing is called.
    execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.onPointerUp(d); });
    // The nearest click handler at the lift point must be the object that held the press, so
    // lifting over another child of the same button still clicks.
    if (!cancelled && pressed && d.eligibleForClick && findHandler<PointerClickHandler>(hit) == pressed)
        execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.onPointerClick(d); });
    // `dragging` is still true while onEndDrag runs, and the click, if there is one, has already
    // been sent.
    if (d.dragging) execute<EndDragHandler>(d.pointerDrag.get(), [&](EndDragHandler& h) { h.onEndDrag(d); });
    d.dragging = false;
    updateEnter(p, nullptr);
}

void PointerDispatcher::updateEnter(Pointer& p, GameObject* hit) {
    // Exits go to the object found here earlier, so one with only an exit handler is never
    // notified. Moving between children of the same handler changes nothing.
    GameObject* entered = findHandler<PointerEnterHandler>(hit);
    GameObject* previous = p.data.pointerEnter.get();
    if (entered == previous) return;
    PointerEventData& d = p.data;
    d.pointerEnter = entered;
    execute<PointerExitHandler>(previous, [&](PointerExitHandler& h) { h.onPointerExit(d); });
    execute<PointerEnterHandler>(entered, [&](PointerEnterHandler& h) { h.onPointerEnter(d); });
}

} // namespace engine
