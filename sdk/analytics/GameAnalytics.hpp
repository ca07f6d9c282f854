#pragma once
// Stand-in for the game-analytics SDK: design, progression, resource, ad and business events, named
// timers, and a remote configuration fetched after initialisation and announced on the main thread a
// little later, as the real service does. Every event goes to the AnalyticsLog; design events also go to
// the run's trace. Events are recorded whether or not initialise has been called, so a test of any part
// of the game sees what it sent.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.hpp"

namespace sdk {

enum class GAProgressionStatus { Undefined, Start, Complete, Fail };
enum class GAResourceFlowType { Undefined, Source, Sink };
enum class GAAdAction { Undefined, Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Undefined, Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
enum class GAAdError { Undefined, Unknown, Offline, NoFill, InternalError, InvalidRequest, UnableToPrecache };

const char* toString(GAProgressionStatus v);
const char* toString(GAResourceFlowType v);
const char* toString(GAAdAction v);
const char* toString(GAAdType v);
const char* toString(GAAdError v);

struct GameAnalyticsSettings {
    // Unscaled seconds between initialise and the remote configuration's arrival.
    float remoteConfigDelaySeconds = 1.0f;
    // What the service answers: an object of key to text (numbers and booleans are turned into text).
    nlohmann::json remoteConfig = nlohmann::json::object();
    // A local JSON file that, when it exists, answers instead (read on the worker thread).
    std::string remoteConfigFile;
};

class GameAnalytics {
public:
    // Raised on the main thread whenever the remote configuration has been updated.
    static inline engine::Event<> onRemoteConfigsUpdated;

    static void configure(GameAnalyticsSettings settings);
    static void initialize();
    static bool isInitialized();

    static bool isRemoteConfigsReady();
    static std::string getRemoteConfigsValueAsString(const std::string& key, const std::string& defaultValue);
    // A later update pushed by the service: merges the values and raises onRemoteConfigsUpdated.
    static void pushRemoteConfigs(const nlohmann::json& values);

    static void newDesignEvent(const std::string& eventId);
    static void newDesignEvent(const std::string& eventId, float value);
    static void newProgressionEvent(GAProgressionStatus status, const std::string& progression01,
                                    const std::string& progression02, const std::string& progression03, int score);
    static void newResourceEvent(GAResourceFlowType flowType, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);
    static void newAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement);
    static void newAdEvent(GAAdAction action, GAAdType type, const std::string& sdkName, const std::string& placement,
                           GAAdError noAdReason);
    static void newBusinessEventGooglePlay(const std::string& currency, int amount, const std::string& itemType,
                                           const std::string& itemId, const std::string& cartType,
                                           const std::string& receipt, const std::string& signature);

    // Named timers on the game's real-time clock (frame-exact in headless runs).
    static void startTimer(const std::string& key);
    static void pauseTimer(const std::string& key);
    static void resumeTimer(const std::string& key);
    // Milliseconds the timer ran, or 0 for a timer that was never started.
    static int64_t stopTimer(const std::string& key);

    static void resetToLaunchDefaults();
};

} // namespace sdk
