/*
 * Forwards game events to the analytics SDK and applies one remotely configured number. At awake
 * the SDK is configured, the remote-configuration listener is added and the SDK is initialised, in
 * that order. When the configuration arrives, SpawnTime is parsed, range-checked and written to
 * Utilities::EnemySpawnTime, after which OnGAConfigsLoaded_Event tells listeners. The logging
 * functions are static and keep no state; some fill in fixed arguments such as the ad network or
 * the currency.
 */
#include "game/services/GAHandler.hpp"

#include <cmath>
#include <locale>
#include <optional>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "game/flow/Utilities.hpp"
#include "game/services/SdkSettings.hpp"

namespace {

const engine::StaticReset gaHandlerReset("game.GAHandler", [] { GAHandler::resetToLaunchDefaults(); });

constexpr const char* adNetworkName = "Applovin";

// Countdown lengths a remote answer may set: anything shorter is no chase, anything longer no threat, and
// a slip in the console ("-5", "1e30") must not reach the pursuer.
constexpr double minSpawnSeconds = 1.0;
// Both limits are inclusive: 1 and 600 are accepted, 0.5 and 601 are refused.
constexpr double maxSpawnSeconds = 600.0;

// A decimal number written the same way whatever the device's language: a point for the decimals.
std::optional<double> parseNumber(const std::string& text) {
    // The classic locale is set before reading, otherwise a device locale with a decimal comma
    // could change the result.
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double value = 0.0;
    if (!(in >> value)) return std::nullopt;
    in >> std::ws;
    // Trailing spaces are allowed but nothing else: "20 " gives 20, while "20s" and "1,5" are
    // refused instead of being cut to 20 and 1. Empty text already fails at the read above.
    if (!in.eof()) return std::nullopt;
    return value;
}

// The range is checked on the double, so the narrowing to float is always defined.
std::optional<float> parseSeconds(const std::string& text) {
    std::optional<double> value = parseNumber(text);
    // The isfinite test is needed for NaN, which compares false against both limits and would
    // otherwise pass.
    if (!value || !std::isfinite(*value) || *value < minSpawnSeconds || *value > maxSpawnSeconds) return std::nullopt;
    return static_cast<float>(*value);
}

} // namespace

// Clearing once lets the next remote-configuration update be applied again.
void GAHandler::resetToLaunchDefaults() {
    OnGAConfigsLoaded_Event.clear();
    once = false;
}

void GAHandler::reflect(engine::TypeBuilder<GAHandler>& t) { t.base<engine::Component>(); }

void GAHandler::awake() {
    sdk::GameAnalytics::configure(gameAnalyticsSettings());
    // Added before initialize, so an update raised during initialisation is not missed.
    sdk::GameAnalytics::onRemoteConfigsUpdated.add(&GAHandler::MyOnRemoteConfigsUpdateFunction);
    sdk::GameAnalytics::initialize();
    Log("GA:Init called");
}

void GAHandler::MyOnRemoteConfigsUpdateFunction() {
    if (once) return;
    // Set before the value is examined, so a refused SpawnTime also uses up the single
    // application.
    once = true;
    std::string text = sdk::GameAnalytics::getRemoteConfigsValueAsString("SpawnTime", "20");
    if (std::optional<float> seconds = parseSeconds(text))
        Utilities::EnemySpawnTime = *seconds;
    else
        engine::Log::warningf("GT >> GA:RemoteConfig SpawnTime \"", text, "\" is not a number of seconds from ",
                              minSpawnSeconds, " to ", maxSpawnSeconds, "; keeping ", Utilities::EnemySpawnTime,
                              " seconds");
    // Raised after a refused value too; listeners then find the earlier EnemySpawnTime still in
    // place.
    if (!OnGAConfigsLoaded_Event.empty()) OnGAConfigsLoaded_Event.invoke();
    engine::Log::infof("GT >> GA:RemoteConfigs applied, SpawnTime ", Utilities::EnemySpawnTime);
}

void GAHandler::LogDesignEvent(const std::string& eventName) { sdk::GameAnalytics::newDesignEvent(eventName); }

// The current episode number is appended to point: "Level" in episode 3 is sent as "Level3".
void GAHandler::LogProgressionEvent(sdk::GAProgressionStatus status, const std::string& world, const std::string& point,
                                    const std::string& phase, int prize) {
    sdk::GameAnalytics::newProgressionEvent(status, world, point + std::to_string(Utilities::currentEpisode()), phase,
                                            prize);
}

void GAHandler::LogResourceEvent(sdk::GAResourceFlowType flowType, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId) {
    sdk::GameAnalytics::newResourceEvent(flowType, currency, amount, itemType, itemId);
}

void GAHandler::LogAdEvent(sdk::GAAdAction AdAction, sdk::GAAdType AdType, const std::string& placement) {
    sdk::GameAnalytics::newAdEvent(AdAction, AdType, adNetworkName, placement);
}

// Variant for an ad that could not be shown, adding the error to the same fixed network name.
void GAHandler::LogAdEvent(sdk::GAAdAction AdAction, sdk::GAAdType AdType, const std::string& placement,
                           sdk::GAAdError noAdReady) {
    sdk::GameAnalytics::newAdEvent(AdAction, AdType, adNetworkName, placement, noAdReady);
}

// The currency is fixed to "USD". The log line leaves out the receipt and signature, which go to
// the SDK alone.
void GAHandler::LogBusinessEvent(const std::string& inAppType, int amount, InAppItemName itemType,
                                 const std::string& itemId, const std::string& receipt, const std::string& signature) {
    Log("Business Is:: " + inAppType + ":" + std::to_string(amount) + ":" + itemId);
    sdk::GameAnalytics::newBusinessEventGooglePlay("USD", amount, toString(itemType), itemId, "InAPP", receipt,
                                                   signature);
}

// Writes to the local log and sends nothing to analytics.
void GAHandler::Log(const std::string& log) { engine::Log::info(log); }
