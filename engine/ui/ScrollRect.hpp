#pragma once
// A scroll view: its content moves with a drag inside the viewport, keeps gliding after release
// (inertia, slowing by decelerationRate per second) and, when pulled past its edges, stretches
// (elastic) or stops (clamped). Runs on unscaled time so menus scroll while the game is paused.
// The content is a direct child of the viewport (usually with a RectMask2D on the viewport).
#include "engine/core/Event.hpp"
#include "engine/data/Codec.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

template <typename T> class TypeBuilder;

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
public:
    static void reflect(TypeBuilder<ScrollRect>& t);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // this object's own rectangle when not set
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Event<Vector2> valueChanged; // the normalized position after each move

    Vector2 velocity() const { return velocity_; }
    void setVelocity(Vector2 v) { velocity_ = v; }
    bool isDragging() const { return dragging_; }
    // 0..1 per axis: 0 shows the left/bottom end of the content, 1 the right/top end.
    Vector2 normalizedPosition();
    void setNormalizedPosition(Vector2 p);
    void stopMovement() { velocity_ = {}; }

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void lateUpdate() override;
    void onDisable() override;

private:
    RectTransform* viewRect();
    // The content's and the viewport's rectangles in the viewport's space.
    bool bounds(Rect& contentBounds, Rect& viewBounds);
    // How far the content must move to sit inside the viewport again (zero when it does).
    Vector2 offsetFor(Vector2 delta);
    void setContentPosition(Vector2 position);
    bool localCursor(const PointerEventData& e, Vector2& out);

    bool dragging_ = false;
    int dragPointer_ = 0;
    Vector2 velocity_;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
};

} // namespace engine

// Scene files name these by value name.
VITRAK_ENUM_NAMES(engine::MovementType, {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
