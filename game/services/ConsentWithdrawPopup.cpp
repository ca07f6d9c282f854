/*
 * Turns the two buttons of the withdrawal popup into static events and calls on the consent
 * handler. Showing, answering and closing each raise an event, so listeners need no reference to
 * the popup itself. Both answers end in Close, which raises the closed event and then destroys the
 * object.
 */
#include "game/services/ConsentWithdrawPopup.hpp"

#include "engine/core/Statics.hpp"
#include "engine/scene/World.hpp"
#include "game/services/GDPRHandler.hpp"

namespace {
const engine::StaticReset withdrawReset("game.ConsentWithdrawPopup",
                                        [] { ConsentWithdrawPopup::resetToLaunchDefaults(); });
} // namespace

void ConsentWithdrawPopup::resetToLaunchDefaults() {
    onConsentWithdrawPopupShowEvent.clear();
    onConsentWithdrawAcceptPressedEvent.clear();
    onConsentWithdrawRejectPressedEvent.clear();
    onConsentWithdrawPopupClosedEvent.clear();
}

void ConsentWithdrawPopup::reflect(engine::TypeBuilder<ConsentWithdrawPopup>& t) {
    t.base<engine::Component>();
    t.method("YesBtnClicked", &ConsentWithdrawPopup::YesBtnClicked);
    t.method("NoBtnClicked", &ConsentWithdrawPopup::NoBtnClicked);
}

void ConsentWithdrawPopup::start() { onConsentWithdrawPopupShowEvent.invoke(); }

// The accept event goes out first, while the old consent is still stored. Without a handler no new
// popup opens and nothing is stored, but this popup still closes.
void ConsentWithdrawPopup::YesBtnClicked() {
    onConsentWithdrawAcceptPressedEvent.invoke();
    if (GDPRHandler::Instance) {
        GDPRHandler::Instance->ShowGDPRPopup();
        GDPRHandler::Instance->SetGDPRStatus(false);
    }
    Close();
}

void ConsentWithdrawPopup::NoBtnClicked() {
    onConsentWithdrawRejectPressedEvent.invoke();
    Close();
}

// The event precedes the destroy call, so listeners are told before the object is given up.
void ConsentWithdrawPopup::Close() {
    onConsentWithdrawPopupClosedEvent.invoke();
    world().destroy(&gameObject());
}
