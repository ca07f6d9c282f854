/*
 * Writes a log line for each event of the consent and withdrawal popups while the component is
 * enabled. Enabling and disabling both go through Subscribe, which runs one list of event and
 * handler pairs in either direction. The popups' events are static, so the component can listen
 * before a popup exists and does not care which instance raised the event. ShowWithdrawConsent
 * works the other way round and asks the consent handler to open a popup.
 */
#include "game/services/Demo.hpp"

#include "engine/core/Log.hpp"
#include "game/services/ConsentWithdrawPopup.hpp"
#include "game/services/GDPRHandler.hpp"
#include "game/services/GDPRPopup.hpp"

void Demo::reflect(engine::TypeBuilder<Demo>& t) {
    t.base<engine::Component>();
    t.method("ShowWithdrawConsent", &Demo::ShowWithdrawConsent);
}

void Demo::onEnable() { Subscribe(true); }

void Demo::onDisable() { Subscribe(false); }

// Adding and removing share this list, so a pair added here is also undone on disable. A handler
// left bound would keep a disabled component logging.
void Demo::Subscribe(bool subscribe) {
    // Takes the event by reference because add and remove must act on the shared static event, not
    // on a copy.
    auto bind = [this, subscribe](engine::Event<>& event, void (Demo::*handler)()) {
        if (subscribe)
            event.add(this, handler);
        else
            event.remove(this, handler);
    };
    bind(GDPRPopup::onGDPRPopupShowEvent, &Demo::OnGDPRPopupShow);
    bind(GDPRPopup::onGDPRPopupClosedEvent, &Demo::OnGDPRPopupClosed);
    bind(GDPRPopup::onGDPRAcceptClickedEvent, &Demo::OnGDPRAcceptClicked);
    bind(GDPRPopup::onGDPRPrivacyPolicyClickedEvent, &Demo::OnGDPRPrivacyPolicyClicked);
    bind(GDPRPopup::onGDPRTermsOfServiceClickedEvent, &Demo::OnGDPRTermsOfServiceClicked);
    bind(ConsentWithdrawPopup::onConsentWithdrawPopupShowEvent, &Demo::OnConsentWithdrawPopupShow);
    bind(ConsentWithdrawPopup::onConsentWithdrawPopupClosedEvent, &Demo::OnConsentWithdrawPopupClosed);
    bind(ConsentWithdrawPopup::onConsentWithdrawAcceptPressedEvent, &Demo::OnConsentWithdrawAcceptPressed);
    bind(ConsentWithdrawPopup::onConsentWithdrawRejectPressedEvent, &Demo::OnConsentWithdrawRejectPressed);
}

// Does nothing while no consent handler has registered itself as Instance.
void Demo::ShowWithdrawConsent() {
    if (GDPRHandler::Instance) GDPRHandler::Instance->ShowConsentWithdrawPopup();
}

void Demo::OnGDPRPopupShow() { engine::Log::info("<color=green>GDPR Popup Show</color>"); }
void Demo::OnGDPRPopupClosed() { engine::Log::info("<color=red>GDPR Popup Close</color>"); }
void Demo::OnGDPRAcceptClicked() { engine::Log::info("GDPR Accept Clicked."); }
void Demo::OnGDPRPrivacyPolicyClicked() { engine::Log::info("GDPR Privacy Policy Clicked."); }
void Demo::OnGDPRTermsOfServiceClicked() { engine::Log::info("GDPR Terms of Service Clicked."); }
void Demo::OnConsentWithdrawPopupShow() { engine::Log::info("<color=green>Consent Withdraw Popup Show</color>"); }
void Demo::OnConsentWithdrawPopupClosed() { engine::Log::info("<color=red>Consent Withdraw Popup Close</color>"); }
void Demo::OnConsentWithdrawAcceptPressed() { engine::Log::info("Consent Withdraw Accept Clicked."); }
void Demo::OnConsentWithdrawRejectPressed() { engine::Log::info("Consent Withdraw Reject Clicked."); }
