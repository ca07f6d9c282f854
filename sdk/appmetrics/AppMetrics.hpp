#pragma once
// Stand-in for the app-analytics SDK: named events with an ordered list of named parameters, each a
// string or a 64-bit integer. Safe from any thread (revenue reports arrive on the ad SDK's threads).
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace sdk {

struct AppMetricsParameter {
    AppMetricsParameter(std::string parameterName, std::string text) : name(std::move(parameterName)), value(std::move(text)) {}
    AppMetricsParameter(std::string parameterName, const char* text) : name(std::move(parameterName)), value(std::string(text)) {}
    AppMetricsParameter(std::string parameterName, int64_t number) : name(std::move(parameterName)), value(number) {}

    std::string name;
    std::variant<std::string, int64_t> value;
};

class AppMetrics {
public:
    static void logEvent(const std::string& name);
    static void logEvent(const std::string& name, const std::vector<AppMetricsParameter>& parameters);
};

} // namespace sdk
