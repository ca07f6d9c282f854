/*
 * Stamps analytics records, keeps a bounded copy in memory and appends them to a file as JSON
 * lines. append() is the only way in: it numbers the record, puts it in the tap and writes it, all
 * under one mutex, so sequence numbers, tap order and file order agree. The query methods copy
 * data out under the same mutex. Helpers that expect the lock to be held must not take it
 * themselves, since std::mutex is not recursive.
 */
#include "sdk/analytics/AnalyticsLog.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/Application.hpp"

namespace sdk {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<nlohmann::json> records;           // the latest tapCapacity
    std::deque<std::string> designNames;          // the latest designCapacity
    uint64_t designTotal = 0;                     // since launch or clearTap
    std::map<std::string, uint64_t> designCounts; // by name; the game's vocabulary is fixed
    uint64_t seq = 0;
    bool fileEnabled = true;
    bool failing = false; // a write failed; reported once until a write succeeds again
    std::string madeParentsOf;
};

LogState& state() {
    static LogState s;
    return s;
}

// Drops the oldest entry once the ring is full. The capacity must be at least 1: at 0 the first
// call would pop from an empty deque.
template <typename T> void pushBounded(std::deque<T>& ring, T value, std::size_t capacity) {
    if (ring.size() == capacity) ring.pop_front();
    ring.push_back(std::move(value));
}

// Called with the lock held.
void keepInTap(const nlohmann::json& record) {
    LogState& s = state();
    if (record.value("type", "") == "design") {
        std::string name = record.value("eventId", "");
        ++s.designTotal;
        ++s.designCounts[name];
        pushBounded(s.designNames, std::move(name), AnalyticsLog::designCapacity);
    }
    pushBounded(s.records, record, AnalyticsLog::tapCapacity);
}

// Call with the lock held. The sequence number is left alone, so records after a clearTap() go on
// counting from where they were.
void clearTapLocked() {
    state().records.clear();
    state().designNames.clear();
    state().designTotal = 0;
    state().designCounts.clear();
}

const engine::StaticReset logReset("sdk.AnalyticsLog", [] { AnalyticsLog::resetToLaunchDefaults(); });

// Creates each directory above the file: for "/a/b/c.jsonl" it makes "/a", then "/a/b". Starting
// at 1 skips the leading slash. The results of mkdir are ignored because an existing directory is
// the usual case; a real failure shows when the file is opened.
void makeParents(const std::string& path) {
    for (std::size_t pos = 1; pos < path.size(); ++pos)
        if (path[pos] == '/') ::mkdir(path.substr(0, pos).c_str(), 0755);
}

// Called with the lock held. Returns the problem to report, empty when the line was written.
std::string writeLine(const std::string& path, const std::string& line) {
    // Directories are made once per path, not for each record.
    if (state().madeParentsOf != path) {
        makeParents(path);
        state().madeParentsOf = path;
    }
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return "cannot open for appending";
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF;
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // It also flushes the buffer, so its result can reveal an error that fwrite did not.
    ok = (std::fclose(f) == 0) && ok;
    return ok ? std::string() : "write failed";
}

// Wall-clock time, which can be set back; order records by "seq" instead.
int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

std::string AnalyticsLog::filePath() { return engine::Application::persistentDataPath() + "/analytics.jsonl"; }

void AnalyticsLog::append(const std::string& sdkName, const std::string& type, nlohmann::json fields) {
    nlohmann::json record = {{"sdk", sdkName}, {"type", type}, {"ts", nowMillis()}};
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) record[it.key()] = it.value();
    std::string path = filePath();
    std::string problem;
    bool report = false;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Assigned after the fields are merged, so a field named "seq" can't replace it, whereas a
        // field named "ts" would replace the time stamp.
        record["seq"] = ++state().seq;
        keepInTap(record);
        if (!state().fileEnabled) return;
        // The replace handler substitutes invalid UTF-8, where the default one would throw out of
        // append().
        problem = writeLine(path, record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        // Only the first failure of a run is reported: with two failed writes, a success and
        // another failure, the first and the fourth call report.
        report = !problem.empty() && !state().failing;
        state().failing = !problem.empty();
    }
    // Outside the lock: a log sink may well report analytics of its own.
    if (report) engine::Log::errorf(path, ": ", problem, "; analytics records are not saved until it works");
}

std::vector<nlohmann::json> AnalyticsLog::tap() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return {state().records.begin(), state().records.end()};
}

std::vector<std::string> AnalyticsLog::designEvents() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return {state().designNames.begin(), state().designNames.end()};
}

uint64_t AnalyticsLog::designEventCount() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().designTotal;
}

uint64_t AnalyticsLog::designEventCount(const std::string& name) {
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().designCounts.find(name);
    return it == state().designCounts.end() ? 0 : it->second;
}

// Positions count from the last clear, and oldestHeld is how many names the ring has let go. With
// 10000 sent and 8192 held it is 1808: a count of 1000 returns all 8192 names and sets dropped to
// 808, while a count of 9990 returns the last 10 and sets it to 0. A count at or past the total
// returns nothing.
std::vector<std::string> AnalyticsLog::designEventsSince(uint64_t count, uint64_t* dropped) {
    std::lock_guard<std::mutex> lock(state().mutex);
    const LogState& s = state();
    uint64_t oldestHeld = s.designTotal - s.designNames.size();
    uint64_t from = std::max(count, oldestHeld);
    if (dropped) *dropped = count < s.designTotal && count < oldestHeld ? oldestHeld - count : 0;
    if (from >= s.designTotal) return {};
    return {s.designNames.begin() + static_cast<std::ptrdiff_t>(from - oldestHeld), s.designNames.end()};
}

std::vector<nlohmann::json> AnalyticsLog::records(const std::string& sdkName, const std::string& type) {
    std::lock_guard<std::mutex> lock(state().mutex);
    std::vector<nlohmann::json> out;
    for (const auto& r : state().records)
        if ((sdkName.empty() || r.value("sdk", "") == sdkName) && (type.empty() || r.value("type", "") == type))
            out.push_back(r);
    return out;
}

void AnalyticsLog::clearTap() {
    std::lock_guard<std::mutex> lock(state().mutex);
    clearTapLocked();
}

void AnalyticsLog::setFileEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().fileEnabled = enabled;
}

void AnalyticsLog::resetToLaunchDefaults() {
    std::lock_guard<std::mutex> lock(state().mutex);
    clearTapLocked();
    state().seq = 0;
    state().fileEnabled = true;
    state().failing = false;
    state().madeParentsOf.clear();
}

} // namespace sdk
