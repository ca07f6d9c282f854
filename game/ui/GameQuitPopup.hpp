#pragma once
// The popup of GAME_QUIT: "Quit" ends the application, "Resume" goes back to the state below.
#include <string>

#include "engine/data/Reflection.hpp"
#include "game/ui/PopupBase.hpp"

class GameQuitPopup : public PopupBase {
public:
    void OnButtonPressEvent(const std::string& btnEvent);
    void UpdateUI() override {}

    static void reflect(engine::TypeBuilder<GameQuitPopup>& t);
};
