// The colour-effect panel (stepping through the effects, the value labels, switching the effect) and the
// film-grain parameter block handed to the renderer's grain and vignette pass.
#include <string>
#include <utility>
#include <vector>

#include "engine/loader/SceneManager.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/render/ViewPassBuilder.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/effects/ConstantBufferVariable.hpp"
#include "game/effects/DemoClass.hpp"
#include "game/effects/EffectsTypes.hpp"
#include "GameTestSupport.hpp"

namespace {

// Builds a camera with a colour effect and a panel wired to it in code, so that the tests can call
// the panel's methods directly. `effect` is the component that panel->fx refers to, so what a
// method changes can be read from `effect` and from the labels without going through the scene's
// buttons.
class ScreenEffectsTest : public GameTest {
protected:
    ScreenEffectsTest() {
        registerEffectsTypes();
        engine::GameObject* cam = world.createGameObject("Camera");
        cam->addComponent<engine::Camera>();
        effect = cam->addComponent<engine::ColorEffect>();
        // Starts switched off, so that tests about stepping and switching begin from a known
        // state.
        effect->setEnabled(false);
        engine::GameObject* go = world.createGameObject("Panel");
        panel = go->addComponent<DemoClass>();
        // These texts differ from the ones the handlers write ("Strength" against "Strength :
        // 50"), which lets a test tell an untouched label from a written one.
        panel->fxName = label("Effect Name", "Pick an effect");
        panel->str = label("Strength Label", "Strength");
        panel->contStr = label("Contrast Label", "Contrast");
        panel->brtStr = label("Brightness Label", "Brightness");
        panel->strength = world.createGameObject("Strength")->addComponent<engine::Slider>();
        panel->contrast = world.createGameObject("Contrast")->addComponent<engine::Slider>();
        panel->bright = world.createGameObject("Bright")->addComponent<engine::Slider>();
        panel->on = world.createGameObject("On")->addComponent<engine::Toggle>();
        panel->fx = effect;
        // One frame passes with the references above already set, before the test's own body runs.
        frames(1);
    }

    engine::Text* label(const std::string& name, const std::string& text) {
        auto* t = world.createGameObject(name)->addComponent<engine::Text>();
        t->setText(text);
        return t;
    }

