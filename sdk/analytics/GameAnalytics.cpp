/*
 * Turns game events into analytics records, and holds the remote configuration and the named
 * timers. The event methods build a JSON object and pass it to AnalyticsLog; design events are
 * also traced on the main thread. Call configure() before initialize(), which copies the settings,
 * fetches the answer on a worker and, in a main-thread completion, stores the values and then
 * announces them. Settings, flags, values and timers share one mutex, which is released before
 * records are written or update handlers run.
 */
#include "sdk/analytics/GameAnalytics.hpp"

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/Trace.hpp"
#include "engine/scene/World.hpp"
#include "sdk/analytics/AnalyticsLog.hpp"
#include "sdk/analytics/Dispatch.hpp"

namespace sdk {
namespace {

constexpr const char* sdkName = "gameanalytics";

// Elapsed time is accumulated plus, while running, the span since startedAt. When the timer is
// paused startedAt is stale and must not be used.
struct Timer {
    double startedAt = 0.0;
    double accumulated = 0.0;
    bool running = false;
};

struct GAState {
    std::mutex mutex;
    GameAnalyticsSettings settings;
    bool initialized = false;
    bool ready = false;
    std::map<std::string, std::string> remote;
    std::map<std::string, Timer> timers;
};

GAState& state() {
    static GAState s;
    return s;
}

const engine::StaticReset gaReset("sdk.GameAnalytics", [] { GameAnalytics::resetToLaunchDefaults(); });

// The array must list the names in the order of the enum's values, starting from 0. A value past
// the end gives "Undefined", and so does a negative one, which the cast turns into a huge index.
template <typename E, std::size_t N> const char* nameOf(E value, const char* const (&names)[N]) {
    auto i = static_cast<std::size_t>(value);
    return i < N ? names[i] : "Undefined";
}

// Strings are taken as they are, because dump() would put quotes around them. Other values become
// their JSON text: 3 gives "3" and true gives "true".
std::string asText(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

// What the service answered: the values, or an error text naming where the answer was wrong.
struct Answer {
    nlohmann::json values = nlohmann::json::object();
    std::string error;
};

// Runs on the worker, so a problem is returned as text for the completion to log. The fallback is
// put in first and replaced only by a valid JSON object; a file that can't be opened keeps it
// without an error, while bad JSON or another JSON type keeps it with one.
Answer readAnswerFile(const std::string& path, const nlohmann::json& fallback) {
    Answer a;
    a.values = fallback;
    std::ifstream in(path, std::ios::binary);
    if (!in) return a; // no local answer: the configured one stands
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off: malformed text yields a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded())
        a.error = path + ": not valid JSON; using the configured remote configuration";
    else if (!doc.is_object())
        a.error = path + ": /: expected an object of remote settings; using the configured remote configuration";
    else
        a.values = std::move(doc);
    return a;
}

// Merges rather than replaces: after {"a": 1}, storing {"b": 2} leaves both keys, and a repeated
// key takes the newer value. The ready flag is set under the same lock, so a caller that sees it
// set can already read the values.
void store(const nlohmann::json& values) {
    std::lock_guard<std::mutex> lock(state().mutex);
    for (auto it = values.begin(); it != values.end(); ++it) state().remote[it.key()] = asText(it.value());
    state().ready = true;
}

// Call without the lock held, since handlers may well read values through the getters, which lock
// it. The record is written first, so it precedes whatever the handlers log.
void announceUpdate(const nlohmann::json& values) {
    AnalyticsLog::append(sdkName, "remoteConfigs", {{"values", values}});
    GameAnalytics::onRemoteConfigsUpdated.invoke();
}

// Seconds from the current World, or 0 when there is none, in which case timers measure nothing.
double realtime() {
    engine::World* w = engine::World::current();
    return w ? w->time().realtimeSinceStartup : 0.0;
}

void record(const std::string& type, nlohmann::json fields) { AnalyticsLog::append(sdkName, type, std::move(fields)); }

} // namespace

const char* toString(GAProgressionStatus v) {
    static const char* const names[] = {"Undefined", "Start", "Complete", "Fail"};
    return nameOf(v, names);
}
const char* toString(GAResourceFlowType v) {
    static const char* const names[] = {"Undefined", "Source", "Sink"};
    return nameOf(v, names);
}
const char* toString(GAAdAction v) {
    static const char* const names[] = {"Undefined", "Clicked", "Show", "FailedShow", "RewardReceived", "Request", "Loaded"};
    return nameOf(v, names);
}
const char* toString(GAAdType v) {
    static const char* const names[] = {"Undefined", "Video", "RewardedVideo", "Playable", "Interstitial", "OfferWall", "Banner"};
    return nameOf(v, names);
}
const char* toString(GAAdError v) {
    static const char* const names[] = {"Undefined",     "Unknown",        "Offline",         "NoFill",
                                        "InternalError", "InvalidRequest", "UnableToPrecache"};
    return nameOf(v, names);
}

// Settings are only stored here. They take effect when initialize() copies them, so a call after
// that does not alter a fetch already started. A remote configuration that isn't an object becomes
// an empty one, because store() goes through it by key.
void GameAnalytics::configure(GameAnalyticsSettings settings) {
    if (!settings.remoteConfig.is_object()) {
        engine::Log::error("GameAnalytics: the remote configuration must be an object of key to text; ignoring it");
        settings.remoteConfig = nlohmann::json::object();
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    state().settings = std::move(settings);
}

void GameAnalytics::initialize() {
    GameAnalyticsSettings settings;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Test and set happen under one lock, so of two threads calling at once only one goes on
        // to start the fetch.
        if (state().initialized) {
            engine::Log::warning("GameAnalytics: initialize called again; ignored");
            return;
        }
        state().initialized = true;
        settings = state().settings;
    }
    record("init", nlohmann::json::object());
    // Shared by both closures: the worker fills it in and the completion reads it. Dispatch joins
    // the worker before it runs the completion, so no lock is needed.
    auto answer = std::make_shared<Answer>();
    Dispatch::background(
        [answer, settings] {
            *answer = settings.remoteConfigFile.empty() ? Answer{settings.remoteConfig, {}}
                                                        : readAnswerFile(settings.remoteConfigFile, settings.remoteConfig);
        },
        settings.remoteConfigDelaySeconds,
        [answer] {
            if (!answer->error.empty()) engine::Log::error(answer->error);
            // Stored before the announcement, so handlers that ask for a value get the new one.
            store(answer->values);
            announceUpdate(answer->values);
        });
}

bool GameAnalytics::isInitialized() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().initialized;
}

