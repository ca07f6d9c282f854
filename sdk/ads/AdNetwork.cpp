/*
 * Holds the simulated network's settings, counters and on-screen format in one process-wide state,
 * and decides which load requests get an ad. Each AdNetwork method takes the state's mutex for its
 * whole body and hands out copies, so a caller holds no reference into it. The mutex is not
 * recursive, so a method here must not call another locking one. configure replaces the settings
 * as a whole, while resetToLaunchDefaults also clears the fill credit, the counts and the shown
 * format.
 */
#include "sdk/ads/AdNetwork.hpp"

#include <array>
#include <mutex>

#include "engine/core/Statics.hpp"

namespace sdk::ads {
namespace {

struct NetworkState {
    std::mutex mutex;
    AdNetworkSettings settings;
    // Fill owed to the requests so far: each adds fillRate, each filled one takes 1 away.
    double fillCredit = 0.0;
    // Indexed by the AdFormat value; slot 0, None, is left out of the totals.
    std::array<int, 3> requests{};
    std::array<int, 3> shows{};
    AdFormat showing = AdFormat::None;
};

// Built on first use, so code that runs during static initialisation can reach it whatever the
// order of the files.
NetworkState& state() {
    static NetworkState s;
    return s;
}

const engine::StaticReset networkReset("sdk.ads.AdNetwork", [] { AdNetwork::resetToLaunchDefaults(); });

std::size_t slot(AdFormat format) { return static_cast<std::size_t>(format); }

// None asks for the sum: with 3 interstitials and 2 rewarded ads it gives 5.
int total(const std::array<int, 3>& counts, AdFormat format) {
    if (format != AdFormat::None) return counts[slot(format)];
    return counts[slot(AdFormat::Interstitial)] + counts[slot(AdFormat::Rewarded)];
}

AdapterStatus ready(const char* description, int latency) {
    return {AdapterState::Ready, description, latency};
}

} // namespace

const char* toString(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::None: break;
    }
    return "none";
}

const char* toString(AdViewer viewer) {
    switch (viewer) {
    case AdViewer::CloseEarly: return "close-early";
    case AdViewer::Person: return "person";
    case AdViewer::Watch: break;
    }
    return "watch";
}

// Compares with toString, so both directions share one set of words. The output is left untouched
// when nothing matches.
bool parseViewer(const std::string& word, AdViewer& out) {
    for (AdViewer v : {AdViewer::Watch, AdViewer::CloseEarly, AdViewer::Person}) {
        if (word == toString(v)) {
            out = v;
            return true;
        }
    }
    return false;
}

AdapterStatusMap defaultAdapters() {
    return {
        {"com.google.android.gms.ads.MobileAds", ready("Ready", 0)},
        {"com.google.ads.mediation.tapjoy.TapjoyMediationAdapter", ready("Ready", 41)},
        {"com.google.ads.mediation.unity.UnityMediationAdapter", ready("Ready", 63)},
        {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", ready("Ready", 58)},
        {"com.google.ads.mediation.ironsource.IronSourceMediationAdapter", ready("Ready", 77)},
        {"com.google.ads.mediation.facebook.FacebookMediationAdapter",
         {AdapterState::NotReady, "FacebookMediationAdapter: timeout", 10000}},
    };
}

void AdNetwork::configure(AdNetworkSettings settings) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().settings = std::move(settings);
}

AdNetworkSettings AdNetwork::settings() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().settings;
}

// Carries the fill rate over from request to request. At 0.4 the credit goes 0.4, 0.8, 1.2, so the
// third request fills and leaves 0.2; then 0.6 and 1.0, and the fifth fills. Both formats draw on
// the same credit, and unfilled requests are counted too.
bool AdNetwork::takeFill(AdFormat format) {
    std::lock_guard<std::mutex> lock(state().mutex);
    NetworkState& s = state();
    ++s.requests[slot(format)];
    double rate = s.settings.fillRate;
    // Clamped here because configure stores what it is given: a rate below 0 adds nothing and one
    // above 1 counts as 1.
    s.fillCredit += rate < 0.0 ? 0.0 : (rate > 1.0 ? 1.0 : rate);
    // A little slack so that rates like 0.1 fill after exactly ten requests despite rounding.
    if (s.fillCredit < 1.0 - 1e-9) return false;
    s.fillCredit -= 1.0;
    return true;
}

int AdNetwork::requests(AdFormat format) {
    std::lock_guard<std::mutex> lock(state().mutex);
    return total(state().requests, format);
}

int AdNetwork::shows(AdFormat format) {
    std::lock_guard<std::mutex> lock(state().mutex);
    return total(state().shows, format);
}

void AdNetwork::countShow(AdFormat format) {
    std::lock_guard<std::mutex> lock(state().mutex);
    ++state().shows[slot(format)];
}

AdFormat AdNetwork::showing() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().showing;
}

void AdNetwork::setShowing(AdFormat format) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().showing = format;
}

void AdNetwork::resetToLaunchDefaults() {
    std::lock_guard<std::mutex> lock(state().mutex);
    NetworkState& s = state();
    s.settings = AdNetworkSettings{};
    s.fillCredit = 0.0;
    s.requests = {};
    s.shows = {};
    s.showing = AdFormat::None;
}

} // namespace sdk::ads
