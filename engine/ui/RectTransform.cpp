/*
 * Computes an element's rectangle from anchors, pivot and size delta, and converts between the
 * anchored position and the Transform's local position, the only one stored. anchorReference_
 * links the two; place recomputes it, so changed anchors or a changed pivot move the element only
 * at the next place. The screen queries rely on the mapping that the layout pass sets after place.
 */
#include "engine/ui/RectTransform.hpp"

#include <typeindex>
#include <typeinfo>

#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"

namespace engine {

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.base<Component>();
    t.property<Vector2>("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin);
    t.property<Vector2>("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax);
    t.property<Vector2>("pivot", &RectTransform::pivot, &RectTransform::setPivot);
    t.property<Vector2>("anchoredPosition", &RectTransform::anchoredPosition,
                        &RectTransform::setAnchoredPosition);
    t.property<Vector2>("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta);
}

RectTransform* RectTransform::of(const GameObject& object) {
    // RectTransform is final, so an exact type test will do. Everything links statically, so the type's
    // one type_info is compared by address (type_info's own == compares names); components that carry
    // their registered type are matched on that as well.
    static const std::type_info& type = typeid(RectTransform);
    static const TypeInfo* registered = nullptr;
    // Looked up again until found, so calls made before the type is registered still work through
    // the address test.
    if (!registered) registered = TypeRegistry::find(std::type_index(type));
    for (const auto& c : object.components()) {
        Component* component = c.get();
        if (&typeid(*component) == &type || (registered && component->typeInfo() == registered))
            return static_cast<RectTransform*>(component);
    }
    return nullptr;
}

RectTransform& requireRectTransform(Component& component) {
    if (RectTransform* rt = RectTransform::of(component.gameObject())) return *rt;
    return *component.gameObject().addComponent<RectTransform>();
}

Vector2 RectTransform::anchoredPosition() const {
    return transform().localPosition().xy() - anchorReference_;
}

void RectTransform::setAnchoredPosition(Vector2 p) {
    Vector3 local = transform().localPosition();
    transform().setLocalPosition({anchorReference_.x + p.x, anchorReference_.y + p.y, local.z});
}

Vector2 RectTransform::offsetMin() const {
    // With size delta (100, 40), pivot (0.5, 0.5) and anchored position (10, 0), this gives (-40,
    // -20) and offsetMax gives (60, 20).
    return anchoredPosition() - Vector2::scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::scale(sizeDelta_, Vector2::one() - pivot_);
}

// Moves the lower-left corner and holds the upper-right. Raising offsetMin.x from -40 to -20 in
// the example above cuts the width to 80 and shifts the position to 20, so offsetMax.x stays 60.
void RectTransform::setOffsetMin(Vector2 v) {
    Vector2 delta = v - offsetMin();
    sizeDelta_ -= delta;
    setAnchoredPosition(anchoredPosition() + Vector2::scale(delta, Vector2::one() - pivot_));
}

// The mirror case: the position shifts by the pivot's share, which holds offsetMin still.
void RectTransform::setOffsetMax(Vector2 v) {
    Vector2 delta = v - offsetMax();
    sizeDelta_ += delta;
    setAnchoredPosition(anchoredPosition() + Vector2::scale(delta, pivot_));
}

void RectTransform::setSizeWithCurrentAnchors(RectAxis axis, float size) {
    // Uses the parent rectangle of the last place. In a parent 400 wide, anchors at 0.25 and 0.75
    // span 200, so a size of 300 stores a delta of 100.
    Vector2 span = Vector2::scale(parentRect_.size(), anchorMax_ - anchorMin_);
    if (axis == RectAxis::Horizontal)
        sizeDelta_.x = size - span.x;
    else
        sizeDelta_.y = size - span.y;
}

void RectTransform::setAll(Vector2 aMin, Vector2 aMax, Vector2 p, Vector2 position, Vector2 size) {
    anchorMin_ = aMin;
    anchorMax_ = aMax;
    pivot_ = p;
    sizeDelta_ = size;
    // Still uses the old anchor reference; the next place reads the same anchored position back
    // and carries it over to the new anchors.
    setAnchoredPosition(position);
}

Vector2 RectTransform::anchorFor(const Rect& parent, Vector2 anchor) const {
    return parent.min() + Vector2::scale(parent.size(), anchor);
}

Rect RectTransform::rect() const {
    // A negative delta insets: stretched across a parent 400 wide with a delta of -20, the width
    // is 380, from -190 to 190 with a centred pivot.
    Vector2 size = anchorFor(parentRect_, anchorMax_) - anchorFor(parentRect_, anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::place(const Rect& parent) {
    // Must be read before anchorReference_ changes. If a parent from x 0 to 400 grows to 600, an
    // element anchored at its right edge with position -30 moves from local x 370 to 570.
    Vector2 anchored = anchoredPosition();
    parentRect_ = parent;
    Vector2 lo = anchorFor(parent, anchorMin_), hi = anchorFor(parent, anchorMax_);
    anchorReference_ = lo + Vector2::scale(hi - lo, pivot_);
    setAnchoredPosition(anchored);
}

void RectTransform::screenCorners(Vector2 out[4]) const {
    Rect r = rect();
    out[0] = screen_.apply({r.xMin(), r.yMin()});
    out[1] = screen_.apply({r.xMin(), r.yMax()});
    out[2] = screen_.apply({r.xMax(), r.yMax()});
    out[3] = screen_.apply({r.xMax(), r.yMin()});
}

Rect RectTransform::screenRect() const {
    Vector2 c[4];
    screenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return Rect::minMax(x0, y0, x1, y1);
}

bool RectTransform::containsScreenPoint(Vector2 screen) const {
    Vector2 local;
    // `local` is used only if the inverse succeeds. Testing in the element's own space keeps a
    // rotated element exact, where its screen box would be too large.
    return laidOut_ && screen_.inverse(screen, local) && rect().contains(local);
}

} // namespace engine
