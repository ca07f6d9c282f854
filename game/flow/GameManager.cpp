/*
 * Runs a gameplay scene from its intro to its end: interface, player, puzzles, crossings between
 * the two worlds and the outcome of the run. Endings pass through ClaimRunEnding, which accepts
 * the first and turns later ones away, except that a catch may still become a failure. CallEnd and
 * DialerEnd claim an ending and schedule the method that reports it to GameStateManager, while
 * PursuerCaught leaves that to a later CallEnd. Instance and the puzzle event lists are static and
 * are cleared by the reset hook.
 */
#include "game/flow/GameManager.hpp"

#include <cstdlib>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/Interstitial.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/PuzzleEvents.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"
#include "game/mirror/HintManager.hpp"
#include "game/mirror/SceneSwitchEffect.hpp"
#include "game/puzzles/DiscPuzzleDoor.hpp"
#include "game/services/GAHandler.hpp"
#include "game/ui/HUD.hpp"

namespace {
const engine::StaticReset gameManagerReset("game.GameManager", [] { GameManager::resetToLaunchDefaults(); });

// The puzzle door opens in the mirror world once the saved progress is past the disc stage.
constexpr int PuzzleDoorUnlockStep = 3;

// "WAIT,WIN" from a scene's event list ("2,false"); a plain number is a failure after that wait, the one
// ending the scenes configure (the pursuer's catch).
void callEndFromArg(GameManager& manager, const engine::MethodArg& arg) {
    // An argument of any other kind keeps these values: a failure with no wait.
    float wait = 0.0f;
    bool win = false;
    if (const float* f = std::get_if<float>(&arg)) wait = *f;
    else if (const int* i = std::get_if<int>(&arg)) wait = static_cast<float>(*i);
    else if (const std::string* s = std::get_if<std::string>(&arg)) {
        std::size_t comma = s->find(',');
        // strtof stops at the comma, so "2,true" gives a wait of 2. Only the exact text "true"
        // after the comma is a win; "2, true" with a space is a failure.
        wait = std::strtof(s->c_str(), nullptr);
        if (comma != std::string::npos) win = s->compare(comma + 1, std::string::npos, "true") == 0;
    }
    manager.CallEnd(wait, win);
}
} // namespace

void GameManager::resetToLaunchDefaults() {
    Instance = nullptr;
    Gameplay::resetToLaunchDefaults();
    PuzzleEvents::resetToLaunchDefaults();
}

// Drops every listener at once, including controllers that have not gone through onDisable.
void PuzzleEvents::resetToLaunchDefaults() {
    puzzleStart.clear();
    puzzleEnd.clear();
}

// The strings given to invoke in this class are among the method names registered here, so a
// method has to be renamed in both places.
void GameManager::reflect(engine::TypeBuilder<GameManager>& t) {
    t.base<engine::Component>();
    t.field("Player", &GameManager::Player);
    t.field("uiManager", &GameManager::uiManager);
    t.field("playerCam", &GameManager::playerCam);
    t.field("FailEndCinematic", &GameManager::FailEndCinematic);
    t.field("CrossHair", &GameManager::CrossHair);
    t.field("hintManager", &GameManager::hintManager);
    t.field("mirrorCamera", &GameManager::mirrorCamera);
    t.field("mirrorEffectCamera", &GameManager::mirrorEffectCamera);
    t.field("PuzzleDoor", &GameManager::PuzzleDoor);
    t.field("CageDoorAnim", &GameManager::CageDoorAnim);
    t.field("CageCam", &GameManager::CageCam);
    t.field("IntroScene", &GameManager::IntroScene);
    t.method("EndIntroScene", &GameManager::EndIntroScene);
    t.method("PuzzleStart", &GameManager::PuzzleStart);
    t.method("PuzzleEnd", &GameManager::PuzzleEnd);
    t.method("RedCrossHair", &GameManager::RedCrossHair);
    t.method("WhiteCrossHair", &GameManager::WhiteCrossHair);
    t.method("TimeStop", &GameManager::TimeStop);
    t.method("TimeStart", &GameManager::TimeStart);
    t.method("SwitchScene", &GameManager::SwitchScene);
    // CallEnd takes two values but a scene event carries one argument, so the adapter unpacks it.
    t.methodWith("CallEnd", callEndFromArg);
    t.method("completeCall", &GameManager::completeCall);
    t.method("FailCall", &GameManager::FailCall);
    t.method("DialerEnd", &GameManager::DialerEnd);
    t.method("CageDoorAnimator", &GameManager::CageDoorAnimator);
    t.method("ResetData", &GameManager::ResetData);
    t.method("ResetDataOnFail", &GameManager::ResetDataOnFail);
    t.method("RestartGame", &GameManager::RestartGame);
    t.method("RestartGamePlay", &GameManager::RestartGamePlay);
    t.method("HomeScreenGame", &GameManager::HomeScreenGame);
    t.method("FailCaughtRun", &GameManager::FailCaughtRun);
}

