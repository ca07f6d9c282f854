/*
 * Lets one pointer at a time drive the surface: the first drag to begin claims dragPointer_, and
 * moves or ends from other ids are dropped until it is released. The look stick passes through the
 * same handlers as a synthetic pointer, so listeners and subclass hooks receive it like a finger.
 */
#include "engine/ui/DragSurface.hpp"

#include "engine/data/Reflection.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

void DragSurface::reflect(TypeBuilder<DragSurface>& t) {
    t.base<Component>();
    t.field("receivesLookStick", &DragSurface::receivesLookStick);
}

void DragSurface::onInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void DragSurface::onBeginDrag(PointerEventData& e) {
    if (dragPointer_) return;
    dragPointer_ = e.pointerId;
    onSurfaceBeginDrag(e);
}

void DragSurface::onDrag(PointerEventData& e) {
    if (dragPointer_ != e.pointerId) return;
    dragged.invoke(e.delta);
    onSurfaceDrag(e);
}

void DragSurface::onEndDrag(PointerEventData& e) {
    if (dragPointer_ != e.pointerId) return;
    dragPointer_.reset();
    onSurfaceEndDrag(e);
}

void DragSurface::feedLookStick(Vector2 delta) {
    bool stickDrives = dragPointer_ == PointerIds::lookStick;
    if (!receivesLookStick || (dragPointer_ && !stickDrives)) return;
    PointerEventData e;
    e.pointerId = PointerIds::lookStick;
    e.source = PointerSource::Synthetic;
    e.delta = delta;
    e.dragging = true;
    if (delta == Vector2::zero()) {
        if (stickDrives) onEndDrag(e);
        return;
    }
    // The first non-zero delta both begins the drag and moves it, so that movement is not lost.
    if (!stickDrives) onBeginDrag(e);
    onDrag(e);
}

void DragSurface::onEnable() {
    world().system<UiSystem>().addDragSurface(*this);
}

void DragSurface::onDisable() {
    if (UiSystem* ui = world().findSystem<UiSystem>()) ui->removeDragSurface(*this);
    // Frees the surface for the next pointer; onSurfaceEndDrag is not called on this path.
    dragPointer_.reset();
}

} // namespace engine
