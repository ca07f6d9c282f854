#pragma once
// The colour-effect panel: buttons step through greyscale, sepia and negative (wrapping at both ends) and
// switch the effect on or off, sliders tune its strength, contrast and brightness, a toggle sets its on
// flag, and labels show the current values. Each operation is bound to its control in the panel's scene.
#include <array>
#include <string>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"

class DemoClass : public engine::Component {
public:
    engine::Ref<engine::Text> fxName;
    engine::Ref<engine::Text> str;
    engine::Ref<engine::Text> contStr;
    engine::Ref<engine::Text> brtStr;
    engine::Ref<engine::Slider> strength;
    engine::Ref<engine::Slider> contrast;
    engine::Ref<engine::Slider> bright;
    engine::Ref<engine::Toggle> on;
    engine::Ref<engine::ColorEffect> fx;

    void Left();
    void Right();
    void Original();
    void Effect();
    void ValueChange();
    void Contrast();
    void Bright();
    void ToggleOn();

    int currentIndex() const { return index; }

    // The labels' texts: the strength as a whole percentage, contrast and brightness with two decimals.
    static std::string StrengthLabel(float value);
    static std::string ContrastLabel(float value);
    static std::string BrightnessLabel(float value);

    static void reflect(engine::TypeBuilder<DemoClass>& t);

private:
    void ShowName();
    void SetEffext(int ind);

    std::array<std::string, 3> effectNames{"Greyscale", "Sepia", "Negative"};
    int index = 0;
};
