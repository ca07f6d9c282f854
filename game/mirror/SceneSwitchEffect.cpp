/*
 * Runs a crossing as a small state machine in phase, which both entry points check before acting.
 * LoadScene() covers the view and returns; the ripple animation later calls StartLoading(), which
 * hands over to the Loading() routine. That routine loads the scene behind the cover, swaps the
 * forward fade for the reverse one, moves the ripple to the current camera and brings the
 * interface back. A failed load goes through the same steps, so the phase still returns to Idle.
 */
#include "game/mirror/SceneSwitchEffect.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flow/Gameplay.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"

namespace {
const engine::StaticReset switchReset("game.SceneSwitchEffect", [] { SceneSwitchEffect::resetToLaunchDefaults(); });

UiManager* currentInterface() {
    Gameplay* gameplay = Gameplay::Current.get();
    return gameplay ? gameplay->gameplayInterface() : nullptr;
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->setActive(shown);
}
} // namespace

void SceneSwitchEffect::resetToLaunchDefaults() { Instance = nullptr; }

void SceneSwitchEffect::reflect(engine::TypeBuilder<SceneSwitchEffect>& t) {
    t.base<engine::Component>();
    t.field("rippleEffectOBJ", &SceneSwitchEffect::rippleEffectOBJ);
    t.field("forwardImageFade", &SceneSwitchEffect::forwardImageFade);
    t.field("reverseImageFade", &SceneSwitchEffect::reverseImageFade);
    t.methodWith("LoadScene", [](SceneSwitchEffect& s, const engine::MethodArg& arg) {
        if (const int* index = std::get_if<int>(&arg)) s.LoadScene(*index);
        else engine::Log::error("SceneSwitchEffect.LoadScene needs a build index");
    });
    t.method("StartLoading", &SceneSwitchEffect::StartLoading);
}

void SceneSwitchEffect::start() {
    if (!Instance) {
        Instance = this;
        // The Loading() routine runs on this object, so it has to outlive the scene being
        // replaced.
        world().dontDestroyOnLoad(&gameObject());
    }
    if (rippleEffectOBJ) {
        rippleEffectOBJ->setActive(false);
        rippleAnim = rippleEffectOBJ->getComponent<engine::Animator>();
    }
}

bool SceneSwitchEffect::LoadScene(int sceneIndex) {
    if (isCrossing()) {
        engine::Log::warningf("SceneSwitchEffect: a crossing to scene ", sceneToLoad,
                              " is under way; the request for scene ", sceneIndex, " is refused");
        return false;
    }
    sceneToLoad = sceneIndex;
    // Set before the ripple starts, since StartLoading() ignores calls outside Covering, including
    // the direct one below.
    phase = Phase::Covering;
    if (AudioManager::instance) AudioManager::instance->Play(SceneChangeSound, false);
    PlaceRippleAtPlayerCamera();
    setShown(rippleEffectOBJ, true);
    SetRipple(true);
    setShown(forwardImageFade, true);
    if (!rippleAnim) {
        // Without the ripple's animation nothing would ever call StartLoading and the crossing would hang.
        engine::Log::error("SceneSwitchEffect: rippleEffectOBJ has no Animator to call StartLoading; loading at once");
        StartLoading();
    }
    return true;
}

void SceneSwitchEffect::StartLoading() {
    if (phase != Phase::Covering) {
        // The ripple animation may pass its loading point again (a looping clip); one load per crossing.
        if (phase == Phase::Idle) engine::Log::warning("SceneSwitchEffect: StartLoading without a crossing; ignored");
        return;
    }
    // Changed before the routine starts, so a repeated animation event is turned away above.
    phase = Phase::Loading;
    startCoroutine(Loading());
}

engine::Routine SceneSwitchEffect::Loading() {
    std::shared_ptr<engine::AsyncOperation> load = engine::SceneManager::loadSceneAsync(sceneToLoad);
    co_await engine::nextFrame();
    // A minimum, not a timeout: a load done in 0.5 seconds still waits the full 2, and one needing
    // 5 is awaited below.
    co_await engine::wait(NewSceneWait);
    // Normally long done; a slow load is waited for so the steps below reach the new scene's controller.
    if (!load->isDone()) co_await engine::waitFor(load);
    if (load->failed()) {
        engine::Log::errorf("SceneSwitchEffect: scene ", sceneToLoad, " did not load (", load->error(),
                            "); staying in this world");
        // After a failure the world flag is read back from the scene that is really active, so the
        // two agree again.
        StaticManager::Instance().isRealWorld =
            engine::SceneManager::getActiveScene().buildIndex == Gameplay::RealWorldBuildIndex;
    }
    UiManager* ui = currentInterface();
    if (ui) ui->gameObject().setActive(false);
    setShown(forwardImageFade, false);
    setShown(reverseImageFade, true);
    SetRipple(false);
    // The ripple outlives the load but the player camera does not, so it is placed again at the
    // new one.
    PlaceRippleAtPlayerCamera();
    co_await engine::wait(InterfaceReturnWait);
    setShown(rippleEffectOBJ, false);
    // Looked up afresh, because the interface found before the wait may be gone by now.
    ui = currentInterface();
    if (ui) {
        ui->gameObject().setActive(true);
        ui->PlayToolTipEntrance();
    }
    // Comes last, so new requests are refused until the interface steps are done.
    phase = Phase::Idle;
}

void SceneSwitchEffect::PlaceRippleAtPlayerCamera() {
    Gameplay* gameplay = Gameplay::Current.get();
    engine::Camera* camera = gameplay ? gameplay->playerCamera() : nullptr;
    if (!rippleEffectOBJ || !camera) return;
    const engine::Transform& cam = camera->transform();
    rippleEffectOBJ->transform().setPositionAndRotation(cam.position(), cam.rotation());
}

void SceneSwitchEffect::SetRipple(bool on) {
    if (rippleAnim) rippleAnim->setBool(RippleParameter, on);
}
