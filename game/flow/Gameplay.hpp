#pragma once
// The gameplay controller as the parts of a scene see it. The controller (GameManager) stands above the
// parts and composes them, so they never name it: they reach it through this face, which holds the scene
// references they share, the few calls they make, and the run's ending.
//
// A run ends once. The controller latches the first ending claimed and raises runEnded as it does, so
// what must stop with the run (the pursuer) subscribes instead of being called. leavingWorld is raised
// when a crossing to the other world starts.
#include <cstdint>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class Camera;
class GameObject;
}
class UiManager;

class Gameplay : public engine::Component {
public:
    enum class RunEnding { None, Won, Caught, Failed };

    static constexpr int HomeScreenBuildIndex = 1;
    static constexpr int RealWorldBuildIndex = 2;
    static constexpr int MirrorWorldBuildIndex = 3;

    // The controller of the loaded gameplay scene; empty again once its scene has gone.
    static inline engine::Ref<Gameplay> Current;
    // Clock needles that have finished their turns in the clock puzzle.
    static inline int32_t needlePos = 0;

    static inline engine::Event<> runEnded;
    static inline engine::Event<> leavingWorld;

    // The registered controller's run has ended (or is ending): pausing and crossing are refused.
    static bool RunHasEnded() { return Current && Current->runEnding_ != RunEnding::None; }
    RunEnding runEnding() const { return runEnding_; }

    // The scene's references; each may be empty.
    virtual engine::GameObject* playerObject() const = 0;
    virtual UiManager* gameplayInterface() const = 0;
    virtual engine::Camera* playerCamera() const = 0;
    virtual engine::Camera* mirrorViewCamera() const = 0;
    virtual engine::Camera* mirrorEffectViewCamera() const = 0;

    virtual void RedCrossHair() = 0;
    virtual void WhiteCrossHair() = 0;
    // Starts the crossing to the other world, unless the run has ended or a crossing runs.
    virtual void SwitchScene() = 0;
    virtual bool crossingUnderWay() const = 0;
    // Shows or hides the gameplay interface; once the run has ended it stays hidden.
    virtual void SetInterfaceShown(bool shown) = 0;
    // The final puzzle is solved: the run is won.
    virtual void DialerEnd() = 0;
    // The pursuer has caught the player: true when this claims the run's ending, false when it had one.
    virtual bool PursuerCaught() = 0;
    // A puzzle step is complete: the scene's hint panel shows the new step's hint.
    virtual void RenewHints() = 0;

    static void resetToLaunchDefaults();

protected:
    RunEnding runEnding_ = RunEnding::None;
};
