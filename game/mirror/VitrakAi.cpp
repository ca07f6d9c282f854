#include "game/mirror/VitrakAi.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Statics.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/Haptics.hpp"
#include "game/flow/Utilities.hpp"
#include "game/mirror/EnemySpawnEffects.hpp"
#include "game/mirror/RoomsManager.hpp"
#include "game/services/GAHandler.hpp"

namespace {
const engine::StaticReset vitrakReset("game.VitrakAi", [] { VitrakAi::resetToLaunchDefaults(); });

constexpr float TickSeconds = 1.0f;
} // namespace

void VitrakAi::resetToLaunchDefaults() { Instance = nullptr; }

void VitrakAi::reflect(engine::TypeBuilder<VitrakAi>& t) {
    t.base<engine::Component>();
    t.field("currentRoomType", &VitrakAi::currentRoomType);
    t.field("currentRoomToEnter", &VitrakAi::currentRoomToEnter);
    t.field("isPlayerInRoom", &VitrakAi::isPlayerInRoom);
    t.field("catchVibration", &VitrakAi::catchVibration);
    t.method("startRoutine", &VitrakAi::startRoutine);
    t.method("stopRoutine", &VitrakAi::stopRoutine);
}

void VitrakAi::start() {
    // A pursuer whose scene has been unloaded is gone, and its reference with it.
    if (!Instance) Instance = this;
    // The run's end and the player leaving through the mirror both stop it for good, enabled or not.
    Gameplay::runEnded.add(this, &VitrakAi::Halt);
    Gameplay::leavingWorld.add(this, &VitrakAi::Halt);
}

void VitrakAi::onDestroy() {
    Gameplay::runEnded.remove(this, &VitrakAi::Halt);
    Gameplay::leavingWorld.remove(this, &VitrakAi::Halt);
}

// The events are static and outlive this object, so each add needs its matching remove in
// onDisable; otherwise a later room event would call a pursuer that is gone.
void VitrakAi::onEnable() {
    RoomsManager::EnterRoomEvent.add(this, &VitrakAi::startRoutine);
    RoomsManager::ExitRoomEvent.add(this, &VitrakAi::stopRoutine);
}

void VitrakAi::onDisable() {
    RoomsManager::EnterRoomEvent.remove(this, &VitrakAi::startRoutine);
    RoomsManager::ExitRoomEvent.remove(this, &VitrakAi::stopRoutine);
}

EnemySpawnEffects* VitrakAi::CameraEffects() {
    Gameplay* gameplay = Gameplay::Current.get();
    engine::Camera* camera = gameplay ? gameplay->playerCamera() : nullptr;
    return camera ? camera->getComponent<EnemySpawnEffects>() : nullptr;
}

void VitrakAi::startRoutine() {
    if (halted || countingDown) return;
    countingDown = true;
    countDownRoutine = startCoroutine(Countdown(Utilities::EnemySpawnTime));
}

engine::Routine VitrakAi::Countdown(float seconds) {
    time = seconds;
    // At least one wait, whatever the length, so a countdown can never restart within the same moment.
    do {
        co_await engine::wait(TickSeconds);
        time -= TickSeconds;
        Tick();
    } while (time > 0.0f);
    // Cleared before the lines below: startRoutine returns while it is set, and Halt, if the catch
    // leads to it, must not stop the coroutine it is running inside. The restart is then refused
    // through halted.
    countingDown = false;
    if (currentRoomType != RoomType::None && static_cast<int32_t>(currentRoomType) == currentRoomToEnter) Caught();
    if (currentRoomType != RoomType::None) startRoutine();
}

// The time has already been reduced when this runs, so the window includes the tick that leaves
// exactly 6 seconds: in a 10 second countdown that is the fourth. Rooms are picked on earlier
// ticks too.
void VitrakAi::Tick() {
    if (!isPlayerInRoom) currentRoomToEnter = engine::Random::range(0, RoomChoices);
    if (time > DetectionWindow) return;
    EnemySpawnEffects* effects = CameraEffects();
    // Testing enabled first logs the start once for each time the effect comes on. A later tick
    // with another room does not switch it off; stopRoutine and Halt do that.
    if (effects && !effects->enabled() && static_cast<int32_t>(currentRoomType) == currentRoomToEnter) {
        effects->setEnabled(true);
        GAHandler::LogDesignEvent("Gameplay:Vitrak:DetectEffect:Start");
    }
}

void VitrakAi::Caught() {
    Gameplay* gameplay = Gameplay::Current.get();
    // The controller's latch decides: a run already won (or caught) is not caught again. Claiming it
    // halts this pursuer, hides the gameplay interface and plays the fail cinematic.
    if (gameplay && !gameplay->PursuerCaught()) return;
    Haptics::Play(catchVibration);
    GAHandler::LogDesignEvent("Gameplay:Vitrak:DetectEffect:Complete:GameFail");
}

// Clearing isPlayerInRoom lets the next ticks pick rooms at random again. The end event is logged
// before the effect is switched off, because it depends on the effect still being on.
void VitrakAi::stopRoutine() {
    isPlayerInRoom = false;
    stopAllCoroutines();
    countingDown = false;
    EnemySpawnEffects* effects = CameraEffects();
    if (effects && effects->enabled()) GAHandler::LogDesignEvent("Gameplay:Vitrak:DetectEffect:End");
    if (effects) effects->setEnabled(false);
}

void VitrakAi::Halt() {
    if (halted) return;
    halted = true;
    // Stopping from inside the countdown's own catch is left to the countdown, which ends right after.
    if (countingDown) stopAllCoroutines();
    countingDown = false;
    if (EnemySpawnEffects* effects = CameraEffects()) effects->setEnabled(false);
}
