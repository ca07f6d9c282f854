#pragma once
// Where the stand-in SDKs deliver what a real one would send to its servers: one JSON object per line,
// appended to analytics.jsonl in the data folder, which is the record. Tests and scenarios read a bounded
// tap in memory: the latest records, the latest design-event names, and how many design events of each
// name were sent, so a process that runs for days keeps the same footprint.
// Safe to call from any thread: the ad and social SDKs report from their own threads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sdk {

class AnalyticsLog {
public:
    // Records {"seq", "sdk", "type", ...fields} in arrival order.
    static void append(const std::string& sdkName, const std::string& type, nlohmann::json fields);

    static constexpr std::size_t tapCapacity = 2048;
    static constexpr std::size_t designCapacity = 8192;

    // The latest records (at most tapCapacity) since launch or the last clearTap, oldest first.
    static std::vector<nlohmann::json> tap();
    // The names of the latest design events (at most designCapacity), in the order they were sent.
    static std::vector<std::string> designEvents();
    // Design events sent since launch or the last clearTap, counting those the tap has let go.
    static uint64_t designEventCount();
    // Design events of this name sent since launch or the last clearTap.
    static uint64_t designEventCount(const std::string& name);
    // The names of the design events sent after the first `count`, as far as the tap still holds them;
    // `dropped` (when given) says how many of those came earlier than the oldest one held.
    static std::vector<std::string> designEventsSince(uint64_t count, uint64_t* dropped = nullptr);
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
