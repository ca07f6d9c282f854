#pragma once
// Stand-in for the social SDK: initialisation with a completion callback, the initialised flag, and app
// activations. Initialisation talks to the service on a worker thread and completes on the main thread
// a configurable span later; a simulated outage leaves it pending for ever, as a real one would while
// the device is offline.
#include <functional>

namespace sdk {

struct SocialSettings {
    float initDelaySeconds = 0.25f; // unscaled seconds from init to its completion
    bool initCompletes = true;      // false: the service never answers
};

class Social {
public:
    static void configure(SocialSettings settings);
    static bool isInitialized();
    // The callback runs on the main thread once initialisation has completed.
    static void init(std::function<void()> onInitComplete);
    // Before initialisation this is refused (and logged), as the real SDK does.
    static void activateApp();
    // Initialisations requested since launch.
    static int initRequests();

    static void resetToLaunchDefaults();
};

} // namespace sdk
