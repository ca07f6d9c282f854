#pragma once
// The crossing between the two worlds. One registered instance survives scene loads; it shows the ripple
// over the view, loads the other world behind it, and brings the gameplay interface back after fixed
// delays. The crossing runs: idle, covering (from LoadScene until the ripple animation calls StartLoading;
// the old scene stays playable), loading (the Loading routine, 4.5 seconds and a frame), idle again.
//
// One crossing at a time: a request while one is under way is refused (isCrossing), so the world flag
// and the loaded scene can never disagree and no scene is loaded twice.
#include <cstdint>

#include "engine/anim/Animator.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"

class SceneSwitchEffect : public engine::Component {
public:
    enum class Phase { Idle, Covering, Loading };

    static constexpr float NewSceneWait = 2.0f;
    // The interface returns once the reverse fade has cleared the view: the pursuer's first countdown runs
    // from the arrival in the room, and the player needs most of it to act on.
    static constexpr float InterfaceReturnWait = 2.5f;
    static constexpr const char* RippleParameter = "RippleEffect";
    static constexpr const char* SceneChangeSound = "SceneChange";

    static inline engine::Ref<SceneSwitchEffect> Instance;

    // Children of this object, so they outlive the old scene.
    engine::Ref<engine::GameObject> rippleEffectOBJ;
    engine::Ref<engine::GameObject> forwardImageFade;
    engine::Ref<engine::GameObject> reverseImageFade;

    void start() override;

    // Starts a crossing to that build index; false (and nothing happens) while one is under way.
    bool LoadScene(int sceneIndex);
    // Called by the ripple animation once the ripple covers the view.
    void StartLoading();
    engine::Routine Loading();

    bool isCrossing() const { return phase != Phase::Idle; }
    Phase currentPhase() const { return phase; }
    int pendingScene() const { return sceneToLoad; }

    static void reflect(engine::TypeBuilder<SceneSwitchEffect>& t);
    static void resetToLaunchDefaults();

private:
    void PlaceRippleAtPlayerCamera();
    void SetRipple(bool on);

    int32_t sceneToLoad = 0;
    engine::Ref<engine::Animator> rippleAnim;
    Phase phase = Phase::Idle;
};
