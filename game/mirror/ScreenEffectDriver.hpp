#pragma once
// Puts a full-screen effect (the crossing's ripple or a fade) on whichever camera is the main one, for as
// long as this object is active. The crossing's objects outlive the scene while the player camera does
// not, so they cannot own the effect: the driver adds it to the current main camera and sets its amount
// every frame. Animation clips drive the amount through an alpha track (this is a Tintable: alpha is the
// amount, and red, green, blue the fade colour). Several active drivers of one kind show the strongest.
#include "engine/anim/Tintable.hpp"
#include "engine/core/Color.hpp"
#include "engine/data/Codec.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class ScreenEffectDriver : public engine::Component, public engine::Tintable {
public:
    enum class Effect { Ripple, Fade };

    Effect effect = Effect::Ripple;
    // 0 no effect, 1 the strongest ripple or a fully covered screen.
    float amount = 1.0f;
    engine::Color fadeColor = engine::Color::black();

    engine::Color color() const override;
    void setColor(engine::Color color) override;

    // Forwards the ripple animation's event to the crossing, whose object is this one's ancestor.
    void StartLoading();

    void lateUpdate() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<ScreenEffectDriver>& t);

private:
    void Apply(float value) const;
};

VITRAK_ENUM_NAMES(ScreenEffectDriver::Effect, {{"Ripple", 0}, {"Fade", 1}});
