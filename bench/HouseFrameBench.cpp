// One headless frame of the real-world house with the player walking: joystick held at full deflection,
// the body turned round every two seconds so it paces the Hall instead of leaning on a wall. The frame
// holds everything a played frame does headless: the scanner's view rays at 10 Hz, physics at 50 Hz,
// the character controller, animators, tweens and the interface layout. With drawLists:1 the World also
// has its render system on the null backend, as the desktop and web front ends have it on theirs, so the
// frame builds the draw lists of every view and the interface as well; drawLists:0 is the headless front
// end's frame, which asks for no render system.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/core/Statics.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/Application.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/MemoryPrefsBackend.hpp"
#include "engine/storage/Prefs.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/UiDriver.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/GameSettings.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

constexpr float FrameStep = 1.0f / 60.0f;
constexpr int JoystickFinger = 7;

void HouseFrameWalking(benchmark::State& state) {
    engine::Statics::resetAll();
    engine::Prefs::setBackend(std::make_unique<engine::MemoryPrefsBackend>());
    std::filesystem::path data = std::filesystem::temp_directory_path() / "vitrak-house-bench";
    std::filesystem::create_directories(data);
    engine::Application::setPersistentDataPath(data.string());
    std::ofstream(data / "settings.json") << "{}";
    GameSettings::setFilePath((data / "settings.json").string());
    registerGameTypes();
    engine::Prefs::setInt("introScene", 1);
    {
        engine::World world;
        const bool drawLists = state.range(0) != 0;
        if (drawLists) world.system<engine::RenderSystem>();
        engine::SceneManager::loadScene(2);
        world.stepFrames(3, FrameStep);
        engine::GameObject& player = *GameManager::Instance->Player;
        auto* movement = player.getComponent<PlayerMovement>();
        engine::Joystick* stick = movement ? movement->joystick.get() : nullptr;
        auto centre = stick ? engine::UiDriver(world).screenPointOf(stick->gameObject()) : std::nullopt;
        if (!centre) {
            state.SkipWithError("the joystick is not on screen");
            return;
        }
        auto& input = world.system<engine::InputSystem>();
        input.pointerDown(JoystickFinger, *centre);
        world.step(FrameStep);
        input.pointerMove(JoystickFinger, *centre + engine::Vector2{0, 400});
        world.step(FrameStep);
        int frame = 0;
        float yaw = 0;
        for (auto _ : state) {
            if (++frame % 120 == 0) {
                yaw = yaw == 0 ? 180.0f : 0.0f;
                player.transform().setRotation(engine::Quaternion::euler(0, yaw, 0));
            }
            world.step(FrameStep);
        }
        input.pointerUp(JoystickFinger, *centre);
        state.counters["z"] = player.transform().position().z;
        if (drawLists) {
            const auto& frameStats = world.system<engine::RenderSystem>().lastFrame().stats;
            state.counters["drawCalls"] = static_cast<double>(frameStats.drawCalls);
            if (frameStats.drawCalls == 0) state.SkipWithError("the null renderer drew nothing");
        }
    }
    engine::Statics::resetAll();
}

} // namespace

BENCHMARK(HouseFrameWalking)
    ->ArgName("drawLists")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
