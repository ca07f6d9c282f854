#pragma once
// The per-network consent settings of the mediation adapters. Each records what it was told so tests
// and scenarios can read it back; callable from any thread, as the real ones are.
#include <optional>

namespace sdk::ads {

// Consent as one adapter last received it, and how often it was set.
struct ConsentRecord {
    std::optional<bool> consent;
    int calls = 0;
};

class UnityAds {
public:
    // The network's GDPR consent metadata ("gdpr.consent").
    static void setGDPRConsentMetaData(bool consent);
    static ConsentRecord consentRecord();
};

class AppLovin {
public:
    static void setHasUserConsent(bool hasUserConsent);
    static ConsentRecord consentRecord();
};

class IronSource {
public:
    static void setConsent(bool consent);
    static ConsentRecord consentRecord();
};

void resetMediationConsent();

} // namespace sdk::ads
