#pragma once
// The player's persistent preferences: ints, floats and strings under string keys.
//
// Each key holds exactly one type; asking for a key with another type gives the caller's
// default, so a setting whose type changed between builds falls back cleanly instead of
// being reinterpreted. Every change is handed to the active backend at once: the game never
// flushes at exit, because on mobile and on the web it is often killed without warning.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// One stored preference; the alternative held is the key's type.
using PrefValue = std::variant<int, float, std::string>;
// Ordered so the serialised form is stable (diffable files, deterministic tests).
using PrefsMap = std::map<std::string, PrefValue, std::less<>>;

// Where preferences live between runs. Deliberately whole-set: storage on every platform we
// target (a file replaced atomically, one localStorage item) is cheapest and safest to
// update as a single blob, and the set is small.
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;

    // Everything stored so far. Called once, when the backend becomes active. A backend whose
    // storage turns out to be unusable deals with it itself (sets it aside, logs) and returns
    // whatever it could recover, so the game always starts.
    virtual PrefsMap load() = 0;

    // Replaces everything stored with `values`; called after every change. On failure the
    // backend logs and returns false; the game carries on with the values in memory.
    virtual bool store(const PrefsMap& values) = 0;
};

// The JSON form shared by the backends that store one text blob:
//   {"version":1,"values":{"volume":{"type":"float","value":0.5},...}}
// Floats go out as the exact double of the float, so they read back bit for bit; infinities
// and NaN, which JSON cannot express as numbers, are written as the strings "inf", "-inf"
// and "nan". Strings that are not valid UTF-8 are written with U+FFFD replacements rather
// than failing the whole write.
std::string encodePrefs(const PrefsMap& values);

struct PrefsDecodeResult {
    enum class Status {
        Ok,
        // The document was sound but some entries were not; those were dropped from `values`.
        PartlyInvalid,
        // Not a prefs document at all; `values` is empty.
        Corrupt,
    };
    Status status = Status::Ok;
    PrefsMap values;
    // What was wrong, phrased to follow the storage's name in a log line.
    std::string problem;
};

PrefsDecodeResult decodePrefs(std::string_view text);

// The game-wide preferences, used statically: Prefs::setInt("music.volume", 7). Safe to call
// from any thread, except from a log sink: backends log while the lock is held. Until
// setBackend is called, values live in memory only.
class Prefs {
public:
    Prefs() = delete;

    static int getInt(std::string_view key, int defaultValue = 0);
    static void setInt(std::string_view key, int value);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static void setFloat(std::string_view key, float value);
    static std::string getString(std::string_view key, std::string_view defaultValue = {});
    static void setString(std::string_view key, std::string_view value);

    // True whatever the type stored under the key.
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Makes `backend` the store and replaces the values in memory with what it loads; values
    // set before the switch are not carried over. A null backend means a fresh memory one.
    static void setBackend(std::unique_ptr<PrefsBackend> backend);

    // Back to a fresh, empty memory backend, as at process start.
    static void resetToLaunchDefaults();
};

} // namespace engine
