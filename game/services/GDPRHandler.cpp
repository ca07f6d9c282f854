/*
 * Decides at wake-up whether the player meets the consent popup or the splash items. The answer
 * lives in the preferences, not in a member, so the static read works with no handler alive. Every
 * change goes through SetGDPRStatus, which stores it and then tells the listeners.
 */
#include "game/services/GDPRHandler.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/scene/World.hpp"
#include "game/flow/GameSettings.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace {
const engine::StaticReset gdprReset("game.GDPRHandler", [] { GDPRHandler::resetToLaunchDefaults(); });

void instantiatePopup(engine::World& world, const char* path) {
    auto prefab = engine::Resources::load(path);
    if (!prefab) {
        engine::Log::errorf("GDPRHandler: ", engine::Resources::fileOf(path), " cannot be loaded");
        return;
    }
    engine::Resources::instantiate(*prefab, world);
}
} // namespace

void GDPRHandler::resetToLaunchDefaults() {
    Instance = nullptr;
    // The event is static, so a subscriber left in it would still be called after the reset.
    consentChanged.clear();
}

void GDPRHandler::reflect(engine::TypeBuilder<GDPRHandler>& t) {
    t.base<engine::Component>();
    t.field("TermsOfServiceUrl", &GDPRHandler::TermsOfServiceUrl);
    t.field("PrivacyPolicyUrl", &GDPRHandler::PrivacyPolicyUrl);
    t.field("splashItems", &GDPRHandler::splashItems);
    t.method("ShowGDPRPopup", &GDPRHandler::ShowGDPRPopup);
    t.method("ShowConsentWithdrawPopup", &GDPRHandler::ShowConsentWithdrawPopup);
    t.method("ShowSplashItems", &GDPRHandler::ShowSplashItems);
}

void GDPRHandler::awake() {
    // A second handler leaves before it touches Instance or its own splash items, so neither a
    // popup nor the splash appears twice.
    if (Instance) {
        world().destroy(&gameObject());
        return;
    }
    Instance = this;
    world().dontDestroyOnLoad(&gameObject());
    // With nothing stored yet the flag reads false, so a first launch opens the popup.
    if (CheckGDPRStatus())
        ShowSplashItems();
    else
        ShowGDPRPopup();
}

bool GDPRHandler::IsConsentGiven() { return PreferenceHandler::getFlag(GDPRKey, false); }

bool GDPRHandler::CheckGDPRStatus() { return IsConsentGiven(); }

void GDPRHandler::SetGDPRStatus(bool val) {
    PreferenceHandler::setFlag(GDPRKey, val);
    // Raised after the store, so a listener that calls IsConsentGiven reads the new answer.
    consentChanged.invoke(val);
}

void GDPRHandler::ShowGDPRPopup() { instantiatePopup(world(), GDPRPopupPath); }

void GDPRHandler::ShowConsentWithdrawPopup() { instantiatePopup(world(), ConsentWithdrawPopupPath); }

void GDPRHandler::ShowSplashItems() {
    for (const auto& item : splashItems)
        if (item) item->setActive(true);
    // Emptied so that a later call finds nothing to activate, for example when consent is given
    // again after a withdrawal.
    splashItems.clear();
}

std::string GDPRHandler::privacyPolicyUrl() const {
    if (!PrivacyPolicyUrl.empty()) return PrivacyPolicyUrl;
    return GameSettings::string("/policy/privacyPolicyUrl", "");
}

std::string GDPRHandler::termsOfServiceUrl() const {
    if (!TermsOfServiceUrl.empty()) return TermsOfServiceUrl;
    return GameSettings::string("/policy/termsOfServiceUrl", "");
}
