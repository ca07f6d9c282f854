/*
 * Connects game states to popups. A state change looks up its registration, loads the prefab and
 * remembers the new popup as current; the back key then goes either to that popup or to the state
 * stack. The coin refresh goes through the same registered instance, which other code reaches
 * through a callback in Utilities.
 */
#include "game/ui/MenusManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/input/Input.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/scene/World.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/GDPRHandler.hpp"
#include "game/ui/HUD.hpp"
#include "game/ui/MainMenuHandler.hpp"

namespace {
const engine::StaticReset menusReset("game.MenusManager", [] { MenusManager::resetToLaunchDefaults(); });

constexpr const char* PopupsFolder = "Popups/";

// The live handler's answer takes precedence; the static check covers the time when none is
// registered.
bool consentGiven() {
    if (GDPRHandler::Instance) return GDPRHandler::Instance->CheckGDPRStatus();
    return GDPRHandler::IsConsentGiven();
}
} // namespace

void MenusManager::resetToLaunchDefaults() { Instance = nullptr; }

void MenusManager::reflect(engine::TypeBuilder<MenusManager>& t) {
    t.base<engine::Component>();
    t.field("menusData", &MenusManager::menusData);
    t.field("mainMenu", &MenusManager::mainMenu);
    t.field("gameplayHud", &MenusManager::gameplayHud);
    t.method("CallUpdateUI", &MenusManager::CallUpdateUI);
    t.method("OnPopupClosed", &MenusManager::OnPopupClosed);
}

void MenusManager::onEnable() { GameStateManager::OnGameStateChangedEvent.add(this, &MenusManager::OnGameStateChanged); }

void MenusManager::onDisable() {
    GameStateManager::OnGameStateChangedEvent.remove(this, &MenusManager::OnGameStateChanged);
}

void MenusManager::start() {
    if (Instance) return;
    Instance = this;
    world().dontDestroyOnLoad(&gameObject());
    // The callback looks up Instance on each call instead of capturing this, so it does nothing
    // once the instance is gone.
    Utilities::setCallUpdateUI([] {
        if (Instance) Instance->CallUpdateUI();
    });
}

void MenusManager::update() {
    // Only the registered manager answers the key, so a stray second instance cannot step back twice.
    if (Instance.get() != this) return;
    HandleBackKey();
}

// Acts on the key's release. A popup that refuses the key, such as the loading screen, swallows it
// entirely. The popup's own back operation runs only if it belongs to the current state; otherwise
// the state stack steps back directly.
void MenusManager::HandleBackKey() {
    if (!consentGiven() || !engine::Input::getKeyUp(engine::Key::Escape)) return;
    if (!GameStateManager::Instance) return;
    PopupBase* popup = currentPopup();
    if (popup && !popup->TakesBackKey()) return;
    if (popup && popup->state == GameStateManager::Instance->GetCurrentGameState()) {
        OnPopupClosed(true);
        return;
    }
    GameStateManager::Instance->BackState();
}

// The pointer refers into menusData, so it is valid only until that vector changes.
const MenuData* MenusManager::FindRegistration(GameState state) const {
    for (const MenuData& data : menusData)
        if (data.state == state && !data.popupName.empty()) return &data;
    return nullptr;
}

// A state without a registration opens nothing and leaves the current popup reference as it was.
void MenusManager::OnGameStateChanged(GameState state) {
    if (const MenuData* data = FindRegistration(state)) OpenPopup(*data);
}

// Each failure returns before the assignment at the end, so the previous popup stays the current
// one.
void MenusManager::OpenPopup(const MenuData& data) {
    std::string path = PopupsFolder + data.popupName;
    auto prefab = engine::Resources::load(path);
    if (!prefab) {
        engine::Log::errorf("MenusManager: the popup registered for ", toString(data.state), " (",
                            engine::Resources::fileOf(path), ") cannot be loaded");
        return;
    }
    engine::GameObject* popup = engine::Resources::instantiate(*prefab, world());
    if (!popup) return;
    auto* base = popup->getComponent<PopupBase>();
    if (!base) {
        engine::Log::errorf(engine::Resources::fileOf(path), ": /objects/0: the popup root has no popup component");
        return;
    }
    currentActivePopup = base;
}

// Without closePopup the popup is only forgotten, not closed.
void MenusManager::OnPopupClosed(bool closePopup) {
    // The back operation may clear the reference itself; keep the popup until it has run.
    // Its back operation may also have opened the popup of the state it went back to: that one stays known.
    engine::Ref<PopupBase> popup = currentActivePopup;
    if (closePopup && popup) popup->OnBackButtonPressed();
    // If settings opened from the pause popup step back, the pause popup is opened again during
    // the call above. The references then differ, and the new popup must not be cleared.
    if (currentActivePopup.get() == popup.get()) currentActivePopup = nullptr;
}

// Each target is optional, because the main menu, the gameplay display and a popup need not exist
// together.
void MenusManager::CallUpdateUI() {
    if (mainMenu) mainMenu->UpdateUI();
    if (gameplayHud) gameplayHud->UpdateUI();
    if (currentActivePopup) currentActivePopup->UpdateUI();
}
