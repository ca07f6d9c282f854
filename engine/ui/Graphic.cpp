/*
 * Keeps one graphic per interface element registered in the element's parts and works out a fading
 * tint on demand. A fade stores its colours, start time and duration; nothing is updated per
 * frame, as tint() reads the world clock and blends when called. The rectangle is cached and
 * looked up again if the reference is empty.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

void Graphic::reflect(TypeBuilder<Graphic>& t) {
    t.base<Component>();
    t.property<Color>("color", &Graphic::color, &Graphic::setColor);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::awake() {
    rect_ = &requireRectTransform(*this);
}

RectTransform& Graphic::rectTransform() {
    if (RectTransform* rt = rect_.get()) return *rt;
    RectTransform& rt = requireRectTransform(*this);
    rect_ = &rt;
    return rt;
}

const RectTransform& Graphic::rectTransform() const {
    return const_cast<Graphic*>(this)->rectTransform();
}

Canvas* Graphic::canvas() const {
    return Canvas::rootOf(gameObject());
}

void Graphic::onEnable() {
    ElementParts& parts = rectTransform().parts();
    if (parts.graphic && parts.graphic != this) {
        Log::warningf("\"", name(), "\" has two graphics; only the first one is drawn");
        return;
    }
    parts.graphic = this;
    world().system<UiSystem>().invalidate();
}

void Graphic::onDisable() {
    // Clears the slot only when this graphic holds it, so disabling a refused second graphic
    // leaves the first registered.
    if (RectTransform* rt = rect_.get(); rt && rt->parts().graphic == this) rt->parts().graphic = nullptr;
    if (UiSystem* ui = world().findSystem<UiSystem>()) ui->invalidate();
}

double Graphic::now(bool unscaled) const {
    const TimeState& t = world().time();
    return unscaled ? t.unscaledTime : t.time;
}

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale) {
    // Read before the fade fields change, so a fade that interrupts another starts from the tint
    // at that moment.
    fadeFrom_ = tint();
    fadeTo_ = target;
    fadeUnscaled_ = ignoreTimeScale;
    fadeStart_ = now(ignoreTimeScale);
    fadeDuration_ = duration;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color target = fadeTo_;
    target.a = alpha;
    crossFadeColor(target, duration, ignoreTimeScale);
}

Color Graphic::tint() const {
    // A duration of zero or less gives the target at once and keeps zero out of the division
    // below. Half a second into a 2 second fade, t is 0.25.
    if (fadeDuration_ <= 0.0f) return fadeTo_;
    float t = static_cast<float>((now(fadeUnscaled_) - fadeStart_) / fadeDuration_);
    return t >= 1.0f ? fadeTo_ : Color::lerp(fadeFrom_, fadeTo_, t);
}

} // namespace engine
