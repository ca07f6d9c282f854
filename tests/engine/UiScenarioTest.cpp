/*
 * Runs text scenarios against a small interface and checks what its controls received, and that
 * bad lines are reported with file name and line number. ScenarioRunner turns each command into
 * input for the world; the button, drag surface and joystick react, and counters in the fixture
 * and in ControlsProbe keep the results for the checks after the run.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/platform/UiScenarioCommands.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/DragSurface.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTypes.hpp"

using namespace engine;

namespace {

// Remembers what the controls said while the scenario ran.
class ControlsProbe : public Component {
public:
    // held is written only while the stick is held, so it keeps the last direction after the
    // release, when the test reads it. stick must be set before the first frame, as it is used
    // unchecked.
    void update() override {
        if (stick->isHeld()) held = stick->direction();
        if (Input::getKeyUp(Key::Escape)) ++backs;
    }
    Joystick* stick = nullptr;
    Vector2 held;
    int backs = 0;
};

class UiScenario : public ::testing::Test {
protected:
    UiScenario() {
        registerUiTypes();
        registerUiScenarioCommands();
        world.setScreenSize(1920, 1080);
        GameObject* root = world.createGameObject("Canvas");
        root->addComponent<Canvas>();
        root->addComponent<CanvasScaler>();
        // Covers the whole screen and comes first among the siblings, so the joystick and the
        // button made after it lie on top and get their own touches.
        GameObject* look = element(root, "Look", {0, 0}, {1920, 1080});
        // Adds up the steps, so the total does not depend on how many frames a drag is spread
        // over.
        look->addComponent<DragSurface>()->dragged.add(
            Delegate<Vector2>::bind(this, [this](Vector2 d) { looked += d; }));
        stick = element(root, "Joystick", {-700, -300}, {300, 300})->addComponent<Joystick>();
        element(root, "Play", {500, 0}, {200, 100})->addComponent<Button>()->onClick.addListener([this] {
            ++plays;
        });
        probe = world.createGameObject("Probe")->addComponent<ControlsProbe>();
        probe->stick = stick;
    }
    GameObject* element(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
        GameObject* g = world.createGameObject(name, &parent->transform());
        // Centred anchors put Play at 960 + 500 = 1460, 540, the point the script taps.
        g->addComponent<RectTransform>()->setAll({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, position, size);
        g->addComponent<Image>();
        return g;
    }

    World world;
    Joystick* stick = nullptr;
    ControlsProbe* probe = nullptr;
    Vector2 looked;
    int plays = 0;
};

} // namespace

TEST_F(UiScenario, ScriptsTapMoveTheJoystickLookAndPressBack) {
    ScenarioRunner runner(world);
    runner.runText("frames 1\n"
                   "tap-object Canvas/Play\n"
                   "tap 1460 540\n"
                   "joystick 0.5 -1 0.25\n"
                   "look 40 -12 4\n"
                   "back-key\n",
                   "controls.scenario");
    // One tap by object path and one by screen position, both on Play.
    EXPECT_EQ(plays, 2);
    EXPECT_NEAR(probe->held.x, 0.5f / std::sqrt(1.25f), 1e-5f) << "pushed past the rim, kept on it";
    EXPECT_NEAR(probe->held.y, -1.0f / std::sqrt(1.25f), 1e-5f);
    EXPECT_EQ(looked, Vector2(40, -12));
    EXPECT_EQ(probe->backs, 1);
}

// A message must start with "file:line:", lines counted from 1.
TEST_F(UiScenario, BadLinesFailWithTheirPlace) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"frames 1\nkey Hyper press\n", "controls.scenario:2: unknown key \"Hyper\""},
        {"joystick 2 0 1\n", "controls.scenario:1: joystick values are -1..1"},
        {"tap-object Nowhere\n", "controls.scenario:1: no active object named \"Nowhere\""},
        {"tap 10\n", "controls.scenario:1: usage: tap"},
    };
    for (const Case& c : cases) {
        ScenarioRunner runner(world);
        try {
            runner.runText(c.script, "controls.scenario");
            // Reached only if no error was thrown; it records a failure and lets the remaining
            // cases run.
            ADD_FAILURE() << c.script << " ran";
        } catch (const ScenarioError& e) {
            // rfind() with position 0 can match only at the start, so this is a prefix test and
            // the message may go on.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}
