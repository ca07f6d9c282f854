/*
 * Moves a content rectangle behind a view as a pointer drags it, then lets it glide or spring back
 * after release. A drag works from the positions saved when it began, while lateUpdate samples the
 * drag's speed into velocity_ and spends that speed once the drag is over. bounds measures both
 * rectangles and offsetFor turns the result into the correction needed at the edges. Drag, glide
 * and setNormalizedPosition all write through setContentPosition, which raises valueChanged.
 */
#include "engine/ui/ScrollRect.hpp"

#include <cmath>

#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace {
float& axisOf(Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}
float axisOf(const Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}

// Spring towards target: critically damped, as an editor's smooth damp.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when elasticity is set to zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // A step that would pass the target lands on it instead, and the velocity comes out as zero
    // because out has just been set to target. dt must be above zero here; lateUpdate makes sure
    // of it.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

// How far content pulled `overStretching` past its edge is drawn: less and less the further it goes.
float rubberDelta(float overStretching, float viewSize) {
    // The result approaches viewSize but stays below it: in a view of 100, a pull of 100 gives (1
    // - 1 / 1.55) * 100, about 35.5. The sign of the pull is kept.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::sign(overStretching);
}
} // namespace

void ScrollRect::reflect(TypeBuilder<ScrollRect>& t) {
    t.base<Component>();
    t.field("content", &ScrollRect::content);
    t.field("viewport", &ScrollRect::viewport);
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
    t.field("movementType", &ScrollRect::movementType);
    t.field("elasticity", &ScrollRect::elasticity);
    t.field("inertia", &ScrollRect::inertia);
    t.field("decelerationRate", &ScrollRect::decelerationRate);
}

RectTransform* ScrollRect::viewRect() {
    if (RectTransform* v = viewport.get()) return v;
    return RectTransform::of(gameObject());
}

bool ScrollRect::bounds(Rect& contentBounds, Rect& viewBounds) {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (!c || !v) return false;
    viewBounds = v->rect();
    Rect r = c->rect();
    // Position and scale are relative to the parent, so these corners are in the viewport's space
    // only while the content is its direct child.
    Vector3 p = c->transform().localPosition(), s = c->transform().localScale();
    Vector2 lo{p.x + r.xMin() * s.x, p.y + r.yMin() * s.y}, hi{p.x + r.xMax() * s.x, p.y + r.yMax() * s.y};
    // Content smaller than the view behaves as if it filled the view, placed by its pivot.
    for (int a = 0; a < 2; ++a) {
        // For example, content 60 high in a view of 100 leaves an excess of 40. With a pivot of 1
        // all of it goes below, so the content rests at the top; with 0.5 each side gets 20.
        float excess = axisOf(viewBounds.size(), a) - (axisOf(hi, a) - axisOf(lo, a));
        if (excess > 0) {
            axisOf(lo, a) -= excess * axisOf(c->pivot(), a);
            axisOf(hi, a) += excess * (1.0f - axisOf(c->pivot(), a));
        }
    }
    contentBounds = Rect::minMax(lo.x, lo.y, hi.x, hi.y);
    return true;
}

Vector2 ScrollRect::offsetFor(Vector2 delta) {
    Vector2 offset;
    Rect cb, vb;
    if (movementType == MovementType::Unrestricted || !bounds(cb, vb)) return offset;
    Vector2 lo = cb.min() + delta, hi = cb.max() + delta;
    if (horizontal) {
        if (lo.x > vb.xMin())
            offset.x = vb.xMin() - lo.x;
        else if (hi.x < vb.xMax())
            offset.x = vb.xMax() - hi.x;
    }
    if (vertical) {
        if (hi.y < vb.yMax())
            offset.y = vb.yMax() - hi.y;
        else if (lo.y > vb.yMin())
            offset.y = vb.yMin() - lo.y;
    }
    return offset;
}

void ScrollRect::setContentPosition(Vector2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 current = c->anchoredPosition();
    // An axis that is switched off keeps its current value, and a move that changes nothing raises
    // no event.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position == current) return;
    c->setAnchoredPosition(position);
    valueChanged.invoke(normalizedPosition());
}

bool ScrollRect::localCursor(const PointerEventData& e, Vector2& out) {
    RectTransform* v = viewRect();
    return v && v->isLaidOut() && v->screenTransform().inverse(e.position, out);
}

void ScrollRect::onInitializePotentialDrag(PointerEventData&) {
    velocity_ = {};
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    // From the press, so the content moves the whole way the finger went, threshold included.
    PointerEventData atPress = e;
    atPress.position = e.pressPosition;
    // dragging_ is tested first, so a second pointer cannot overwrite the start point of the drag
    // in progress.
    if (dragging_ || !content || !localCursor(atPress, pointerStart_)) return;
    dragging_ = true;
    dragPointer_ = e.pointerId;
    contentStart_ = content->anchoredPosition();
}

