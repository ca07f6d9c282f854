#pragma once
// The Vitrak, the mirror world's unseen pursuer: a repeating countdown, one registered instance per scene.
// While the player is in a room, a countdown of Utilities::EnemySpawnTime seconds ticks once a second of
// game time; on every tick the pursuer picks the room it is heading for (unless a puzzle-spot volume has
// fixed it); in the last six seconds it turns on the camera's detection effect when that room is the
// player's; on the last tick, if the rooms agree, it catches the player. The next countdown starts at
// once while the player stays in a room; leaving the room stops it.
//
// At most one countdown runs (a second room entered before the first is left does not start another),
// each countdown waits at least once before the next can start (a length of zero or less would otherwise
// restart without end), and a catch goes through the gameplay controller's run-ending latch, so a run can
// be caught only once and never after it has been won; the catch vibrates once, as it is claimed.
#include <cstdint>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"
#include "game/flow/Items.hpp"

class EnemySpawnEffects;

class VitrakAi : public engine::Component {
public:
    static constexpr float DetectionWindow = 6.0f;
    static constexpr int RoomChoices = 3;

    static inline engine::Ref<VitrakAi> Instance;

    RoomType currentRoomType = RoomType::None;
    int32_t currentRoomToEnter = 0;
    bool isPlayerInRoom = false;
    // Felt at the catch (a long pattern), where the device vibrates and the player has vibration on.
    std::vector<int> catchVibration;

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void startRoutine();
    void stopRoutine();
    engine::Routine Countdown(float seconds);
    // The run has ended (won or caught): every countdown stops and none starts again in this scene.
    void Halt();

    float countdownTime() const { return time; }
    bool isCountingDown() const { return countingDown; }
    bool isHalted() const { return halted; }

    static void reflect(engine::TypeBuilder<VitrakAi>& t);
    static void resetToLaunchDefaults();

private:
    void Tick();
    void Caught();
    static EnemySpawnEffects* CameraEffects();

    float time = 0.0f;
    engine::Coroutine countDownRoutine;
    bool countingDown = false;
    bool halted = false;
};
