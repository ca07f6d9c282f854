/*
 * Connects the consent popup's buttons to the consent handler and announces each step through
 * static events. Accepting stores the answer, releases the splash items, raises its event and
 * closes; the two link buttons open an address and raise theirs. The handler is looked up at each
 * click, and the events are raised even when there is none.
 */
#include "game/services/GDPRPopup.hpp"

#include "engine/core/Statics.hpp"
#include "engine/platform/Application.hpp"
#include "engine/scene/World.hpp"
#include "game/services/GDPRHandler.hpp"

namespace {
const engine::StaticReset popupReset("game.GDPRPopup", [] { GDPRPopup::resetToLaunchDefaults(); });

void openLink(const std::string& url) {
    // A link that cannot be opened leaves the popup as it was; the platform logs the refusal.
    if (!url.empty()) engine::Application::openURL(url);
}
} // namespace

void GDPRPopup::resetToLaunchDefaults() {
    onGDPRPopupShowEvent.clear();
    onGDPRAcceptClickedEvent.clear();
    onGDPRPrivacyPolicyClickedEvent.clear();
    onGDPRTermsOfServiceClickedEvent.clear();
    onGDPRPopupClosedEvent.clear();
}

void GDPRPopup::reflect(engine::TypeBuilder<GDPRPopup>& t) {
    t.base<engine::Component>();
    t.method("AcceptBtnClicked", &GDPRPopup::AcceptBtnClicked);
    t.method("PrivacyBtnClicked", &GDPRPopup::PrivacyBtnClicked);
    t.method("TermsBtnClicked", &GDPRPopup::TermsBtnClicked);
}

void GDPRPopup::start() { onGDPRPopupShowEvent.invoke(); }

// The answer is stored before the event, so accept listeners can already read the new consent.
// Without a handler nothing is stored, yet the popup still closes.
void GDPRPopup::AcceptBtnClicked() {
    if (GDPRHandler::Instance) {
        GDPRHandler::Instance->SetGDPRStatus(true);
        GDPRHandler::Instance->ShowSplashItems();
    }
    onGDPRAcceptClickedEvent.invoke();
    Close();
}

// The event reports the click, not success: it is raised even if no address is set.
void GDPRPopup::PrivacyBtnClicked() {
    if (GDPRHandler::Instance) openLink(GDPRHandler::Instance->privacyPolicyUrl());
    onGDPRPrivacyPolicyClickedEvent.invoke();
}

void GDPRPopup::TermsBtnClicked() {
    if (GDPRHandler::Instance) openLink(GDPRHandler::Instance->termsOfServiceUrl());
    onGDPRTermsOfServiceClickedEvent.invoke();
}

// Destroying comes last, after listeners have heard of the closing.
void GDPRPopup::Close() {
    onGDPRPopupClosedEvent.invoke();
    world().destroy(&gameObject());
}
