#pragma once
// The controller of a gameplay scene; each world scene holds one. It registers itself as the scene's
// controller and holds the scene references other parts reach through it, plays the intro cinematic once
// per playthrough, hides the gameplay interface while a puzzle is open, colours the crosshair, stops and
// restarts time, starts the crossing to the other world and ends a run: after a delay the game moves into
// LEVEL_COMPLETE or LEVEL_FAILED, where the result popups take over. It also owns the run resets that
// clear the shared world state and the reloads of a scene by build index.
//
// A run ends once. The first of DialerEnd, CallEnd or the pursuer's catch claims the ending; later ones
// are ignored, except that a catch is followed by the failure it leads to (the fail cinematic's CallEnd,
// or the controller's own after CatchFailDelay when the scene never calls it). From the claim on the
// pursuer is stopped (it hears runEnded), the gameplay interface stays hidden, no crossing starts and neither the pause
// button nor the back key can pause the game, so nothing undoes the ending before its popup is up.
#include "engine/anim/Animator.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/ui/Image.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/UiManager.hpp"
#include "game/puzzles/DiscPuzzleDoor.hpp"

class HintManager;

// The parts see it only as Gameplay; the front ends, the tests and the scenario commands use it whole.
class GameManager : public Gameplay {
public:
    // The controller of the loaded gameplay scene; empty again once its scene has gone.
    static inline engine::Ref<GameManager> Instance;

    static constexpr float IntroSceneDuration = 29.0f;
    static constexpr float CageDoorDelay = 3.0f;
    static constexpr float DialerCompleteDelay = 5.0f;
    static constexpr float InterstitialToReload = 1.0f;
    static constexpr float HomeScreenDelay = 12.0f;
    // A catch whose fail cinematic has not ended the run by then is failed by the controller itself.
    static constexpr float CatchFailDelay = 10.0f;

    engine::Ref<engine::GameObject> Player;
    engine::Ref<UiManager> uiManager;
    engine::Ref<engine::Camera> playerCam;
    engine::Ref<engine::GameObject> FailEndCinematic;
    engine::Ref<engine::Image> CrossHair;
    // The scene's hint panel; the puzzles renew it when a step is completed.
    engine::Ref<HintManager> hintManager;
    engine::Ref<engine::Camera> mirrorCamera;
    engine::Ref<engine::Camera> mirrorEffectCamera;
    engine::Ref<DiscPuzzleDoor> PuzzleDoor;
    engine::Ref<engine::Animator> CageDoorAnim;
    engine::Ref<engine::GameObject> CageCam;
    engine::Ref<engine::GameObject> IntroScene;

    // Creation: registration, time scale, the puzzle door's lock and the intro.
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

    void EndIntroScene();
    void PuzzleStart();
    void PuzzleEnd();
    void RedCrossHair() override;
    void WhiteCrossHair() override;
    void TimeStop();
    void TimeStart();
    void SwitchScene() override;
    bool crossingUnderWay() const override;
    void CallEnd(float waitTime, bool isWin);
    void completeCall();
    void FailCall();
    void DialerEnd() override;
    void CageDoorAnimator();
    void ResetData();
    void ResetDataOnFail();
    void RestartGame(float time);
    engine::Routine LoadGamePlay(float delay, int SceneIndex);
    void RestartGamePlay();
    void HomeScreenGame();

    // Shows or hides the gameplay interface (the UiManager's object); once the run has ended it stays hidden.
    void SetInterfaceShown(bool shown) override;

    // Claims the run's ending for the catch and plays the fail cinematic.
    bool PursuerCaught() override;
    // Ends a caught run as failed if the fail cinematic has not done so.
    void FailCaughtRun();
    void RenewHints() override;

    engine::GameObject* playerObject() const override { return Player.get(); }
    UiManager* gameplayInterface() const override { return uiManager.get(); }
    engine::Camera* playerCamera() const override { return playerCam.get(); }
    engine::Camera* mirrorViewCamera() const override { return mirrorCamera.get(); }
    engine::Camera* mirrorEffectViewCamera() const override { return mirrorEffectCamera.get(); }

    static void reflect(engine::TypeBuilder<GameManager>& t);
    static void resetToLaunchDefaults();

private:
    bool ClaimRunEnding(RunEnding ending, const char* by);

    bool introPlaying_ = false;
};