void GameManager::awake() {
    // A controller whose scene has been unloaded is gone, and its reference with it.
    if (!Instance) {
        Instance = this;
        Current = this;
    }
    // Undoes a TimeStop that was still in force when the previous scene was left.
    engine::Time::setTimeScale(1.0f);
    StaticManager& worldState = StaticManager::Instance();
    // At stage 2 the door keeps the lock the scene gave it; from 3 on it is opened up, in the
    // mirror world only.
    if (!worldState.isRealWorld && PuzzleDoor && PreferenceHandler::currentPuzzle() >= PuzzleDoorUnlockStep)
        PuzzleDoor->isLocked = false;
    if (PreferenceHandler::isIntroComplete() == 0 && worldState.isRealWorld && IntroScene) {
        IntroScene->setActive(true);
        SetInterfaceShown(false);
        if (Player) Player->setActive(false);
        // Saved as the intro starts, not as it ends, so an intro broken off midway does not play
        // again.
        PreferenceHandler::isIntroComplete(1);
        introPlaying_ = true;
        invoke("EndIntroScene", IntroSceneDuration);
        return;
    }
    // With no intro to play, the same method hides the intro object and shows the player and
    // interface. The HUD is left alone because introPlaying_ is false.
    if (IntroScene) EndIntroScene();
}

void GameManager::start() {
    StaticManager::Instance();
    // Every display of the scene has registered by now; the intro plays without one.
    if (introPlaying_ && HUD::_instance) HUD::_instance->setShown(false);
}

// Must stay a matched pair with onDisable, so that a disabled controller no longer reacts to
// puzzles.
void GameManager::onEnable() {
    PuzzleEvents::puzzleStart.add(this, &GameManager::PuzzleStart);
    PuzzleEvents::puzzleEnd.add(this, &GameManager::PuzzleEnd);
}

void GameManager::onDisable() {
    PuzzleEvents::puzzleStart.remove(this, &GameManager::PuzzleStart);
    PuzzleEvents::puzzleEnd.remove(this, &GameManager::PuzzleEnd);
}

// Hiding always works, but once the run has ended nothing can show the interface again, not even a
// puzzle that closes afterwards.
void GameManager::SetInterfaceShown(bool shown) {
    if (shown && runEnding_ != RunEnding::None) return;
    if (uiManager) uiManager->gameObject().setActive(shown);
}

// Accepts any ending while there is none, and Failed after Caught. Won after Caught, or a second
// Failed, returns false and changes nothing.
bool GameManager::ClaimRunEnding(RunEnding ending, const char* by) {
    bool failsTheCatch = runEnding_ == RunEnding::Caught && ending == RunEnding::Failed;
    if (runEnding_ != RunEnding::None && !failsTheCatch) {
        engine::Log::infof("GameManager: the run has already ended; ", by, " is ignored");
        return false;
    }
    // Stored before the listeners run, so one that tries to end the run again is judged against
    // the new ending. A catch that turns into a failure raises runEnded twice.
    runEnding_ = ending;
    runEnded.invoke();
    SetInterfaceShown(false);
    return true;
}

