#pragma once
// The popup of LOADING carries out the loading protocol: it loads Utilities::nextSceneToLoadPath behind
// a bar, survives that load, enters the state that belongs to the target once the bar has stood full for
// a second (without waiting for the load itself), and removes itself. At the default speed the bar fills
// in about a second; a load that finishes earlier makes the rest go ten times faster. Content the front end
// still streams in (engine/scene/StreamedContent.hpp) is waited for before the load starts: the bar stays
// empty until it is in, and the hint says so if it cannot be had.
#include <functional>
#include <memory>
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/AsyncOperation.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/PopupBase.hpp"

class LoadingPopup : public PopupBase {
public:
    static constexpr float StartDelay = 1.0f;
    static constexpr float FullBarHold = 1.0f;
    static constexpr float DefaultFillerSpeed = 1.0f;
    static constexpr float FastFillerSpeed = 10.0f;

    // Its fill amount (0..1) draws the bar.
    engine::Ref<engine::Image> fillerImage;
    // Where the popup says that the content it waits for cannot be had.
    engine::Ref<engine::Text> hintText;

    void start() override;
    engine::Routine LoadingScene();
    void UpdateUI() override {}
    // The loading screen keeps the back key: whatever opened it has already committed (a run reset by
    // Restart or Home, a new run by Play), and once its load has begun the next scene would replace whatever
    // the key went back to. Going back left a half-reset run or a menu state over the arriving scene.
    bool TakesBackKey() const override { return false; }

    // How the popup starts a load: through the registered state manager unless replaced. Tests replace
    // it to hold a load for as long as they like; resetToLaunchDefaults puts the real one back.
    using SceneLoader = std::function<std::shared_ptr<engine::AsyncOperation>(const std::string&)>;
    static void setSceneLoader(SceneLoader loader);

    static void reflect(engine::TypeBuilder<LoadingPopup>& t);
    static void resetToLaunchDefaults();

private:
    static std::shared_ptr<engine::AsyncOperation> StartLoad(const std::string& path);
    void ShowFill(float amount);
    void CompleteLoading();

    float fillAmount = 0.0f;
    float fillerSpeed = DefaultFillerSpeed;
};
