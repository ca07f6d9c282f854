/*
 * Builds the settings of the simulated ad network from the game's settings file, one key at a
 * time. Each value starts from the default held by a freshly constructed settings struct. Numbers
 * pass through one range check, and a number outside its range is logged and replaced by the
 * default. The adapter, currency, failure and reward texts are taken as they stand.
 */
#include "game/services/AdSettings.hpp"

#include <sstream>

#include "engine/core/Log.hpp"
#include "game/flow/GameSettings.hpp"

namespace {

void complain(const std::string& key, const std::string& expected) {
    engine::Log::errorf(GameSettings::filePath(), ": ", adSettingPointer(key), ": expected ", expected,
                        "; using the default");
}

// Both bounds are inclusive. A NaN fails both comparisons and so falls back too. The default
// itself is returned unchecked. For fillRate with bounds 0 and 1, a stored 1 is kept, while 1.5 is
// logged and dropped.
double between(const std::string& key, double defaultValue, double low, double high) {
    double v = GameSettings::number(adSettingPointer(key), defaultValue);
    if (v >= low && v <= high) return v;
    std::ostringstream range;
    range << "a number between " << low << " and " << high << ", got " << v;
    complain(key, range.str());
    return defaultValue;
}

float seconds(const std::string& key, float defaultValue) {
    return static_cast<float>(between(key, defaultValue, 0.0, 3600.0));
}

std::string text(const std::string& key, const std::string& defaultValue) {
    return GameSettings::string(adSettingPointer(key), defaultValue);
}

sdk::ads::AdViewer viewer(sdk::ads::AdViewer defaultValue) {
    std::string word = text("viewer", sdk::ads::toString(defaultValue));
    sdk::ads::AdViewer v = defaultValue;
    if (!sdk::ads::parseViewer(word, v)) complain("viewer", "\"watch\", \"close-early\" or \"person\", got \"" + word + "\"");
    return v;
}

} // namespace

std::string adSettingPointer(const std::string& key) { return "/ads/" + key; }

sdk::ads::AdNetworkSettings adNetworkSettings() {
    sdk::ads::AdNetworkSettings d;
    sdk::ads::AdNetworkSettings s;
    s.initDelaySeconds = seconds("initDelaySeconds", d.initDelaySeconds);
    s.latencySeconds = seconds("latencySeconds", d.latencySeconds);
    s.fillRate = static_cast<float>(between("fillRate", d.fillRate, 0.0, 1.0));
    s.failure = text("failure", d.failure);
    s.showFailure = text("showFailure", d.showFailure);
    s.servingAdapter = text("servingAdapter", d.servingAdapter);
    // The upper bound of 1e15 lies below 2^53, so every whole number in range survives the trip
    // through double exactly; a fraction is cut off.
    s.paidValueMicros = static_cast<int64_t>(between("paidValueMicros", static_cast<double>(d.paidValueMicros), 0.0, 1e15));
    s.paidCurrency = text("paidCurrency", d.paidCurrency);
    // The range check comes before the casts, so the enumeration only ever receives 0 to 3 from
    // the file. A fraction is truncated: 2.7 becomes 2.
    s.paidPrecision = static_cast<sdk::ads::AdValuePrecision>(
        static_cast<int>(between("paidPrecision", static_cast<double>(d.paidPrecision), 0.0, 3.0)));
    s.rewardType = text("rewardType", d.rewardType);
    s.rewardAmount = between("rewardAmount", d.rewardAmount, 0.0, 1e6);
    s.interstitialSeconds = seconds("interstitialSeconds", d.interstitialSeconds);
    s.rewardedSeconds = seconds("rewardedSeconds", d.rewardedSeconds);
    s.viewer = viewer(d.viewer);
    s.closeEarlySeconds = seconds("closeEarlySeconds", d.closeEarlySeconds);
    return s;
}