bool GameManager::PursuerCaught() {
    if (!ClaimRunEnding(RunEnding::Caught, "the pursuer's catch")) return false;
    // A fallback for the case that the cinematic does not end the run itself, or that there is
    // none.
    invoke("FailCaughtRun", CatchFailDelay);
    if (FailEndCinematic) FailEndCinematic->setActive(true);
    return true;
}

void GameManager::FailCaughtRun() {
    // If CallEnd has already turned the catch into a failure, the timer has nothing left to do.
    if (runEnding_ != RunEnding::Caught) return;
    engine::Log::warning("GameManager: the fail cinematic did not end the caught run; failing it now");
    CallEnd(0.0f, false);
}

void GameManager::EndIntroScene() {
    if (IntroScene) IntroScene->setActive(false);
    // Reads introPlaying_ before the next line clears it; the HUD is restored only if the intro
    // had hidden it.
    if (introPlaying_ && HUD::_instance) HUD::_instance->setShown(true);
    introPlaying_ = false;
    SetInterfaceShown(true);
    if (Player) Player->setActive(true);
    if (uiManager) uiManager->PlayToolTipEntrance();
}

void GameManager::RenewHints() {
    if (!hintManager) return;
    hintManager->SetTaskHint();
    hintManager->CallHintOnScreen();
}

void GameManager::PuzzleStart() { SetInterfaceShown(false); }

void GameManager::PuzzleEnd() { SetInterfaceShown(true); }

void GameManager::RedCrossHair() {
    // Only pure white turns red, and WhiteCrossHair only turns pure red back, so any other tint is
    // left as it is.
    if (CrossHair && CrossHair->color() == engine::Color::white()) CrossHair->setColor(engine::Color::red());
}

void GameManager::WhiteCrossHair() {
    if (CrossHair && CrossHair->color() == engine::Color::red()) CrossHair->setColor(engine::Color::white());
}

void GameManager::TimeStop() {
    engine::Log::infof(PreferenceHandler::currentPuzzle(), " hint is  ", StaticManager::Instance().CurrentHint);
    // Stays at zero until TimeStart or the next controller's awake sets it to 1.
    engine::Time::setTimeScale(0.0f);
}

void GameManager::TimeStart() { engine::Time::setTimeScale(1.0f); }

void GameManager::SwitchScene() {
    if (runEnding_ != RunEnding::None) {
        engine::Log::info("GameManager: the run has ended; no crossing starts");
        return;
    }
    SceneSwitchEffect* crossing = SceneSwitchEffect::Instance.get();
    if (crossing && crossing->isCrossing()) {
        // The flag is flipped only for a crossing that will happen, so it always names the world loaded.
        return;
    }
    // Any scene other than the real world counts as the mirror world. Leaving the real world sets
    // isRealWorld to false before the load, because awake in the next scene reads the flag to
    // learn where it is.
    bool leavingRealWorld = engine::SceneManager::getActiveScene().buildIndex == RealWorldBuildIndex;
    StaticManager::Instance().isRealWorld = !leavingRealWorld;
    GAHandler::LogDesignEvent(leavingRealWorld ? "Gameplay:Vitrak:World:Go To MirrorWorld"
                                               : "Gameplay:Vitrak:World:Go To RealWorld");
    int target = leavingRealWorld ? MirrorWorldBuildIndex : RealWorldBuildIndex;
    // The player is leaving through the mirror: the pursuer of this world can no longer catch them.
    leavingWorld.invoke();
    if (crossing) {
        crossing->LoadScene(target);
        // The crossing button goes at once; the scanner keeps it hidden until the crossing is over.
        if (uiManager) UiManager::showButton(uiManager->SceneSwitch, false);
        return;
    }
    engine::Log::warning("GameManager: no SceneSwitchEffect is registered; loading the other world without a transition");
    engine::SceneManager::loadScene(target);
}

