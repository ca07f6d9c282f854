/*
 * Enabling sets the canvas group's alpha to the start value and runs a tween that carries the
 * alpha in the x component of a vector; disabling cancels that tween.
 */
#include "game/ui/CanvasGroupFade.hpp"

#include "engine/ui/CanvasGroup.hpp"

void CanvasGroupFade::reflect(engine::TypeBuilder<CanvasGroupFade>& t) {
    t.base<engine::Component>();
    t.field("from", &CanvasGroupFade::from);
    t.field("to", &CanvasGroupFade::to);
    t.field("duration", &CanvasGroupFade::duration);
    t.field("ease", &CanvasGroupFade::ease);
    t.field("ignoreTimeScale", &CanvasGroupFade::ignoreTimeScale);
}

void CanvasGroupFade::onEnable() {
    engine::Ref<engine::CanvasGroup> group(getComponent<engine::CanvasGroup>());
    if (!group) return;
    group->alpha = from;
    tween_ = engine::Tween::value(gameObject(), {from, 0, 0}, {to, 0, 0}, duration)
                 .setEase(ease)
                 .setIgnoreTimeScale(ignoreTimeScale)
                 .setOnUpdate([group](engine::Vector3 v) {
                     // The callback keeps its own reference and tests it at each step, since the
                     // group may go before the tween ends.
                     if (group) group->alpha = v.x;
                 });
}

void CanvasGroupFade::onDisable() { tween_.cancel(); }
