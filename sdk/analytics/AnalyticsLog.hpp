#pragma once
// Where the stand-in SDKs deliver what a real one would send to its servers: one JSON object per line,
// appended to analytics.jsonl in the data folder, and the same records kept in memory for tests.
// Safe to call from any thread: the ad and social SDKs report from their own threads.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

class AnalyticsLog {
public:
    // Records {"seq", "sdk", "type", ...fields} in arrival order.
    static void append(const std::string& sdkName, const std::string& type, nlohmann::json fields);

    // Every record since launch (or the last clearTap), oldest first.
    static std::vector<nlohmann::json> tap();
    // The names of the design events in the tap, in the order they were sent.
    static std::vector<std::string> designEvents();
    static void clearTap();
    // The records in the tap from that SDK and of that type, oldest first; an empty name matches any.
    static std::vector<nlohmann::json> records(const std::string& sdkName, const std::string& type);

    // analytics.jsonl in the application's data folder.
    static std::string filePath();
    // Tests that look only at the tap can keep the data folder clean.
    static void setFileEnabled(bool enabled);

    static void resetToLaunchDefaults();
};

} // namespace sdk
