// Frame costs of the interface: laying out a 300-element canvas (a menu of panels with buttons, labels
// and layout groups, a joystick and a look surface) and routing two fingers over it.
#include <benchmark/benchmark.h>

#include "engine/input/InputSystem.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/DragSurface.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTypes.hpp"

using namespace engine;

namespace {

struct Scene {
    World world;
    UiSystem* ui = nullptr;
    InputSystem* input = nullptr;
    int elements = 0;

    GameObject* add(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
        GameObject* g = world.createGameObject(name, &parent->transform());
        g->addComponent<RectTransform>()->setAll({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, position, size);
        ++elements;
        return g;
    }

    // 30 panels of 10 elements: a background, 4 buttons with labels, a caption. Every other panel
    // stacks its buttons with a vertical layout group.
    Scene() {
        registerUiTypes();
        world.setScreenSize(2400, 1080);
        GameObject* root = world.createGameObject("Canvas");
        root->addComponent<Canvas>();
        root->addComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
        GameObject* look = add(root, "Look", {0, 0}, {1920, 1080});
        look->addComponent<Image>()->setColor(Color::clear());
        look->addComponent<DragSurface>();
        for (int p = 0; p < 30; ++p) {
            Vector2 at{-800.0f + 320.0f * static_cast<float>(p % 6),
                       -400.0f + 200.0f * static_cast<float>(p / 6)};
            GameObject* panel = add(root, "Panel", at, {300, 180});
            panel->addComponent<Image>();
            if (p % 2 == 0) {
                auto* group = panel->addComponent<VerticalLayoutGroup>();
                group->spacing = 4;
                group->padding = {8, 8, 8, 8};
            }
            for (int b = 0; b < 4; ++b) {
                GameObject* button =
                    add(panel, "Button", {0, 60.0f - 40.0f * static_cast<float>(b)}, {280, 36});
                button->addComponent<Image>();
                button->addComponent<Button>();
                GameObject* label = add(button, "Label", {0, 0}, {260, 30});
                Text* text = label->addComponent<Text>();
                text->text = "Button label " + std::to_string(b);
                text->fontSize = 24;
                text->raycastTarget = false;
            }
            add(panel, "Caption", {0, 80}, {280, 20})->addComponent<Text>()->text = "Panel caption";
        }
        GameObject* stick = add(root, "Joystick", {-800, -380}, {260, 260});
        stick->addComponent<Image>();
        stick->addComponent<Joystick>();
        ui = &world.system<UiSystem>();
        input = &world.system<InputSystem>();
        world.stepFrames(2);
    }
};

void BM_UiLayout300(benchmark::State& state) {
    Scene s;
    for (auto _ : state)
        s.ui->updateLayout();
    state.counters["elements"] = s.elements;
}
BENCHMARK(BM_UiLayout300)->Unit(benchmark::kMicrosecond);

// Two fingers held and moving (one on the joystick, one on the look surface): the input phase.
void BM_UiRouting300(benchmark::State& state) {
    Scene s;
    s.input->pointerDown(0, {300, 150});
    s.input->pointerDown(1, {1800, 600});
    s.input->input();
    float t = 0;
    for (auto _ : state) {
        t += 1.0f;
        s.input->pointerMove(0, {300 + std::fmod(t, 80.0f), 150});
        s.input->pointerMove(1, {1800 - std::fmod(t, 300.0f), 600});
        s.input->input();
    }
}
BENCHMARK(BM_UiRouting300)->Unit(benchmark::kMicrosecond);

// What the interface costs a frame: routing the fingers, then laying out and listing what to draw.
void BM_UiFrame300(benchmark::State& state) {
    Scene s;
    s.input->pointerDown(0, {300, 150});
    s.input->pointerDown(1, {1800, 600});
    s.input->input();
    float t = 0;
    for (auto _ : state) {
        t += 1.0f;
        s.input->pointerMove(0, {300 + std::fmod(t, 80.0f), 150});
        s.input->pointerMove(1, {1800 - std::fmod(t, 300.0f), 600});
        s.input->input();
        s.ui->updateLayout();
        benchmark::DoNotOptimize(s.ui->drawnCanvases().data());
    }
}
BENCHMARK(BM_UiFrame300)->Unit(benchmark::kMicrosecond);

} // namespace
