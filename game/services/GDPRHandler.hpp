#pragma once
// The player's consent to the privacy terms: remembers the answer under "GDPR" (1 = given), keeps the
// first scene's splash items inactive until it is given, holds the two policy links and opens the
// consent and withdrawal popups. One persistent instance; a later one destroys its own object.
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"

class GDPRHandler : public engine::Component {
public:
    static inline engine::Ref<GDPRHandler> Instance;
    // Raised after every store of the answer, with the consent now stored, for any service that must
    // follow it. (The ad manager listens to the popups' own events instead; the withdrawal popup's yes
    // event is raised before its store, so it passes false there rather than reading the old answer.)
    static inline engine::Event<bool> consentChanged;

    static constexpr const char* GDPRKey = "GDPR";
    static constexpr const char* GDPRPopupPath = "Popups/GDPR_Popup";
    static constexpr const char* ConsentWithdrawPopupPath = "Popups/ConsentWithdraw_Popup";

    // Empty in the scene: then the settings' /policy/... addresses are used.
    std::string TermsOfServiceUrl;
    std::string PrivacyPolicyUrl;
    std::vector<engine::Ref<engine::GameObject>> splashItems;

    void awake() override;

    bool CheckGDPRStatus();
    void SetGDPRStatus(bool val);
    void ShowGDPRPopup();
    void ShowConsentWithdrawPopup();
    void ShowSplashItems();

    // The consent actually stored, for code that runs without a handler (the ad manager's mediation
    // consent): true only for a stored 1.
    static bool IsConsentGiven();

    // The addresses the popup buttons open: the field when set, else the settings file's.
    std::string privacyPolicyUrl() const;
    std::string termsOfServiceUrl() const;

    static void reflect(engine::TypeBuilder<GDPRHandler>& t);
    static void resetToLaunchDefaults();
};
