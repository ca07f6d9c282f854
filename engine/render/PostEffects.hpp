#pragma once
// Full-screen effects of a camera, applied in one pass after its view is drawn, in this order: ripple,
// colour effect, film grain and vignette, fade. Each is a component on the camera's object.
#include "engine/core/Color.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Codec.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

enum class ColorEffectKind { Greyscale, Sepia, Negative };

class ColorEffect : public Component {
public:
    static void reflect(TypeBuilder<ColorEffect>& t);

    bool on = true;
    ColorEffectKind effect = ColorEffectKind::Greyscale;
    // 0 leaves the picture alone, 1 applies the effect fully.
    float strength = 1.0f;
    // -1..1 around the unchanged picture at 0.
    float contrast = 0.0f;
    float brightness = 0.0f;
    // Multiplies the effect's colours (white leaves them alone): a sepia tinted red reads as blood.
    Color tint = Color::white();
    // Also shown by the screen cameras drawn after this one (a close-up over the player's view) that
    // carry no colour effect of their own.
    bool carryToViewsAbove = false;

    // Each does nothing when the component is already in that state.
    void enableComponent() { setEnabled(true); }
    void disableComponent() { setEnabled(false); }
    void setEffect(ColorEffectKind kind) { effect = kind; }
    bool active() const { return isActiveAndEnabled() && on; }
};

class FilmGrain : public Component {
public:
    static void reflect(TypeBuilder<FilmGrain>& t);

    int frameIndex = 0;
    Vector2 frameOffset;
    float grainStrength = 0.08f;
    float vignetteStrength = 0.35f;
    // When set, the renderer moves the grain on every frame itself.
    bool animate = true;
};

// The wave over the view while crossing a mirror: amount 0 is still, 1 the strongest.
class RippleEffect : public Component {
public:
    static void reflect(TypeBuilder<RippleEffect>& t);

    float amount = 0.0f;
    Vector2 center{0.5f, 0.5f};
    float frequency = 28.0f;
    float speed = 6.0f;
};

class ScreenFade : public Component {
public:
    static void reflect(TypeBuilder<ScreenFade>& t);

    Color color = Color::black();
    // 0 clear, 1 fully covered.
    float amount = 0.0f;
};

} // namespace engine

VITRAK_ENUM_NAMES(engine::ColorEffectKind, {{"Greyscale", 0}, {"Sepia", 1}, {"Negative", 2}});
