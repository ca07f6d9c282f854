#pragma once
// The main-menu screen: selects the current level from the saved progress, preloads the first
// advertisements, and turns each menu button's event into a design event and a state change.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class MainMenuHandler : public engine::Component {
public:
    void start() override;
    void onDisable() override;

    // The menu buttons' one handler; unknown events only click.
    void OnButtonPressed(std::string btnEvent);
    // Nothing on the main menu shows a value that changes while it is open.
    void UpdateUI();
    // A new game: the world state of this launch and the saved progress start over.
    void ResetData();

    void LoadIad();
    void LoadRad();

    static constexpr float LoadIadDelay = 2.0f;
    static constexpr float LoadRadDelay = 3.0f;

    static void reflect(engine::TypeBuilder<MainMenuHandler>& t);

private:
    void StartGameplayLoading();
};
