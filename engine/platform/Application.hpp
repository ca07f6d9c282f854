#pragma once
// What the game asks of the platform: where to keep its data, its identifier, quitting, opening a web
// page or store listing, vibrating, and pause/resume. Front ends install the handlers; headless runs keep the defaults.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Application {
public:
    static const std::string& identifier();
    static void setIdentifier(std::string id);
    static const std::string& persistentDataPath();
    static void setPersistentDataPath(std::string path);

    // Asks the front end to stop after the current frame.
    static void quit();
    static bool isQuitRequested();

    // Only http, https and the app stores' schemes are opened; anything else is refused and logged.
    // Returns whether the address was handed on.
    static bool openURL(const std::string& url);
    static bool isOpenableURL(const std::string& url);
    static void setOpenURLHandler(std::function<void(const std::string&)> handler);
    static const std::string& lastOpenedURL();

    // Vibration: a pattern of milliseconds, on, off, on, ... (navigator.vibrate's). A front end with a
    // vibrator installs a handler; without one nothing shakes. Either way the patterns asked for are kept,
    // newest last (the latest MaxRecordedVibrations), so tests and scenarios read what a phone would feel.
    static void vibrate(const std::vector<int>& patternMs);
    static void setVibrateHandler(std::function<void(const std::vector<int>&)> handler);
    static const std::vector<std::vector<int>>& vibrations();
    // How many patterns were asked for since launch, the dropped ones included.
    static std::size_t vibrationsAsked();
    static constexpr std::size_t MaxRecordedVibrations = 64;

    static void resetToLaunchDefaults();
};

} // namespace engine
