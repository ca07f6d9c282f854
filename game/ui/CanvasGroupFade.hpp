#pragma once
// Fades the object's canvas group in each time the object is enabled: the popups' entrance, together
// with a TweenScale on the same panel. Runs on real time, since popups open while the game is paused.
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

class CanvasGroupFade : public engine::Component {
public:
    float from = 0.0f;
    float to = 1.0f;
    float duration = 0.25f;
    engine::Ease ease = engine::Ease::OutQuad;
    bool ignoreTimeScale = true;

    void onEnable() override;
    void onDisable() override;

    static void reflect(engine::TypeBuilder<CanvasGroupFade>& t);

private:
    engine::Tween tween_;
};
