/*
 * Builds the start-up settings of the analytics and social SDKs from the game's settings file.
 * Delays pass through one range check, and a bad value is logged and replaced instead of stopping
 * start-up.
 */
#include "game/services/SdkSettings.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "game/flow/GameSettings.hpp"

namespace {
// Delays are unscaled seconds; a negative or absurd one would stall or never deliver.
float delaySetting(const std::string& pointer, double defaultValue) {
    double v = GameSettings::number(pointer, defaultValue);
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    // For example, -1 for the social delay is logged and becomes 0.25, while 0 and 3600 are
    // accepted.
    if (!(v >= 0.0 && v <= 3600.0)) {
        engine::Log::errorf(GameSettings::filePath(), ": ", pointer, ": expected seconds between 0 and 3600, got ", v,
                            "; using ", defaultValue);
        return static_cast<float>(defaultValue);
    }
    return static_cast<float>(v);
}
} // namespace

sdk::GameAnalyticsSettings gameAnalyticsSettings() {
    sdk::GameAnalyticsSettings s;
    s.remoteConfigDelaySeconds = delaySetting("/gameAnalytics/remoteConfigDelaySeconds", 1.0);
    nlohmann::json remote = GameSettings::value("/gameAnalytics/remoteConfig");
    // Null counts as not configured and stays silent; any other non-object, such as a list, is
    // logged and leaves the default in place.
    if (remote.is_object())
        s.remoteConfig = std::move(remote);
    else if (!remote.is_null())
        engine::Log::errorf(GameSettings::filePath(), ": /gameAnalytics/remoteConfig: expected an object; ignoring it");
    std::string file = GameSettings::string("/gameAnalytics/remoteConfigFile", "remote_config.json");
    // The setting is a name relative to the persistent data folder. An empty name leaves
    // remoteConfigFile untouched.
    if (!file.empty()) s.remoteConfigFile = engine::Application::persistentDataPath() + "/" + file;
    return s;
}

sdk::SocialSettings socialSettings() {
    sdk::SocialSettings s;
    s.initDelaySeconds = delaySetting("/social/initDelaySeconds", 0.25);
    s.initCompletes = GameSettings::boolean("/social/initCompletes", true);
    return s;
}
