/*
 * Runs the loading screen as one coroutine: wait for streamed content, start the load, fill the
 * bar, hold it, switch the state, then remove the popup. The bar follows scaled frame time rather
 * than the load's progress; a finished load only speeds it up. StartLoad picks the replaced
 * loader, the state manager or the scene manager, in that order.
 */
#include "game/ui/LoadingPopup.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/Translation.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/scene/StreamedContent.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/World.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/Utilities.hpp"

namespace {
LoadingPopup::SceneLoader& sceneLoader() {
    static LoadingPopup::SceneLoader loader;
    return loader;
}
const engine::StaticReset loadingPopupReset("game.LoadingPopup", [] { LoadingPopup::resetToLaunchDefaults(); });
} // namespace

// A null loader makes StartLoad fall back to the state manager.
void LoadingPopup::resetToLaunchDefaults() { sceneLoader() = nullptr; }

void LoadingPopup::setSceneLoader(SceneLoader loader) { sceneLoader() = std::move(loader); }

void LoadingPopup::reflect(engine::TypeBuilder<LoadingPopup>& t) {
    t.base<PopupBase>();
    t.field("fillerImage", &LoadingPopup::fillerImage);
    t.field("hintText", &LoadingPopup::hintText);
}

// The popup must outlive the scene change, since the coroutine still has to fill the bar and
// complete the state afterwards.
void LoadingPopup::start() {
    ShowFill(0.0f);
    world().dontDestroyOnLoad(&gameObject());
    startCoroutine(LoadingScene());
}

engine::Routine LoadingPopup::LoadingScene() {
    co_await engine::wait(StartDelay);
    // Kept so that the original hint can return once a failed download recovers.
    const std::string hint = hintText ? hintText->text : std::string();
    bool toldFailure = false;
    while (!engine::StreamedContent::ready()) {
        // Acts only when the failure status flips, so the text is set once per change and not on
        // each frame.
        if (engine::StreamedContent::hasFailed() != toldFailure) {
            toldFailure = !toldFailure;
            if (hintText && toldFailure)
                hintText->setText(engine::playerText("The house could not be downloaded. Retrying."));
            else if (hintText)
                hintText->setText(hint);
        }
        co_await engine::endOfFrame();
    }
    // The path is read only now, after the delay and the content wait, so a value set until then
    // still counts.
    std::shared_ptr<engine::AsyncOperation> operation = StartLoad(Utilities::nextSceneToLoadPath);
    while (fillAmount < 1.0f) {
        co_await engine::endOfFrame();
        fillAmount += engine::Time::deltaTime() * fillerSpeed;
        ShowFill(fillAmount);
        // A null operation counts as finished. The test against 2 lets the speed switch once: from
        // 0.4, the remaining 0.6 then takes about 0.06 seconds instead of 0.6.
        if ((!operation || operation->isDone()) && fillerSpeed < 2.0f) fillerSpeed = FastFillerSpeed;
    }
    // The last step can overshoot, for example 0.95 + 0.16 = 1.11, so the bar is drawn at exactly
    // full.
    ShowFill(1.0f);
    co_await engine::wait(FullBarHold);
    CompleteLoading();
    world().destroy(&gameObject());
}

std::shared_ptr<engine::AsyncOperation> LoadingPopup::StartLoad(const std::string& path) {
    if (sceneLoader()) return sceneLoader()(path);
    if (GameStateManager::Instance) return GameStateManager::Instance->LoadSceneAsync(path);
    engine::Log::errorf("LoadingPopup: no GameStateManager registered; loading \"", path, "\" directly");
    return engine::SceneManager::loadSceneAsync(path);
}

void LoadingPopup::ShowFill(float amount) {
    if (fillerImage) fillerImage->setFillAmount(amount);
}

void LoadingPopup::CompleteLoading() {
    if (!GameStateManager::Instance) {
        engine::Log::error("LoadingPopup: no GameStateManager registered; the state stays as it is");
        return;
    }
    GameStateManager::Instance->CompleteLoading();
}
