#pragma once
// The languages the game speaks (content/lang/languages.json), which of them the device asks for, and putting
// one in use: its table content/lang/<code>.po read into Translation (engine/data/Translation.hpp).
//
// The front end tells the device's preferred locales once at start (navigator.languages on the web, LC_ALL /
// LC_MESSAGES / LANG on the desktop); headless runs tell none, so they read English unless a scenario says
// otherwise. Hearing a change of language: Translation::changed() gives the new code after each use().
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LanguageInfo {
    std::string code; // "es", "pt_BR"; "en" for English, which has no table
    std::string name; // in itself: "Español"
};

class Languages {
public:
    // Every language whose table is there, English first, in the order the settings step through them.
    static const std::vector<LanguageInfo>& all();
    static const LanguageInfo* find(std::string_view code);

    // The language a locale asks for, or "" when the game has none of it: "pt-BR" and "pt_BR.UTF-8" give
    // "pt_BR", "de-AT" gives "de", "pt" the one Portuguese there is; "C" and "POSIX" ask for none.
    static std::string forLocale(std::string_view locale);

    // The device's locales, most preferred first. Kept across launches: they are the device's, not the game's.
    static void setDeviceLocales(std::vector<std::string> locales);
    static const std::vector<std::string>& deviceLocales();
    // The first language the device's locales ask for; English when none.
    static std::string deviceLanguage();
    // The locales the desktop's environment names: the first set of LC_ALL, LC_MESSAGES, LANG.
    static std::vector<std::string> environmentLocales();

    // Puts a language in use. An unknown code, or a table that cannot be read, logs an error and puts English
    // in use (nothing of a bad table is kept); returns whether the language asked for is the one in use.
    static bool use(const std::string& code);
};

} // namespace engine
