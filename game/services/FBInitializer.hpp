#pragma once
// Initialises the social SDK and reports an app activation at start and on every return to the
// foreground. Its object survives scene loads. One per process: a later load of the first scene brings
// another copy, which stays idle and goes with that scene.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class FBInitializer : public engine::Component {
public:
    // Set by the first return to the foreground that finds the SDK not yet initialised.
    bool once = false;

    static void resetToLaunchDefaults();

    void awake() override;
    void onApplicationPause(bool paused) override;

    static void reflect(engine::TypeBuilder<FBInitializer>& t);

private:
    // The initialiser of this process; null until the first one wakes.
    static inline engine::Ref<FBInitializer> running;

    static void InitCallback();
    static void ActivateApp();
    void Log(const std::string& log, bool isGALog);
};