bool GameManager::crossingUnderWay() const {
    const SceneSwitchEffect* crossing = SceneSwitchEffect::Instance.get();
    return crossing && crossing->isCrossing();
}

// The claim comes first, so a refused call has no effect on the player, the music or the saved
// run.
void GameManager::CallEnd(float waitTime, bool isWin) {
    if (!ClaimRunEnding(isWin ? RunEnding::Won : RunEnding::Failed, "CallEnd")) return;
    if (isWin) {
        invoke("completeCall", waitTime);
    } else {
        if (FailEndCinematic) {
            engine::GameObject* copy = world().instantiate(*FailEndCinematic);
            // The copy is switched on explicitly, as its source may be inactive.
            if (copy) copy->setActive(true);
        }
        // Runs at once and not after waitTime, so the reset is done even if the scene goes before
        // FailCall fires.
        ResetDataOnFail();
        invoke("FailCall", waitTime);
    }
    if (Player) Player->setActive(false);
    if (AudioManager::instance && AudioManager::instance->BGM) AudioManager::instance->BGM->setEnabled(false);
}

void GameManager::completeCall() {
    if (GameStateManager::Instance) GameStateManager::Instance->ChangeGameState(GameState::LEVEL_COMPLETE);
    GAHandler::LogDesignEvent("Gameplay:Vitrak:GameComplete");
}

void GameManager::FailCall() {
    if (GameStateManager::Instance) GameStateManager::Instance->ChangeGameState(GameState::LEVEL_FAILED);
    GAHandler::LogDesignEvent("Gameplay:Vitrak:GameFail");
}

// Claiming first makes a repeated call harmless to progress: the door, the reset and the
// completion run once.
void GameManager::DialerEnd() {
    if (!ClaimRunEnding(RunEnding::Won, "DialerEnd")) return;
    if (PuzzleDoor) PuzzleDoor->OpenOrCloseDoorPlayer();
    // Needs a stage above 3, so at exactly 3 the door opens but the cage does not. The stage is
    // read before ResetData, so the reset cannot affect the choice.
    if (PreferenceHandler::currentPuzzle() > PuzzleDoorUnlockStep) invoke("CageDoorAnimator", CageDoorDelay);
    ResetData();
    if (CageCam) CageCam->setActive(true);
    invoke("completeCall", DialerCompleteDelay);
}

void GameManager::CageDoorAnimator() {
    if (!CageDoorAnim) return;
    CageDoorAnim->setEnabled(true);
    if (auto* source = CageDoorAnim->getComponent<engine::AudioSource>()) source->setEnabled(true);
}

void GameManager::ResetData() { StaticManager::ApplyRunReset(RunReset::GameManagerResetData); }

void GameManager::ResetDataOnFail() { StaticManager::ApplyRunReset(RunReset::GameManagerResetDataOnFail); }

void GameManager::RestartGame(float time) {
    // The scene index is taken now and passed by value, so the coroutine reloads the scene that
    // was active at the call.
    startCoroutine(LoadGamePlay(time, engine::SceneManager::getActiveScene().buildIndex));
}

// With a delay of 2 the interstitial is requested after 2 seconds, and the load follows
// InterstitialToReload later.
engine::Routine GameManager::LoadGamePlay(float delay, int SceneIndex) {
    co_await engine::wait(delay);
    showInterstitialIfAny();
    co_await engine::wait(InterstitialToReload);
    engine::SceneManager::loadScene(SceneIndex);
}

// Reloads straight away, without the delay or the interstitial of RestartGame.
void GameManager::RestartGamePlay() { engine::SceneManager::loadScene(engine::SceneManager::getActiveScene().buildIndex); }

void GameManager::HomeScreenGame() {
    // Written before the coroutine starts, so the value is set even if the delayed load never
    // happens.
    engine::Prefs::setInt(PreferenceHandler::DayKey, 1);
    startCoroutine(LoadGamePlay(HomeScreenDelay, HomeScreenBuildIndex));
}