// Not the same as isInitialized(), which is true as soon as initialize() has begun; this turns
// true once values have been stored, whether by the fetch or by a push.
bool GameAnalytics::isRemoteConfigsReady() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().ready;
}

// The default is returned for an unknown key and also for any key before the first values arrive,
// so callers that need the real setting should check isRemoteConfigsReady() first.
std::string GameAnalytics::getRemoteConfigsValueAsString(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().remote.find(key);
    return it == state().remote.end() ? defaultValue : it->second;
}

// Values are readable as soon as this returns, whichever thread calls it. The handlers run inside
// this call on the main thread; from another thread they run in a later frame.
void GameAnalytics::pushRemoteConfigs(const nlohmann::json& values) {
    if (!values.is_object()) {
        engine::Log::error("GameAnalytics: a remote configuration update must be an object; ignoring it");
        return;
    }
    store(values);
    Dispatch::toMainThread([values] { announceUpdate(values); });
}

void GameAnalytics::newDesignEvent(const std::string& eventId) {
    // AnalyticsLog recognises design events by this type and reads the name from "eventId"; with
    // other keys its design counts and name list would miss them.
    record("design", {{"eventId", eventId}});
    // The log takes calls from any thread, while the trace is emitted on the main thread. The id
    // is captured by value because the closure may outlive the caller's string.
    Dispatch::toMainThread([eventId] { engine::Trace::emit("design", {{"name", eventId}}); });
}

