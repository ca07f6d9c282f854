#pragma once
// A first scene cut down to what the heads-up display and the in-game and result popups talk to: the
// state manager, the menu manager with the real popup prefabs registered, the named sounds with their
// music source, and (on request) the ad manager from its prefab. Consent is given, so the back key works.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/scene/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiDriver.hpp"
#include "game/GameTypes.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/flow/GameSettings.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/AdmobAdManager.hpp"
#include "game/ui/LoadingPopup.hpp"
#include "game/ui/MenusManager.hpp"
#include "GameTestSupport.hpp"

class PopupTestWorld : public GameTest {
protected:
    using S = GameState;
    using Stack = std::vector<GameState>;

    PopupTestWorld() {
        registerGameTypes();
        PreferenceHandler::setFlag(PreferenceHandler::GDPRKey, true);
        world.createGameObject("Listener")->addComponent<engine::AudioListener>();
        states = world.createGameObject("GameStateManager")->addComponent<GameStateManager>();
        menus = makeMenusManager();
        audio = makeAudioManager();
        frames(1); // first frames: the managers register
    }

    // Popups that the tests open, as the first scene registers them.
    MenusManager* makeMenusManager() {
        auto* m = world.createGameObject("MenusManager")->addComponent<MenusManager>();
        const std::pair<GameState, const char*> popups[] = {
            {S::PAUSED, "PausePopup"},     {S::SETTINGS, "SettingsPopup"},
            {S::GAME_QUIT, "GameQuitPopup"}, {S::LOADING, "LoadingPopup"},
            {S::LEVEL_COMPLETE, "LevelCompletePopup"}, {S::LEVEL_FAILED, "LevelFailedPopup"}};
        for (const auto& [state, name] : popups) m->menusData.push_back(MenuData{state, name});
        return m;
    }

    AudioManager* makeAudioManager() {
        engine::GameObject* go = world.createGameObject("AudioManager");
        go->setActive(false);
        auto* am = go->addComponent<AudioManager>();
        for (const char* name : {"ButtonClick", "DoorSound", "WalkingSound"})
            am->sounds.push_back(Sound{name, engine::AudioClipCache::find(placeholderClipName(name)), 1.0f, 1.0f, false,
                                       0.0f, 128, false, nullptr});
        am->BGM = go->addComponent<engine::AudioSource>();
        go->setActive(true);
        return am;
    }

    // The ad manager from its prefab on a quick network; the viewer watches ads to the end or closes
    // them early; a fill rate of 0 answers every request with no ad. Null when it does not start.
    AdmobAdManager* addAdManager(const char* viewer = "watch", double fillRate = 1.0) {
        GameSettings::set("/ads/initDelaySeconds", 0.1);
        GameSettings::set("/ads/latencySeconds", 0.1);
        GameSettings::set("/ads/fillRate", fillRate);
        GameSettings::set("/ads/rewardedSeconds", 1.0);
        GameSettings::set("/ads/interstitialSeconds", 0.5);
        GameSettings::set("/ads/closeEarlySeconds", 0.3);
        GameSettings::set("/ads/viewer", viewer);
        auto prefab = engine::Resources::load("Managers/AdManager");
        if (!prefab || !engine::Resources::instantiate(*prefab, world)) return nullptr;
        AdmobAdManager* ads = AdmobAdManager::Instance.get();
        if (!ads || !until([ads] { return ads->IS_ADMOB_INITIALIZED; })) return nullptr;
        return ads;
    }

    // Steps frames until the condition holds. The SDK stand-in answers on the main thread at a frame fixed
    // by game time (its worker is waited for if it is late), so no wall-clock pause is needed.
    bool until(const std::function<bool()>& condition, float maxSeconds = 5.0f) {
        for (int frame = 0; frame < static_cast<int>(maxSeconds * 60) && !condition(); ++frame) frames(1);
        return condition();
    }

    // The design events that start with `prefix`, in order (the ad manager sends its own as well).
    static std::vector<std::string> eventsStartingWith(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& e : designEvents())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    // As the loading popup leaves the state when a gameplay scene has loaded.
    void enterGameplay() {
        Utilities::nextSceneToLoadPath = Utilities::GAMEPLAY_SCENE_PATH;
        states->CompleteLoading();
    }

    // Loads started by the loading popup are held here until the test completes them.
    void holdLoads() {
        LoadingPopup::setSceneLoader([this](const std::string& path) {
            loadsRequested.push_back(path);
            heldLoad = std::make_shared<engine::AsyncOperation>();
            return heldLoad;
        });
    }

    template <typename T> T* openPopup() const {
        return menus->currentPopup() ? dynamic_cast<T*>(menus->currentPopup()) : nullptr;
    }
    template <typename T> T* findPopup() const { return world.findObjectOfType<T>(); }

    // A descendant of `root` by name, depth first; null when there is none.
    static engine::GameObject* child(engine::GameObject& root, const std::string& name) {
        for (engine::Transform* c : root.transform().children()) {
            if (c->gameObject().name() == name) return &c->gameObject();
            if (engine::GameObject* deeper = child(c->gameObject(), name)) return deeper;
        }
        return nullptr;
    }

    // A real tap on the named button of `root`, laid out first.
    bool tap(engine::Component& root, const std::string& buttonName) {
        engine::GameObject* button = child(root.gameObject(), buttonName);
        if (!button) {
            ADD_FAILURE() << "no button " << buttonName << " under " << root.name();
            return false;
        }
        frames(1);
        return ui.tap(*button);
    }

    void back() { ui.input().back(); }

    GameState current() const { return states->GetCurrentGameState(); }

    engine::UiDriver ui{world};
    GameStateManager* states = nullptr;
    MenusManager* menus = nullptr;
    AudioManager* audio = nullptr;
    std::vector<std::string> loadsRequested;
    std::shared_ptr<engine::AsyncOperation> heldLoad;
};
