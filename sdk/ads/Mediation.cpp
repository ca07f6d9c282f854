/*
 * Keeps the last consent answer and a call count for three ad networks in one mutex-guarded state.
 * The setters funnel into record(), which picks the network's slot through a member pointer and
 * then logs the answer; the getters return copies through read(), so a caller never holds a
 * reference into the shared state.
 */
#include "sdk/ads/Mediation.hpp"

#include <mutex>

#include "engine/core/Statics.hpp"
#include "sdk/analytics/AnalyticsLog.hpp"

namespace sdk::ads {
namespace {

struct ConsentState {
    std::mutex mutex;
    ConsentRecord unity, appLovin, ironSource;
};

ConsentState& state() {
    static ConsentState s;
    return s;
}

const engine::StaticReset consentReset("sdk.ads.Mediation", [] { resetMediationConsent(); });

// Consent and count change under one lock, so a reader can't see a new answer with an old count.
// The log call comes after the inner block because it takes a lock and writes a file.
void record(ConsentRecord ConsentState::*which, const char* network, bool consent) {
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        ConsentRecord& r = state().*which;
        r.consent = consent;
        ++r.calls;
    }
    AnalyticsLog::append("ads", "consent", {{"network", network}, {"consent", consent}});
}

ConsentRecord read(ConsentRecord ConsentState::*which) {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().*which;
}

} // namespace

void UnityAds::setGDPRConsentMetaData(bool consent) { record(&ConsentState::unity, "unity", consent); }
ConsentRecord UnityAds::consentRecord() { return read(&ConsentState::unity); }

void AppLovin::setHasUserConsent(bool hasUserConsent) { record(&ConsentState::appLovin, "applovin", hasUserConsent); }
ConsentRecord AppLovin::consentRecord() { return read(&ConsentState::appLovin); }

void IronSource::setConsent(bool consent) { record(&ConsentState::ironSource, "ironsource", consent); }
ConsentRecord IronSource::consentRecord() { return read(&ConsentState::ironSource); }

void resetMediationConsent() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().unity = {};
    state().appLovin = {};
    state().ironSource = {};
}

} // namespace sdk::ads
