#pragma once
// Something an interface element draws: a colour, whether it is a touch target, and a tint that
// colour transitions fade (drawn as colour x tint x the canvas groups' alpha).
#include "engine/anim/Tintable.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Object.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/Geometry.hpp"

namespace engine {

template <typename T> class TypeBuilder;
class Canvas;
class RectTransform;

class Graphic : public Component, public Tintable {
public:
    static void reflect(TypeBuilder<Graphic>& t);

    Color color() const override { return color_; }
    // Animators and tweens fade interface elements through this.
    void setColor(Color c) override { color_ = c; }
    void setAlpha(float a) { color_.a = a; }

    // A touch target takes the pointers that land on it (and hides whatever lies below).
    bool raycastTarget = true;

    // Fades the tint to `target` over `duration` seconds (unscaled time unless told otherwise).
    void crossFadeColor(Color target, float duration, bool ignoreTimeScale = true);
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale = true);
    Color tint() const;
    Color tintTarget() const { return fadeTo_; }
    // The colour it is drawn with before canvas groups: colour x tint.
    Color drawColor() const { return color_ * tint(); }

    RectTransform& rectTransform();
    const RectTransform& rectTransform() const;
    // The root canvas the element is drawn on, or null.
    Canvas* canvas() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    double now(bool unscaled) const;

    Color color_ = Color::white();
    Ref<RectTransform> rect_;
    Color fadeFrom_ = Color::white();
    Color fadeTo_ = Color::white();
    double fadeStart_ = 0.0;
    float fadeDuration_ = 0.0f;
    bool fadeUnscaled_ = true;
};

} // namespace engine
