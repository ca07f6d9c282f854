#include "sdk/appmetrics/AppMetrics.hpp"

#include <nlohmann/json.hpp>

#include "sdk/analytics/AnalyticsLog.hpp"

namespace sdk {

void AppMetrics::logEvent(const std::string& name) { logEvent(name, {}); }

void AppMetrics::logEvent(const std::string& name, const std::vector<AppMetricsParameter>& parameters) {
    // A list rather than an object: the order of the parameters is part of what was sent.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& p : parameters) {
        nlohmann::json entry = {{"name", p.name}};
        if (const auto* text = std::get_if<std::string>(&p.value))
            entry["value"] = *text;
        else
            entry["value"] = std::get<int64_t>(p.value);
        list.push_back(std::move(entry));
    }
    AnalyticsLog::append("appmetrics", "event", {{"name", name}, {"parameters", std::move(list)}});
}

} // namespace sdk
