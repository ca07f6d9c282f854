#pragma once
// The language the player reads: one table of translations at a time, keyed by the English text (and a
// context where the same English means two things). English is the table with no entries; a text missing
// from the table reads in English, so a raw key never reaches the screen.
//
// Texts are kept in English everywhere (content, code, saved state, design events) and translated only where
// they are shown: a Text component looks its text up each time it lays out, so a change of language reaches
// every label on screen at once. Code that builds a shown text marks its English literal with playerText(),
// which tools/lang/extract.py collects into the translators' template.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.hpp"

namespace engine {

// Marks an English literal the player will see; returns it unchanged (the lookup happens where it is shown).
constexpr const char* playerText(const char* english) { return english; }
// The same with a context, for an English text that means two things; give both to Translation::lookup.
struct ContextText {
    const char* context;
    const char* english;
};
constexpr ContextText playerText(const char* context, const char* english) { return {context, english}; }

// One language's entries: catalogKey(context, english) -> translation.
using Catalog = std::unordered_map<std::string, std::string>;
// gettext's own joining of a context and a msgid.
std::string catalogKey(std::string_view context, std::string_view english);

class Translation {
public:
    // The language code in use ("en" when no table is installed).
    static const std::string& language();
    // Replaces the table in use and raises changed() with the new code.
    static void install(std::string code, Catalog entries);
    // Back to English (no table).
    static void useEnglish();
    // The translation of an English text, or the text itself when the table has none.
    static const std::string& lookup(const std::string& english);
    static const std::string& lookup(const std::string& context, const std::string& english);
    // Counts the installs, so a cached translation can tell that it is stale.
    static unsigned generation();
    // Raised after each install with the new language code. A process-wide reset (Statics) drops the
    // listeners with the table, as a relaunch does.
    static Event<const std::string&>& changed();
};

// Fills {0}, {1}, ... with the arguments; a placeholder with no argument stays as written.
std::string formatText(const std::string& pattern, const std::vector<std::string>& args);

} // namespace engine
