/*
 * Holds the process-wide platform state behind static methods and passes address and vibration
 * requests on to whatever handlers have been installed. A request that passes its check is
 * recorded first and handed on second, so it can be read back even when no handler is there.
 * Quitting just raises a flag for the main loop to poll. A reset replaces the whole state but
 * carries the two handlers over.
 */
#include "engine/platform/Application.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"

namespace engine {

namespace {
struct AppState {
    std::string identifier = "com.vitrak.horror";
    std::string dataPath = "data";
    bool quitRequested = false;
    std::function<void(const std::string&)> openHandler;
    std::string lastURL;
    std::function<void(const std::vector<int>&)> vibrateHandler;
    std::vector<std::vector<int>> vibrations;
    std::size_t vibrationsAsked = 0;
};
// A function-local static is built on first use, so static initialisers elsewhere can call in
// whatever order they run.
AppState& state() {
    static AppState s;
    return s;
}
const StaticReset appReset("engine.Application", [] { Application::resetToLaunchDefaults(); });
} // namespace

const std::string& Application::identifier() { return state().identifier; }
void Application::setIdentifier(std::string id) { state().identifier = std::move(id); }
const std::string& Application::persistentDataPath() { return state().dataPath; }
void Application::setPersistentDataPath(std::string path) { state().dataPath = std::move(path); }

void Application::quit() {
    Log::info("Application quit requested");
    state().quitRequested = true;
}
bool Application::isQuitRequested() { return state().quitRequested; }

bool Application::isOpenableURL(const std::string& url) {
    static const char* const schemes[] = {"http://", "https://", "market://", "itms-apps://"};
    for (const char* scheme : schemes) {
        std::string s(scheme);
        if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) {
            // Control characters and spaces have no place in an address handed to another program.
            for (unsigned char c : url)
                if (c < 0x21 || c == 0x7F) return false;
            return true;
        }
    }
    return false;
}

bool Application::openURL(const std::string& url) {
    if (!isOpenableURL(url)) {
        Log::warningf("openURL refused \"", url, "\": only http, https and store addresses are opened");
        return false;
    }
    // Set after the check, so a refused address leaves the previous one in place.
    state().lastURL = url;
    if (state().openHandler)
        state().openHandler(url);
    else
        Log::infof("openURL ", url);
    return true;
}

void Application::setOpenURLHandler(std::function<void(const std::string&)> handler) {
    state().openHandler = std::move(handler);
}

const std::string& Application::lastOpenedURL() { return state().lastURL; }

void Application::vibrate(const std::vector<int>& patternMs) {
    if (patternMs.empty()) return;
    std::vector<std::vector<int>>& kept = state().vibrations;
    // At 64 kept patterns the oldest goes before the new one is added: after 65 calls the list
    // holds 64 and vibrationsAsked() gives 65. An empty pattern has already returned and counts
    // nowhere.
    if (kept.size() == MaxRecordedVibrations) kept.erase(kept.begin());
    kept.push_back(patternMs);
    ++state().vibrationsAsked;
    if (state().vibrateHandler) state().vibrateHandler(patternMs);
}

void Application::setVibrateHandler(std::function<void(const std::vector<int>&)> handler) {
    state().vibrateHandler = std::move(handler);
}

const std::vector<std::vector<int>>& Application::vibrations() { return state().vibrations; }
std::size_t Application::vibrationsAsked() { return state().vibrationsAsked; }

void Application::resetToLaunchDefaults() {
    // Moved out first, because assigning a fresh AppState overwrites the handlers along with
    // everything else.
    auto handler = std::move(state().openHandler);
    auto vibrator = std::move(state().vibrateHandler);
    state() = AppState{};
    // The front end's handlers are part of the platform, not of the game's state.
    state().openHandler = std::move(handler);
    state().vibrateHandler = std::move(vibrator);
}

} // namespace engine
