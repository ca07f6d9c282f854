/*
 * Steers the simulated ad network and the ad manager from scenario lines, and checks the results.
 * The ads command either changes a setting, which goes through setKnob into GameSettings and from
 * there into the live AdNetwork, or acts on the AdmobAdManager instance, which must exist before
 * an ad is loaded or shown. The expectations compare words with what the network, the mediation
 * records or the manager report. Rewards are the exception: they are counted here, by the callback
 * passed when a scenario shows a rewarded ad. As in the other commands, r.fail is relied on not to
 * return.
 */
#include "game/services/AdScenarioCommands.hpp"

#include <algorithm>
#include <map>

#include "engine/core/Statics.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "game/flow/GameSettings.hpp"
#include "game/services/AdSettings.hpp"
#include "game/services/AdmobAdManager.hpp"
#include "sdk/ads/AdNetwork.hpp"
#include "sdk/ads/AdView.hpp"
#include "sdk/ads/Mediation.hpp"
#include "sdk/ads/MobileAds.hpp"

namespace {

using engine::ScenarioRunner;
using Args = ScenarioRunner::Args;
using sdk::ads::AdFormat;

constexpr const char* adManagerPrefab = "Managers/AdManager";

// Reward callbacks of the rewarded ads a scenario showed itself.
int scenarioRewards = 0;
// The counter belongs to no scene object, so nothing that clears a world would clear it; this hook
// is what sets it back to zero.
const engine::StaticReset rewardsReset("game.AdScenarioCommands", [] { scenarioRewards = 0; });

// The short words of the commands, and the settings keys they stand for.
const std::map<std::string, std::string> aliases = {
    {"fill", "fillRate"}, {"latency", "latencySeconds"}, {"fail", "failure"}, {"init-delay", "initDelaySeconds"}};

// The full keys setKnob accepts, compared after aliases are replaced. A setting missing from this
// list cannot be changed by a scenario, even if the settings file has it.
const char* const settingKeys[] = {"applicationId",    "initDelaySeconds",  "latencySeconds", "fillRate",
                                   "failure",          "showFailure",       "servingAdapter", "paidValueMicros",
                                   "paidCurrency",     "paidPrecision",     "rewardType",     "rewardAmount",
                                   "interstitialSeconds", "rewardedSeconds", "viewer",         "closeEarlySeconds"};

AdmobAdManager& manager(ScenarioRunner& r) {
    if (!AdmobAdManager::Instance) r.fail("no AdmobAdManager is registered (is " + std::string(adManagerPrefab) + " placed?)");
    return *AdmobAdManager::Instance;
}

// None and all are two words for the same value, AdFormat::None. For the ad on screen it means
// that there is none; for the request count it asks for the total. Commands that need a real
// format pass false and refuse both words.
AdFormat formatArg(ScenarioRunner& r, const std::string& word, bool allowNone) {
    if (word == "interstitial") return AdFormat::Interstitial;
    if (word == "rewarded") return AdFormat::Rewarded;
    if (allowNone && (word == "none" || word == "all")) return AdFormat::None;
    r.fail("expected interstitial or rewarded" + std::string(allowNone ? " (or none/all)" : "") + ", got \"" + word + "\"");
}

bool flagArg(ScenarioRunner& r, const std::string& word) {
    if (word == "true") return true;
    if (word == "false") return false;
    r.fail("expected true or false, got \"" + word + "\"");
}

// A network knob: the settings override for what is read later, and the live network at once.
void setKnob(ScenarioRunner& r, const std::string& word, const std::string& value) {
    auto alias = aliases.find(word);
    // A short word becomes its key, so fill turns into fillRate, while a word with no alias is
    // taken as the key itself.
    std::string key = alias == aliases.end() ? word : alias->second;
    if (std::find(std::begin(settingKeys), std::end(settingKeys), key) == std::end(settingKeys))
        r.fail("unknown ad setting \"" + word + "\"");
    // The viewer is parsed just to refuse an unknown name with a helpful message; the parsed value
    // is dropped and the text is what gets stored.
    if (key == "viewer") {
        sdk::ads::AdViewer viewer;
        if (!sdk::ads::parseViewer(value, viewer)) r.fail("unknown viewer \"" + value + "\" (watch, close-early, person)");
    }
    // For fill 0.5 this reads /ads/fillRate=0.5, the one line of text used both now and after a
    // relaunch.
    const std::string assignment = adSettingPointer(key) + "=" + value;
    if (!GameSettings::setFromText(assignment)) r.fail("bad value \"" + value + "\" for " + key);
    // This must follow setFromText, because the network is configured from the settings as they
    // stand. Without it the new value would be stored but the running network would keep the old
    // one.
    sdk::ads::AdNetwork::configure(adNetworkSettings());
    // The assignment is captured by value, as the callback runs long after this function's locals
    // are gone. It repeats both steps, the stored override and the live network.
    r.keepAcrossRelaunch([assignment] {
        GameSettings::setFromText(assignment);
        sdk::ads::AdNetwork::configure(adNetworkSettings());
    });
}

void placeManager(ScenarioRunner& r) {
    // An existing manager is kept, so the line can be repeated without placing a second one.
    if (AdmobAdManager::Instance) return;
    auto prefab = engine::Resources::load(adManagerPrefab);
    if (!prefab || !engine::Resources::instantiate(*prefab, r.world()))
        r.fail(engine::Resources::fileOf(adManagerPrefab) + " cannot be placed");
}

void closeAd(ScenarioRunner& r) {
    // The close button stands for the ad: if it cannot be found, no ad is taken to be showing. Its
    // click event is invoked directly, with no finger or screen position involved.
    engine::GameObject* button = r.world().find(sdk::ads::AdView::CloseButtonName);
    if (!button) r.fail("no ad is on screen");
    button->getComponent<engine::Button>()->onClick.invoke();
}

void showRewarded(ScenarioRunner& r) {
    AdmobAdManager& m = manager(r);
    // Tested first so that the scenario stops with a clear reason instead of asking for an ad that
    // is not there.
    if (!m.IsRewardedAdReady()) r.fail("no rewarded ad is ready");
    // The first callback runs when the reward is paid and the second when the ad is displayed.
    // Rewards from ads the game shows by other paths do not reach this counter.
    m.ShowRewardedVideo([] { ++scenarioRewards; }, [] { engine::Log::info("ads scenario: the rewarded ad was displayed"); });
}

void loadAd(ScenarioRunner& r, const std::string& format) {
    if (formatArg(r, format, false) == AdFormat::Interstitial)
        manager(r).LoadInterstitial();
    else
        manager(r).LoadRewardedVideo();
}

void showAd(ScenarioRunner& r, const std::string& format) {
    if (formatArg(r, format, false) == AdFormat::Interstitial)
        manager(r).ShowInterstitial();
    else
        showRewarded(r);
}

void adsCommand(ScenarioRunner& r, const Args& a) {
    const std::string& what = a[0];
    // The count includes the command's own word, which the message leaves out: a bare load has
    // size 1, fails needs(2) and is told that it takes 1 word.
    auto needs = [&](std::size_t n) {
        if (a.size() != n) r.fail("ads " + what + " takes " + std::to_string(n - 1) + " word(s)");
    };
    if (what == "manager" || what == "close") {
        needs(1);
        if (what == "manager") placeManager(r);
        else closeAd(r);
    } else if (what == "load" || what == "show") {
        needs(2);
        if (what == "load") loadAd(r, a[1]);
        else showAd(r, a[1]);
    } else if (what == "viewer" && a.size() == 3) {
        // The delay is set before the viewer, so a viewer that closes early never runs with the
        // previous delay. Without the seconds, viewer falls to the last branch and the delay stays
        // as it was.
        setKnob(r, "closeEarlySeconds", a[2]);
        setKnob(r, "viewer", a[1]);
    } else {
        // Every other word is treated as a setting with one value; setKnob refuses it if the key
        // is unknown.
        needs(2);
        setKnob(r, what, a[1]);
    }
}

void expectShowing(ScenarioRunner& r, const Args& a) {
    AdFormat wanted = formatArg(r, a[0], true);
    AdFormat actual = sdk::ads::AdNetwork::showing();
    if (actual != wanted) r.fail(std::string("the ad on screen is ") + sdk::ads::toString(actual) + ", expected " + a[0]);
}

void expectRequests(ScenarioRunner& r, const Args& a) {
    int actual = sdk::ads::AdNetwork::requests(formatArg(r, a[0], true));
    if (actual != r.integer(a[1]))
        r.fail(a[0] + " ad requests: " + std::to_string(actual) + ", expected " + a[1]);
}

void expectReady(ScenarioRunner& r, const Args& a) {
    AdmobAdManager& m = manager(r);
    bool actual = formatArg(r, a[0], false) == AdFormat::Interstitial ? m.IsInterstitialAdReady() : m.IsRewardedAdReady();
    if (actual != flagArg(r, a[1])) r.fail(a[0] + " ready is " + (actual ? "true" : "false") + ", expected " + a[1]);
}

void expectConsent(ScenarioRunner& r, const Args& a) {
    sdk::ads::ConsentRecord record;
    if (a[0] == "unity") record = sdk::ads::UnityAds::consentRecord();
    else if (a[0] == "applovin") record = sdk::ads::AppLovin::consentRecord();
    else if (a[0] == "ironsource") record = sdk::ads::IronSource::consentRecord();
    else r.fail("unknown network \"" + a[0] + "\" (unity, applovin, ironsource)");
    // Consent has three states: an empty value means the network was told nothing, which is kept
    // apart from being told no. The expected word is not checked by itself, so a misspelt one
    // simply fails to match.
    std::string actual = !record.consent ? "unset" : (*record.consent ? "given" : "withdrawn");
    if (actual != a[1]) r.fail(a[0] + " consent is " + actual + ", expected " + a[1]);
}

} // namespace