void GameAnalytics::newDesignEvent(const std::string& eventId, float value) {
    record("design", {{"eventId", eventId}, {"value", value}});
    Dispatch::toMainThread([eventId, value] { engine::Trace::emit("design", {{"name", eventId}, {"value", value}}); });
}

void GameAnalytics::newProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                        const std::string& progression02, const std::string& progression03, int score) {
    record("progression", {{"status", toString(status)},
                           {"progression01", progression01},
                           {"progression02", progression02},
                           {"progression03", progression03},
                           {"score", score}});
}

void GameAnalytics::newResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                     const std::string& itemType, const std::string& itemId) {
    record("resource", {{"flowType", toString(flowType)},
                        {"currency", currency},
                        {"amount", amount},
                        {"itemType", itemType},
                        {"itemId", itemId}});
}

void GameAnalytics::newAdEvent(GAAdAction action, GAAdType type, const std::string& sdkNameOfAd,
                               const std::string& placement) {
    record("ad", {{"adAction", toString(action)}, {"adType", toString(type)}, {"adSdkName", sdkNameOfAd},
                  {"adPlacement", placement}});
}

// Differs from the other overload in adding "noAdReason". Records made without a reason lack that
// key altogether, so readers must allow for its absence.
void GameAnalytics::newAdEvent(GAAdAction action, GAAdType type, const std::string& sdkNameOfAd,
                               const std::string& placement, GAAdError noAdReason) {
    record("ad", {{"adAction", toString(action)}, {"adType", toString(type)}, {"adSdkName", sdkNameOfAd},
                  {"adPlacement", placement}, {"noAdReason", toString(noAdReason)}});
}

void GameAnalytics::newBusinessEventGooglePlay(const std::string& currency, int amount, const std::string& itemType,
                                               const std::string& itemId, const std::string& cartType,
                                               const std::string& receipt, const std::string& signature) {
    record("business", {{"store", "google_play"}, {"currency", currency}, {"amount", amount}, {"itemType", itemType},
                        {"itemId", itemId}, {"cartType", cartType}, {"receipt", receipt}, {"signature", signature}});
}

// Starting a key that already exists begins again from zero and discards the time gathered so far.
void GameAnalytics::startTimer(const std::string& key) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().timers[key] = Timer{realtime(), 0.0, true};
}

// An unknown or already paused key is ignored; without the running check, a second pause would add
// the same span again.
void GameAnalytics::pauseTimer(const std::string& key) {
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().timers.find(key);
    if (it == state().timers.end() || !it->second.running) return;
    it->second.accumulated += realtime() - it->second.startedAt;
    it->second.running = false;
}

// Only a paused timer is restarted. Moving startedAt on a running one would lose the time since it
// was last started.
void GameAnalytics::resumeTimer(const std::string& key) {
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().timers.find(key);
    if (it == state().timers.end() || it->second.running) return;
    it->second.startedAt = realtime();
    it->second.running = true;
}

int64_t GameAnalytics::stopTimer(const std::string& key) {
    double seconds = 0.0;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        auto it = state().timers.find(key);
        if (it == state().timers.end()) return 0;
        seconds = it->second.accumulated + (it->second.running ? realtime() - it->second.startedAt : 0.0);
        state().timers.erase(it);
    }
    // Adding 0.5 before the cast rounds to the nearest millisecond, where the cast alone would cut
    // the fraction off.
    auto millis = static_cast<int64_t>(seconds * 1000.0 + 0.5);
    record("timer", {{"key", key}, {"milliseconds", millis}});
    return millis;
}

// Removes the update handlers as well as the state, so listeners must subscribe again. An answer
// still on its way is held by Dispatch, whose own reset drops it.
void GameAnalytics::resetToLaunchDefaults() {
    onRemoteConfigsUpdated.clear();
    std::lock_guard<std::mutex> lock(state().mutex);
    state().settings = GameAnalyticsSettings{};
    state().initialized = false;
    state().ready = false;
    state().remote.clear();
    state().timers.clear();
}

} // namespace sdk
