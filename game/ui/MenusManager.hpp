#pragma once
// Opens the popup registered for each new game state, turns the back key into the open popup's back
// operation or a back step of the state stack (only once the player has given consent), and refreshes
// the coin counters on screen. One persistent instance: it registers on its first frame when none is
// registered; a later one stays alive but unregistered. It listens to state changes while enabled.
#include <vector>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/flow/GameState.hpp"
#include "game/ui/MenuData.hpp"
#include "game/ui/PopupBase.hpp"

class MainMenuHandler;
class HUD;

class MenusManager : public engine::Component {
public:
    static inline engine::Ref<MenusManager> Instance;

    // Searched in order; the first entry of a state with a non-empty name wins.
    std::vector<MenuData> menusData;
    // Set by the main menu while it is enabled.
    engine::Ref<MainMenuHandler> mainMenu;
    engine::Ref<HUD> gameplayHud;

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

    void OnGameStateChanged(GameState state);
    // With closePopup, runs the open popup's back operation; in every case no popup counts as open after.
    void OnPopupClosed(bool closePopup);
    void CallUpdateUI();

    // The popup opened last, or null once it has been removed.
    PopupBase* currentPopup() const { return currentActivePopup.get(); }
    // For the default back operation, which closes the popup without going through OnPopupClosed.
    void clearCurrentPopup() { currentActivePopup = nullptr; }

    static void reflect(engine::TypeBuilder<MenusManager>& t);
    static void resetToLaunchDefaults();

private:
    const MenuData* FindRegistration(GameState state) const;
    void OpenPopup(const MenuData& data);
    void HandleBackKey();

    engine::Ref<PopupBase> currentActivePopup;
};
