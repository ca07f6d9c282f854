/*
 * Drives a colour effect from the panel's controls. Left and Right move a wrapping index, show its
 * name and select the matching effect, while the slider handlers copy a value to the effect and
 * format it for a label. References are checked before use, so a panel with some controls left out
 * still works with the rest. The index starts at 0, but neither the effect nor the name label is
 * set here before the first step.
 */
#include "game/effects/DemoClass.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/effects/Fx.hpp"

namespace {
// Two decimals, halves rounded away from zero (0.125 reads 0.13).
std::string twoDecimals(float value) {
    // Counts in whole hundredths so the sign can be printed apart from the digits: -0.5 gives -50,
    // and -50 / 100 alone is 0, which would lose the minus of "-0.50". A value such as -0.001
    // rounds to 0 and reads "0.00".
    long long hundredths = std::llround(static_cast<double>(value) * 100.0);
    long long whole = std::llabs(hundredths);
    char text[64];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", hundredths < 0 ? "-" : "", whole / 100, whole % 100);
    return text;
}
} // namespace

void DemoClass::reflect(engine::TypeBuilder<DemoClass>& t) {
    t.base<engine::Component>();
    t.field("fxName", &DemoClass::fxName);
    t.field("str", &DemoClass::str);
    t.field("contStr", &DemoClass::contStr);
    t.field("brtStr", &DemoClass::brtStr);
    t.field("strength", &DemoClass::strength);
    t.field("contrast", &DemoClass::contrast);
    t.field("bright", &DemoClass::bright);
    t.field("on", &DemoClass::on);
    t.field("fx", &DemoClass::fx);
    t.method("Left", &DemoClass::Left);
    t.method("Right", &DemoClass::Right);
    t.method("Original", &DemoClass::Original);
    t.method("Effect", &DemoClass::Effect);
    t.method("ValueChange", &DemoClass::ValueChange);
    t.method("Contrast", &DemoClass::Contrast);
    t.method("Bright", &DemoClass::Bright);
    t.method("ToggleOn", &DemoClass::ToggleOn);
}

std::string DemoClass::StrengthLabel(float value) {
    // Rounded half away from zero, so 0.125 reads 13.
    return "Strength : " + std::to_string(std::lround(static_cast<double>(value) * 100.0));
}

std::string DemoClass::ContrastLabel(float value) { return "Contrast : " + twoDecimals(value); }

std::string DemoClass::BrightnessLabel(float value) { return "Brightness : " + twoDecimals(value); }

void DemoClass::Left() {
    index = index - 1;
    // With three names, a step left from 0 gives -1 and wraps to 2, "Negative".
    if (index < 0) index = static_cast<int>(effectNames.size()) - 1;
    ShowName();
    SetEffext(index);
}

void DemoClass::Right() {
    index = index + 1;
    if (index > static_cast<int>(effectNames.size()) - 1) index = 0;
    ShowName();
    SetEffext(index);
}

void DemoClass::ShowName() {
    if (fxName) fxName->setText(effectNames[static_cast<std::size_t>(index)]);
}

void DemoClass::SetEffext(int ind) {
    // The bounds are the first and last Fx values and the index goes straight into `kinds`, so Fx,
    // `kinds` and effectNames must keep the same order.
    if (!fx || ind < static_cast<int>(Fx::greyscale) || ind > static_cast<int>(Fx::negative)) return;
    const engine::ColorEffectKind kinds[] = {engine::ColorEffectKind::Greyscale, engine::ColorEffectKind::Sepia,
                                             engine::ColorEffectKind::Negative};
    fx->setEffect(kinds[ind]);
}

void DemoClass::Original() {
    if (fx) fx->disableComponent();
}

void DemoClass::Effect() {
    if (fx) fx->enableComponent();
}

void DemoClass::ValueChange() {
    if (!strength) return;
    // The effect gets the slider's exact value; rounding is for the label alone.
    if (fx) fx->strength = strength->value();
    if (str) str->setText(StrengthLabel(strength->value()));
}

void DemoClass::Contrast() {
    if (!contrast) return;
    if (fx) fx->contrast = contrast->value();
    if (contStr) contStr->setText(ContrastLabel(contrast->value()));
}

void DemoClass::Bright() {
    if (!bright) return;
    if (fx) fx->brightness = bright->value();
    if (brtStr) brtStr->setText(BrightnessLabel(bright->value()));
}

void DemoClass::ToggleOn() {
    // Sets the effect's own flag, which is separate from the component being enabled or disabled
    // by Effect and Original.
    if (fx && on) fx->on = on->isOn();
}
