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
    // Whether the back key may close the popup now. A popup that cannot be called back (a loading screen
    // whose load has begun) keeps the key from stepping the state stack back under it.
    virtual bool TakesBackKey() const { return true; }

    static void reflect(engine::TypeBuilder<PopupBase>& t);
};
