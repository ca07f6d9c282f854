#pragma once
// Initialises the social SDK and reports an app activation at start and on every return to the
// foreground. Its object survives scene loads.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class FBInitializer : public engine::Component {
public:
    // Set by the first return to the foreground that finds the SDK not yet initialised.
    bool once = false;

    void awake() override;
    void onApplicationPause(bool paused) override;

    static void reflect(engine::TypeBuilder<FBInitializer>& t);

private:
    static void InitCallback();
    static void ActivateApp();
    void Log(const std::string& log, bool isGALog);
};
