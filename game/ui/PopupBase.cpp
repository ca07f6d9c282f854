/*
 * Supplies the popups' default way back: give up the manager's reference, step the state, then
 * destroy the object.
 */
#include "game/ui/PopupBase.hpp"

#include "engine/scene/World.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/ui/MenusManager.hpp"

void PopupBase::reflect(engine::TypeBuilder<PopupBase>& t) {
    t.base<engine::Component>();
    t.field("state", &PopupBase::state);
    t.method("OnBackButtonPressed", &PopupBase::OnBackButtonPressed);
}

void PopupBase::OnBackButtonPressed() {
    if (!GameStateManager::Instance) return;
    if (GameStateManager::Instance->GetCurrentGameState() != state) return;
    // Cleared before BackState, which may open the popup of the state returned to; clearing
    // afterwards would lose that new reference.
    if (MenusManager::Instance) MenusManager::Instance->clearCurrentPopup();
    GameStateManager::Instance->BackState();
    world().destroy(&gameObject());
}
