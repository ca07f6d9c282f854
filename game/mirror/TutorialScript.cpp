/*
 * Decides from the puzzle step and the current world what the tutorial object does. start()
 * launches Start(), which calls CheckTutorial(); that either places the player and switches the
 * object off, starts the spoken lines, or does nothing. The dialogue also ends by switching the
 * object off.
 */
#include "game/mirror/TutorialScript.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"

namespace {
const engine::StaticReset resetTutorial("game.TutorialScript", [] { TutorialScript::resetToLaunchDefaults(); });

void speak(const char* line) {
    if (AudioManager::instance) AudioManager::instance->Play(line, false);
}
} // namespace

void TutorialScript::resetToLaunchDefaults() { Instance = nullptr; }

void TutorialScript::reflect(engine::TypeBuilder<TutorialScript>& t) {
    t.base<engine::Component>();
    t.method("CheckTutorial", &TutorialScript::CheckTutorial);
    t.methodWith("PlayDialogue", [](TutorialScript& c, const engine::MethodArg&) { c.startCoroutine(c.PlayDialogue()); });
}

void TutorialScript::start() { startCoroutine(Start()); }

engine::Routine TutorialScript::Start() {
    if (!Instance) Instance = this;
    // Runs before the wait; only the log line is delayed.
    CheckTutorial();
    co_await engine::wait(CheckLogDelay);
    engine::Log::info("CheckTutorial");
}

void TutorialScript::CheckTutorial() {
    const int step = PreferenceHandler::currentPuzzle();
    const bool realWorld = StaticManager::Instance().isRealWorld;
    // Step 0 matches neither branch, so the object stays on. Step 1 leads to the placement in the
    // real world and to the dialogue in the mirror world.
    if (step > 0 && realWorld) {
        engine::Log::info("in real world");
        Gameplay* gameplay = Gameplay::Current.get();
        if (engine::GameObject* playerObject = gameplay ? gameplay->playerObject() : nullptr) {
            engine::Transform& player = playerObject->transform();
            player.setLocalPosition(RealWorldSpot);
            player.setLocalEulerAngles(RealWorldFacing);
        }
        gameObject().setActive(false);
    } else if (step == 1 && !realWorld && isTutorial) {
        engine::Log::info("in mirror world");
        startCoroutine(PlayDialogue());
    }
}

engine::Routine TutorialScript::PlayDialogue() {
    // Cleared before the first wait, so another CheckTutorial() during the dialogue starts no
    // second one.
    isTutorial = false;
    co_await engine::wait(FirstLineDelay);
    speak(FirstLine);
    co_await engine::wait(SecondLineDelay);
    speak(SecondLine);
    co_await engine::wait(HideDelay);
    gameObject().setActive(false);
}

void TutorialScript::onDisable() {
    // Stores 0 for a step of 0 or below, so a negative value does not remain; later steps are
    // untouched.
    if (PreferenceHandler::currentPuzzle() <= 0) PreferenceHandler::currentPuzzle(0);
}
