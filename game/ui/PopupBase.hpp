#pragma once
// The base of every state popup: the state it belongs to, the refresh of what it shows, and the default
// back operation, which steps the state stack back and removes the popup only while its own state is
// the current one (a popup left under a newer state must not pop somebody else's state).
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/flow/GameState.hpp"

class PopupBase : public engine::Component {
public:
    GameState state = GameState::MAINMENU;

    virtual void UpdateUI() = 0;
    virtual void OnBackButtonPressed();

    static void reflect(engine::TypeBuilder<PopupBase>& t);
};
