#pragma once
// A touch surface for look controls: every movement of the finger on it is reported as a delta in
// screen pixels (up is +y), from the first movement on (no drag threshold). One finger drives it at a
// time; a second finger that lands on it meanwhile is ignored. On desktop a mouse drag does the same,
// and a gamepad's right stick drags it (PointerIds::lookStick) at ControlSettings::lookStickPixelsPerSecond.
// Needs a touch target on its object (an Image, possibly fully transparent) to receive pointers.
#include <optional>

#include "engine/core/Event.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class DragSurface : public Component,
                    public InitializePotentialDragHandler,
                    public BeginDragHandler,
                    public DragHandler,
                    public EndDragHandler {
public:
    static void reflect(TypeBuilder<DragSurface>& t);

    // Whether the gamepad's right stick drags this surface.
    bool receivesLookStick = true;
    Event<Vector2> dragged;

    bool isDragging() const { return dragPointer_.has_value(); }
    // Feeds the right stick's movement for this frame; zero ends a stick drag.
    void feedLookStick(Vector2 delta);

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onEnable() override;
    void onDisable() override;

protected:
    // Subclasses that turn drags into something (a look controller) override these.
    virtual void onSurfaceBeginDrag(const PointerEventData&) {}
    virtual void onSurfaceDrag(const PointerEventData&) {}
    virtual void onSurfaceEndDrag(const PointerEventData&) {}

private:
    std::optional<int> dragPointer_;
};

} // namespace engine
