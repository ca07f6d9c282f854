#pragma once
// The static facade over the game-analytics SDK. Every part of the game sends its events through
// LogDesignEvent; the component, placed in the first scene, initialises the SDK and applies the remote
// configuration (the pursuer's spawn time) once per process.
#include <string>

#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/services/InAppItemName.hpp"
#include "sdk/analytics/GameAnalytics.hpp"

using OnGAConfigsLoaded = engine::Delegate<>;

class GAHandler : public engine::Component {
public:
    // Raised once, after the remote configuration has been applied.
    static inline engine::Event<> OnGAConfigsLoaded_Event;
    // Set by the first remote-configuration update; later ones are ignored.
    static inline bool once = false;

    void awake() override;

    static void LogDesignEvent(const std::string& eventName);
    static void LogProgressionEvent(sdk::GAProgressionStatus status, const std::string& world, const std::string& point,
                                    const std::string& phase, int prize);
    static void LogResourceEvent(sdk::GAResourceFlowType flowType, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);
    static void LogAdEvent(sdk::GAAdAction AdAction, sdk::GAAdType AdType, const std::string& placement);
    static void LogAdEvent(sdk::GAAdAction AdAction, sdk::GAAdType AdType, const std::string& placement,
                           sdk::GAAdError noAdReady);
    static void LogBusinessEvent(const std::string& inAppType, int amount, InAppItemName itemType,
                                 const std::string& itemId, const std::string& receipt, const std::string& signature);
    static void Log(const std::string& log);

    // The SDK's remote-configuration notification.
    static void MyOnRemoteConfigsUpdateFunction();

    static void reflect(engine::TypeBuilder<GAHandler>& t);
    static void resetToLaunchDefaults();
};
