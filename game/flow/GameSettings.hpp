#pragma once
// The game's one settings file (content/settings.json): store prefix and identifiers, policy addresses,
// the SDK stand-ins' simulation knobs and the default remote configuration. None of it is secret.
// Values are addressed by JSON pointer ("/store/listingPrefix"); front ends and scenarios may override
// any of them before they are read.
#include <string>

#include <nlohmann/json.hpp>

class GameSettings {
public:
    GameSettings() = delete;

    static constexpr const char* defaultListingPrefix = "https://play.google.com/store/apps/details?id=";

    // The file read; defaults to settings.json in the content folder.
    static std::string filePath();
    static void setFilePath(std::string path);

    // A value of the wrong type is logged with the file and the pointer, and the default is used.
    static std::string string(const std::string& pointer, const std::string& defaultValue);
    static double number(const std::string& pointer, double defaultValue);
    static bool boolean(const std::string& pointer, bool defaultValue);
    // The value at the pointer, null when there is none.
    static nlohmann::json value(const std::string& pointer);

    // Overrides win over the file, for the rest of the run. False (and logged) for a malformed pointer.
    static bool set(const std::string& pointer, nlohmann::json value);
    // "POINTER=VALUE", as given on a command line: VALUE is read as JSON when it is JSON ("3", "true",
    // "{...}") and as a string otherwise.
    static bool setFromText(const std::string& assignment);

    static void resetToLaunchDefaults();

private:
    static const nlohmann::json& document();
};