void registerAdScenarioCommands() {
    // The limits here are just the outer bounds; adsCommand checks the exact number for each word.
    // Three words are accepted for viewer with its seconds and nothing else.
    ScenarioRunner::addCommand(
        "ads", {"fill RATE | latency SECONDS | fail TEXT | viewer watch|close-early|person [SECONDS] | KEY VALUE "
                "(any /ads setting) | manager | load interstitial|rewarded | show interstitial|rewarded | close — "
                "steers the simulated ad network and viewer, or the ad manager",
                1, 3, adsCommand});
    ScenarioRunner::addExpectation("ad-showing", {"interstitial|rewarded|none — the ad on screen", 1, 1, expectShowing});
    ScenarioRunner::addExpectation(
        "ads-requests", {"interstitial|rewarded|all N — load requests the network has received", 2, 2, expectRequests});
    ScenarioRunner::addExpectation("ad-ready", {"interstitial|rewarded true|false — the ad manager's ready check", 2, 2,
                                                expectReady});
    ScenarioRunner::addExpectation("ads-initialized", {"true|false — the ad manager has seen the SDK's initialisation", 1,
                                                       1, [](ScenarioRunner& r, const Args& a) {
                                                           bool actual = manager(r).IS_ADMOB_INITIALIZED;
                                                           if (actual != flagArg(r, a[0]))
                                                               r.fail(std::string("initialised is ") +
                                                                      (actual ? "true" : "false"));
                                                       }});
    ScenarioRunner::addExpectation(
        "ad-consent", {"unity|applovin|ironsource given|withdrawn|unset — what that mediation network was told", 2, 2,
                       expectConsent});
    // The number is the total since the counter was last reset, not the rewards of the latest ad.
    ScenarioRunner::addExpectation(
        "ad-rewards", {"N — rewards paid to the rewarded ads `ads show rewarded` showed", 1, 1,
                       [](ScenarioRunner& r, const Args& a) {
                           if (scenarioRewards != r.integer(a[0]))
                               r.fail("rewards paid: " + std::to_string(scenarioRewards) + ", expected " + a[0]);
                       }});
}