void ScrollRect::onDrag(PointerEventData& e) {
    Vector2 cursor;
    if (!dragging_ || e.pointerId != dragPointer_ || !content || !localCursor(e, cursor)) return;
    // Worked out from the start of the drag rather than added up per event, so corrections at an
    // edge do not build up and the content meets the pointer again on the way back.
    Vector2 position = contentStart_ + (cursor - pointerStart_);
    // offsetFor measures from where the content stands now, hence the difference from its current
    // position.
    Vector2 offset = offsetFor(position - content->anchoredPosition());
    // This puts the content exactly at the edge, which is all a clamped view needs. An elastic one
    // then gives part of the pull back: 100 past the edge of a 100 wide view shows as about 35.5.
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect cb, vb;
        // The result can be ignored: vb is read only where offset is not zero, and then bounds has
        // already succeeded inside offsetFor.
        bounds(cb, vb);
        for (int a = 0; a < 2; ++a)
            if (axisOf(offset, a) != 0.0f)
                axisOf(position, a) -= rubberDelta(axisOf(offset, a), axisOf(vb.size(), a));
    }
    setContentPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData& e) {
    // Only the pointer that began the drag can end it. velocity_ is kept, as the glide starts from
    // it.
    if (e.pointerId == dragPointer_) dragging_ = false;
}

void ScrollRect::onDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::lateUpdate() {
    RectTransform* c = content.get();
    float dt = world().time().unscaledDeltaTime;
    // With no time elapsed there is nothing to move, and the divisions by dt below would fail.
    if (!c || dt <= 0.0f) return;
    Vector2 offset = offsetFor({});
    if (!dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
        Vector2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            float& v = axisOf(velocity_, a);
            if (movementType == MovementType::Elastic && axisOf(offset, a) != 0.0f) {
                float now = axisOf(position, a);
                // The spring takes over from the glide on an axis that is past its edge, and
                // carries on with the same velocity.
                axisOf(position, a) = smoothDamp(now, now + axisOf(offset, a), v, elasticity, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
            } else if (inertia) {
                // decelerationRate is the share of speed left after one second: at 0.135, a speed
                // of 1000 drops to 135. Raising it to dt gives the same slowdown at any frame
                // rate.
                v *= std::pow(decelerationRate, dt);
                // Decay alone would not reach zero, so slow motion is cut off to let the content
                // come to rest.
                if (std::fabs(v) < 1.0f) v = 0.0f;
                axisOf(position, a) += v * dt;
            } else {
                v = 0.0f;
            }
        }
        // Checks the whole proposed move and pulls it back to the edge before it is applied.
        if (movementType == MovementType::Clamped) position += offsetFor(position - c->anchoredPosition());
        setContentPosition(position);
    }
    if (dragging_ && inertia) {
        Vector2 sample = (c->anchoredPosition() - previousPosition_) / dt;
        // Blends in a share of each new sample, 20% at a dt of 0.02, so one uneven frame does not
        // decide the speed at release.
        velocity_ = velocity_ + (sample - velocity_) * Mathf::clamp01(dt * 10.0f);
    }
    // Updated outside drags too, so the first sample of a drag covers one frame and not the
    // distance since the last drag.
    previousPosition_ = c->anchoredPosition();
}

Vector2 ScrollRect::normalizedPosition() {
    Rect cb, vb;
    if (!bounds(cb, vb)) return {};
    Vector2 out;
    for (int a = 0; a < 2; ++a) {
        float hidden = axisOf(cb.size(), a) - axisOf(vb.size(), a);
        float lo = axisOf(vb.min(), a) - axisOf(cb.min(), a);
        // With a view of 0..100 and content at -50..150, hidden is 100 and lo is 50, giving 0.5.
        // When almost nothing is hidden, the division is replaced by a plain 0 or 1. Stretched
        // content can give values outside 0..1.
        axisOf(out, a) =
            hidden > 1e-4f ? lo / hidden : (axisOf(vb.min(), a) > axisOf(cb.min(), a) ? 1.0f : 0.0f);
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vector2 p) {
    Rect cb, vb;
    RectTransform* c = content.get();
    if (!c || !bounds(cb, vb)) return;
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        float hidden = axisOf(cb.size(), a) - axisOf(vb.size(), a);
        // The reverse of normalizedPosition: with 100 hidden and a view starting at 0, a p of 0.25
        // wants the content's lower edge at -25. The content then shifts by the difference from
        // its present edge.
        float wantMin = axisOf(vb.min(), a) - axisOf(p, a) * hidden;
        axisOf(position, a) += wantMin - axisOf(cb.min(), a);
    }
    setContentPosition(position);
    // Otherwise an earlier glide would carry the content away from the position just set.
    velocity_ = {};
}

} // namespace engine
