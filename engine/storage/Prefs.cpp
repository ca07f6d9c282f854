/*
 * Keeps one process-wide map of typed preferences behind a mutex and converts such maps to and
 * from JSON text. Reads are answered from the map alone; a set, a clear or the removal of a
 * present key changes the map and then hands all of it to the active backend under the same lock.
 * setBackend runs the other way and replaces the map with what the new backend loads. The encode
 * and decode functions touch none of this shared state, so a backend may call them while the lock
 * is held, but one that called back into Prefs from load or store would deadlock, as the mutex is
 * not recursive.
 */
#include "engine/storage/Prefs.hpp"

#include "engine/core/Statics.hpp"

#include "engine/core/Log.hpp"
#include "engine/storage/MemoryPrefsBackend.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// decodePrefs accepts this exact number and no other, so raising it turns every document written
// before into a Corrupt one unless decoding of the old form is added.
constexpr int kFormatVersion = 1;

json encodeFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // float -> double is exact, and nlohmann prints doubles with enough digits to read back.
    return static_cast<double>(value);
}

// The parser stores non-negative integers as unsigned, and is_number_integer is true for those
// too, so the unsigned test has to come first: 3000000000 is refused there as too big for int,
// while -5 falls through to the signed branch. A number with a fraction part, even 1.0, matches
// neither and is refused.
bool decodeInt(const json& value, int& out) {
    if (value.is_number_unsigned()) {
        auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (value.is_number_integer()) {
        auto i = value.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

bool decodeFloat(const json& value, float& out) {
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        if (s == "nan")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "inf")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-inf")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    // Integers are accepted too: someone editing the file by hand will write 1, not 1.0.
    if (!value.is_number()) return false;
    double d = value.get<double>();
    // Converting a finite double beyond float range is undefined, not infinity.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    // Nothing is lost for values encodeFloat wrote, since each was a float to begin with; a
    // hand-written 0.1 becomes the nearest float.
    out = static_cast<float>(d);
    return true;
}

// The type name picks the alternative and the value must fit it: an "int" of 1.5 is refused, a
// "float" of 1 is accepted. `out` is assigned only on success.
bool decodeEntry(const json& entry, PrefValue& out) {
    if (!entry.is_object()) return false;
    auto type = entry.find("type");
    auto value = entry.find("value");
    // Both iterators must be checked against end before either is dereferenced below.
    if (type == entry.end() || value == entry.end() || !type->is_string()) return false;
    const auto& name = type->get_ref<const std::string&>();
    if (name == "int") {
        int i = 0;
        if (!decodeInt(*value, i)) return false;
        out = i;
        return true;
    }
    if (name == "float") {
        float f = 0.0f;
        if (!decodeFloat(*value, f)) return false;
        out = f;
        return true;
    }
    if (name == "string") {
        if (!value->is_string()) return false;
        out = value->get<std::string>();
        return true;
    }
    return false;
}

PrefsDecodeResult corrupt(std::string problem) {
    PrefsDecodeResult result;
    result.status = PrefsDecodeResult::Status::Corrupt;
    result.problem = std::move(problem);
    return result;
}

// The mutex guards both the backend pointer and the values, so the order of stores always matches
// the order of changes.
struct PrefsState {
    std::mutex mutex;
    std::unique_ptr<PrefsBackend> backend;
    PrefsMap values;

    // Called with the mutex held.
    PrefsBackend& active() {
        // Created on demand, so a null backend, whether at start or after setBackend(nullptr),
        // needs no special case elsewhere.
        if (!backend) backend = std::make_unique<MemoryPrefsBackend>();
        return *backend;
    }
};

// A local static is built on the first call, so Prefs also works from other static initialisers,
// whatever order they run in.
PrefsState& state() {
    static PrefsState s;
    return s;
}

// Overwrites whatever the key held, including its type: setFloat on a key that held an int leaves
// a float, and getInt then gives its default.
void set(std::string_view key, PrefValue value) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.values.find(key);
    if (it != s.values.end())
        it->second = std::move(value);
    else
        s.values.emplace(std::string(key), std::move(value));
    // The result is not used: the change stays in memory if the write fails, and the next change
    // hands over the full map again.
    s.active().store(s.values);
}

// Leaves `out` alone when the key is absent or holds another type. The value is copied out under
// the lock, so no reference into the map escapes to a caller on another thread.
template <typename T> bool lookup(std::string_view key, T& out) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return false;
    const T* value = std::get_if<T>(&it->second);
    if (!value) return false;
    out = *value;
    return true;
}

} // namespace