    DemoClass* panel = nullptr;
    engine::ColorEffect* effect = nullptr;
};

TEST_F(ScreenEffectsTest, LeftAndRightStepThroughTheEffectsAndWrapAtBothEnds) {
    struct Case {
        std::string presses; // L and R, in order
        const char* name;
        engine::ColorEffectKind kind;
    };
    // The order is Greyscale, Sepia, Negative, starting at Greyscale. "LLLL" goes Negative, Sepia,
    // Greyscale, Negative, so it wraps backwards twice; "RRR" comes round to Greyscale again.
    const Case cases[] = {
        {"L", "Negative", engine::ColorEffectKind::Negative},
        {"R", "Sepia", engine::ColorEffectKind::Sepia},
        {"RR", "Negative", engine::ColorEffectKind::Negative},
        {"RRR", "Greyscale", engine::ColorEffectKind::Greyscale},
        {"LL", "Sepia", engine::ColorEffectKind::Sepia},
        {"LLLL", "Negative", engine::ColorEffectKind::Negative},
        {"RL", "Greyscale", engine::ColorEffectKind::Greyscale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses);
        // A panel keeps its own position in the list, so a new one is made for each case; reusing
        // one would start a case where the last one stopped. It writes to the fixture's label and
        // effect, which is why the checks below read those.
        DemoClass* fresh = world.createGameObject("Fresh Panel")->addComponent<DemoClass>();
        fresh->fxName = panel->fxName;
        fresh->fx = effect;
        // The effect is shared between the cases and still holds the last case's kind, so it is
        // put back to match a new panel's first position.
        effect->setEffect(engine::ColorEffectKind::Greyscale);
        for (char p : c.presses) p == 'L' ? fresh->Left() : fresh->Right();
        EXPECT_EQ(panel->fxName->text, c.name);
        EXPECT_EQ(effect->effect, c.kind);
        EXPECT_FALSE(effect->enabled()) << "stepping neither enables nor disables the effect";
    }
}

TEST_F(ScreenEffectsTest, TheSlidersSetTheEffectAndShowTheirValues) {
    struct Case {
        float value;
        const char* strength;
        const char* contrast;
        const char* brightness;
    };
    // Strength is shown as a whole percentage, the other two with two decimals. 0.125 is exact in
    // binary, so it is a true tie: 12.5 must become 13 and 0.125 must become 0.13, halves going
    // away from zero.
    const Case cases[] = {
        {0.5f, "Strength : 50", "Contrast : 0.50", "Brightness : 0.50"},
        {1.5f, "Strength : 150", "Contrast : 1.50", "Brightness : 1.50"},
        {0.25f, "Strength : 25", "Contrast : 0.25", "Brightness : 0.25"},
        {0.125f, "Strength : 13", "Contrast : 0.13", "Brightness : 0.13"},
        {0.0f, "Strength : 0", "Contrast : 0.00", "Brightness : 0.00"},
        {-0.5f, "Strength : -50", "Contrast : -0.50", "Brightness : -0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The range is widened before the value is set, so that 1.5 and -0.5 lie inside it.
        // Setting the value without notifying leaves the three handler calls below as the ones
        // under test.
        for (engine::Slider* s : {panel->strength.get(), panel->contrast.get(), panel->bright.get()}) {
            s->minValue = -2.0f;
            s->maxValue = 2.0f;
            s->setValueWithoutNotify(c.value);
        }
        panel->ValueChange();
        panel->Contrast();
        panel->Bright();
        EXPECT_EQ(panel->str->text, c.strength);
        EXPECT_EQ(panel->contStr->text, c.contrast);
        EXPECT_EQ(panel->brtStr->text, c.brightness);
        // The effect gets the slider's value itself, not the rounded one on the label: 0.125 stays
        // 0.125 although the label reads 13 or 0.13.
        EXPECT_FLOAT_EQ(effect->strength, c.value);
        EXPECT_FLOAT_EQ(effect->contrast, c.value);
        EXPECT_FLOAT_EQ(effect->brightness, c.value);
    }
}

TEST_F(ScreenEffectsTest, LabelsKeepTheirSceneTextUntilTheirControlIsUsed) {
    // Neither of these two calls belongs to a label, so the scene's texts must survive both, and
    // the position in the list must still be the first.
    panel->Effect();
    panel->ToggleOn();
    EXPECT_EQ(panel->fxName->text, "Pick an effect");
    EXPECT_EQ(panel->str->text, "Strength");
    EXPECT_EQ(panel->contStr->text, "Contrast");
    EXPECT_EQ(panel->brtStr->text, "Brightness");
    EXPECT_EQ(panel->currentIndex(), 0);
}

TEST_F(ScreenEffectsTest, EffectAndOriginalSwitchTheComponentAndRepeatingOneChangesNothing) {
    // Original, Effect, Effect again, Original, Original again.
    for (bool turnOn : {false, true, true, false, false}) {
        // Set again on every round, so that a switch that reset the strength would be caught
        // whichever way it went.
        effect->strength = 0.7f;
        if (turnOn) panel->Effect();
        else panel->Original();
        EXPECT_EQ(effect->enabled(), turnOn);
        EXPECT_FLOAT_EQ(effect->strength, 0.7f);
    }
}

TEST_F(ScreenEffectsTest, TheToggleSetsTheOnFlagAndOnlyAnEnabledEffectWithItsFlagShows) {
    panel->Effect();
    for (bool on : {false, true, false}) {
        // Changes the toggle silently, so the flag can reach the effect only through the ToggleOn
        // call that follows.
        panel->on->setIsOnWithoutNotify(on);
        panel->ToggleOn();
        EXPECT_EQ(effect->on, on);
        // Effect() has enabled the component for the whole loop, so here the flag alone decides
        // whether the camera's settings include the colour effect.
        EXPECT_EQ(engine::postSettingsOf(*effect->getComponent<engine::Camera>(), 0).colorEffect, on);
    }
}

// Records what a shader is handed, in order.
class RecordingShader : public ShaderParameters {
public:
    // A single number goes into x with the rest zero, so that one list can hold ints, floats and
    // vectors and keep the order between them.
    void SetInt(const std::string& name, int32_t value) override { calls.push_back({name, {float(value), 0, 0, 0}}); }
    void SetVector(const std::string& name, engine::Vector4 value) override { calls.push_back({name, value}); }
    void SetFloat(const std::string& name, float value) override { calls.push_back({name, {value, 0, 0, 0}}); }
    std::vector<std::pair<std::string, engine::Vector4>> calls;
};

TEST_F(ScreenEffectsTest, ApplyHandsTheFourValuesToTheShaderInOrder) {
    ConstantBufferVariable buffer;
    buffer.FrameIndex = 7;
    buffer.FrameOffset = {0.25f, 0.75f};
    buffer.GrainStrange = 0.3f;
    buffer.VignetteStrange = 0.6f;
    RecordingShader shader;
    ConstantBufferVariable::Apply(shader, buffer);
    // Comparing whole vectors checks names, values, order and count together: a fifth call or two
    // swapped ones would fail. Exact equality works because the floats are handed on without
    // arithmetic.
    const std::vector<std::pair<std::string, engine::Vector4>> wanted = {
        {"FrameIndex", {7, 0, 0, 0}},
        {"FrameOffset", {0.25f, 0.75f, 0, 0}},
        {"GrainStrange", {0.3f, 0, 0, 0}},
        {"VignetteStrange", {0.6f, 0, 0, 0}},
    };
    EXPECT_EQ(shader.calls, wanted);
}

TEST_F(ScreenEffectsTest, TheGrainPassDrawsWithTheBlocksValues) {
    // The grain component goes on the camera's own object, the one postSettingsOf is asked about
    // below.
    auto* grain = effect->gameObject().addComponent<engine::FilmGrain>();
    ConstantBufferVariable defaults;
    EXPECT_EQ(defaults.FrameIndex, 0);
    EXPECT_EQ(defaults.FrameOffset, engine::Vector2());
    EXPECT_EQ(defaults.GrainStrange, 0.0f);
    EXPECT_EQ(defaults.VignetteStrange, 0.0f);

    // The values are matched to the members by position: frame index, frame offset, grain,
    // vignette. Reordering the block's members would change what this line sets.
    ConstantBufferVariable buffer{12, {0.5f, 0.125f}, 0.2f, 0.8f};
    FilmGrainShader shader(*grain);
    ConstantBufferVariable::Apply(shader, buffer);
    // 500 stands for the renderer's own frame count and is deliberately unlike the block's 12, so
    // the check below shows which of the two wins.
    engine::PostSettings p = engine::postSettingsOf(*effect->getComponent<engine::Camera>(), 500);
    EXPECT_TRUE(p.grain);
    EXPECT_EQ(p.frameIndex, 12) << "the block's frame, not the renderer's own";
    EXPECT_EQ(p.frameOffset, engine::Vector2(0.5f, 0.125f));
    EXPECT_FLOAT_EQ(p.grainStrength, 0.2f);
    EXPECT_FLOAT_EQ(p.vignetteStrength, 0.8f);
}

TEST_F(ScreenEffectsTest, ThePanelSceneDrivesItsCamerasColourEffect) {
    engine::SceneManager::loadScene("demo/ColourEffectPanel");
    frames(2);
    DemoClass* scenePanel = nullptr;
    // Keeps the last panel found that has an effect to drive. From here on the test uses the
    // scene's objects and leaves the fixture's `panel` and `effect` alone.
    for (DemoClass* p : world.findObjectsOfType<DemoClass>())
        if (p->fx) scenePanel = p;
    ASSERT_NE(scenePanel, nullptr) << "the scene's panel drives a colour effect";
    engine::ColorEffect& fx = *scenePanel->fx;
    // Asserted rather than expected, because the lines below dereference these references.
    ASSERT_TRUE(scenePanel->fxName && scenePanel->str && scenePanel->contStr && scenePanel->brtStr);
    ASSERT_TRUE(scenePanel->strength && scenePanel->contrast && scenePanel->bright && scenePanel->on);
    EXPECT_NE(fx.getComponent<engine::Camera>(), nullptr) << "on the scene's camera";

    // Clicking through the button tests the scene's wiring as well as the method: one step right
    // from the first position must give Sepia.
    world.find("Right")->getComponent<engine::Button>()->onClick.invoke();
    EXPECT_EQ(scenePanel->fxName->text, "Sepia");
    EXPECT_EQ(fx.effect, engine::ColorEffectKind::Sepia);
    world.find("Effect")->getComponent<engine::Button>()->onClick.invoke();
    EXPECT_TRUE(fx.enabled());
    scenePanel->strength->setValue(0.5f); // as a drag does: the slider calls its handler
    EXPECT_EQ(scenePanel->str->text, "Strength : 50");
    EXPECT_FLOAT_EQ(fx.strength, 0.5f);
    scenePanel->contrast->setValue(0.75f);
    EXPECT_EQ(scenePanel->contStr->text, "Contrast : 0.75");
    // Unlike the silent setter used earlier, this one notifies, so the flag changes only if the
    // scene connects the toggle to the panel.
    scenePanel->on->setIsOn(false);
    EXPECT_FALSE(fx.on);
    world.find("Original")->getComponent<engine::Button>()->onClick.invoke();
    EXPECT_FALSE(fx.enabled());
}

} // namespace
