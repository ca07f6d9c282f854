/*
 * Starts the social SDK from the first instance to wake and reports activations through it. Both
 * routes end in ActivateApp: directly when the SDK is already initialised, otherwise through
 * InitCallback once initialisation completes. The static running reference decides which copy
 * acts.
 */
#include "game/services/FBInitializer.hpp"

#include "engine/core/Statics.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"
#include "game/services/SdkSettings.hpp"
#include "sdk/analytics/GameAnalytics.hpp"
#include "sdk/social/Social.hpp"

namespace {
const engine::StaticReset fbInitializerReset("game.FBInitializer", [] { FBInitializer::resetToLaunchDefaults(); });
} // namespace

void FBInitializer::resetToLaunchDefaults() { running = nullptr; }

void FBInitializer::reflect(engine::TypeBuilder<FBInitializer>& t) { t.base<engine::Component>(); }

void FBInitializer::awake() {
    if (running) return;
    running = this;
    // Settings are handed over before init is called.
    sdk::Social::configure(socialSettings());
    if (sdk::Social::isInitialized())
        ActivateApp();
    else
        sdk::Social::init(&FBInitializer::InitCallback);
    world().dontDestroyOnLoad(&gameObject());
}

void FBInitializer::onApplicationPause(bool paused) {
    // Going to the background is ignored, and so is any copy other than the running one, which
    // would report the same return twice.
    if (paused || running.get() != this) return;
    if (sdk::Social::isInitialized()) {
        ActivateApp();
    } else if (once) {
        // With the SDK still uninitialised, the first return just sets once, leaving the request
        // from awake to finish; the second return calls init again.
        sdk::Social::init(&FBInitializer::InitCallback);
    } else {
        once = true;
    }
}

void FBInitializer::InitCallback() {
    sdk::GameAnalytics::newDesignEvent("Facebook:Initialized");
    ActivateApp();
}

void FBInitializer::ActivateApp() {
    sdk::GameAnalytics::newDesignEvent("Facebook:ActivateApp");
    sdk::Social::activateApp();
}

void FBInitializer::Log(const std::string& log, bool isGALog) {
    if (isGALog) sdk::GameAnalytics::newDesignEvent(log);
}