std::string encodePrefs(const PrefsMap& values) {
    // Starts as an object rather than a null json, so an empty map is written as {} and passes the
    // object check in decodePrefs.
    json entries = json::object();
    for (const auto& [key, value] : values) {
        json entry = json::object();
        if (const int* i = std::get_if<int>(&value)) {
            entry["type"] = "int";
            entry["value"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry["type"] = "float";
            entry["value"] = encodeFloat(*f);
        } else {
            // Anything else is taken to be a string; a fourth alternative in PrefValue would make
            // std::get throw here until it has its own branch.
            entry["type"] = "string";
            entry["value"] = std::get<std::string>(value);
        }
        entries[key] = std::move(entry);
    }
    json doc = json::object();
    doc["version"] = kFormatVersion;
    doc["values"] = std::move(entries);
    // Replacing bad UTF-8 keeps one odd string from making every later write fail.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

PrefsDecodeResult decodePrefs(std::string_view text) {
    // With exceptions off, malformed text yields a discarded value, which must be tested before
    // anything else is asked of the document.
    json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return corrupt("is not valid JSON");
    if (!doc.is_object()) return corrupt("is not a JSON object");
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) return corrupt("has no format version");
    // A file from a newer build is set aside rather than half-understood.
    if (version->get<std::int64_t>() != kFormatVersion)
        return corrupt(Log::concat("has unsupported format version ", version->dump()));
    auto entries = doc.find("values");
    if (entries == doc.end() || !entries->is_object()) return corrupt("has no \"values\" object");

    // The document as a whole is sound from here on, so a bad entry costs only itself.
    PrefsDecodeResult result;
    std::vector<std::string> rejected;
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        PrefValue value;
        if (decodeEntry(it.value(), value))
            result.values.emplace(it.key(), std::move(value));
        else
            rejected.push_back(it.key());
    }
    if (!rejected.empty()) {
        result.status = PrefsDecodeResult::Status::PartlyInvalid;
        std::string names;
        // The count covers all rejected entries but at most five are named: seven give "has 7
        // unreadable entries", five quoted keys and then "...".
        constexpr std::size_t kNamed = 5;
        for (std::size_t i = 0; i < rejected.size() && i < kNamed; ++i)
            names += (i ? ", \"" : "\"") + rejected[i] + "\"";
        if (rejected.size() > kNamed) names += ", ...";
        result.problem = Log::concat("has ", rejected.size(), " unreadable entries (", names, ")");
    }
    return result;
}

int Prefs::getInt(std::string_view key, int defaultValue) {
    int value = defaultValue;
    return lookup(key, value) ? value : defaultValue;
}

void Prefs::setInt(std::string_view key, int value) {
    set(key, value);
}

float Prefs::getFloat(std::string_view key, float defaultValue) {
    float value = defaultValue;
    return lookup(key, value) ? value : defaultValue;
}

void Prefs::setFloat(std::string_view key, float value) {
    set(key, value);
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) {
    std::string value;
    return lookup(key, value) ? value : std::string(defaultValue);
}

void Prefs::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool Prefs::hasKey(std::string_view key) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.values.find(key) != s.values.end();
}

void Prefs::deleteKey(std::string_view key) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.values.find(key);
    // Removing a key that is not there skips the backend write.
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.active().store(s.values);
}

void Prefs::deleteAll() {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.values.clear();
    s.active().store(s.values);
}

void Prefs::setBackend(std::unique_ptr<PrefsBackend> backend) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Must precede active(), which would otherwise load from the old backend. The old one is
    // destroyed here without a last store, having been handed each change as it was made.
    s.backend = std::move(backend);
    s.values = s.active().load();
}

void Prefs::resetToLaunchDefaults() {
    setBackend(nullptr);
}

namespace {
// A test or a fresh World starts with an empty in-memory store; front ends then pick the real backend.
const StaticReset prefsReset("engine.Prefs", [] { Prefs::resetToLaunchDefaults(); });
} // namespace

} // namespace engine
