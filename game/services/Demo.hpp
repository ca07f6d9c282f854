#pragma once
// A listener of the two consent popups: one debug line per event while enabled, and a button operation
// that opens the withdrawal popup.
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class Demo : public engine::Component {
public:
    void onEnable() override;
    void onDisable() override;

    void ShowWithdrawConsent();

    static void reflect(engine::TypeBuilder<Demo>& t);

private:
    void Subscribe(bool subscribe);
    void OnGDPRPopupShow();
    void OnGDPRPopupClosed();
    void OnGDPRAcceptClicked();
    void OnGDPRPrivacyPolicyClicked();
    void OnGDPRTermsOfServiceClicked();
    void OnConsentWithdrawPopupShow();
    void OnConsentWithdrawPopupClosed();
    void OnConsentWithdrawAcceptPressed();
    void OnConsentWithdrawRejectPressed();
};
