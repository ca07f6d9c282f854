/*
 * Holds the single table of translations in use and answers lookups from it, falling back to the
 * English text passed in. Installing a table replaces the old one whole, advances the generation
 * and then tells the listeners.
 */
#include "engine/data/Translation.hpp"

#include "engine/core/Statics.hpp"

namespace engine {

namespace {
struct State {
    std::string language = "en";
    Catalog entries;
    unsigned generation = 0;
    Event<const std::string&> changed;
};

State& state() {
    static State s;
    return s;
}

// A launch reads English until the front end puts the device's or the saved language in use, and has no
// listeners until its objects and services add themselves again (a killed World's never removed theirs).
const StaticReset translationReset("engine.Translation", [] {
    State& s = state();
    s.changed.clear();
    // Listeners are dropped either way, but the generation moves only if the table or language
    // really changes.
    if (s.language == "en" && s.entries.empty()) return;
    s.language = "en";
    s.entries.clear();
    ++s.generation;
});
} // namespace

std::string catalogKey(std::string_view context, std::string_view english) {
    std::string key;
    if (!context.empty()) {
        key.reserve(context.size() + 1 + english.size());
        key.append(context);
        // The separator keeps pairs apart that would otherwise join alike, such as "ab" with "c"
        // and "a" with "bc".
        key.push_back('\x04');
    }
    key.append(english);
    return key;
}

const std::string& Translation::language() { return state().language; }

void Translation::install(std::string code, Catalog entries) {
    State& s = state();
    s.language = std::move(code);
    s.entries = std::move(entries);
    ++s.generation;
    // Raised last, so a listener that looks texts up already gets the new table.
    s.changed.invoke(s.language);
}

void Translation::useEnglish() { install("en", {}); }

// The result refers either to the argument itself or into the table, so it must not outlive the
// argument or the next install.
const std::string& Translation::lookup(const std::string& english) {
    const Catalog& entries = state().entries;
    if (entries.empty()) return english;
    auto it = entries.find(english);
    return it == entries.end() ? english : it->second;
}

const std::string& Translation::lookup(const std::string& context, const std::string& english) {
    if (context.empty()) return lookup(english);
    const Catalog& entries = state().entries;
    if (entries.empty()) return english;
    auto it = entries.find(catalogKey(context, english));
    return it == entries.end() ? english : it->second;
}

unsigned Translation::generation() { return state().generation; }

Event<const std::string&>& Translation::changed() { return state().changed; }

std::string formatText(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            std::size_t close = pattern.find('}', i + 1);
            // Accepts one or two characters between the braces: "{12}" has close - i equal to 3,
            // while "{}" and "{123}" are copied as written.
            if (close != std::string::npos && close > i + 1 && close - i <= 3) {
                bool digits = true;
                std::size_t index = 0;
                for (std::size_t j = i + 1; j < close; ++j) {
                    if (pattern[j] < '0' || pattern[j] > '9') digits = false;
                    else index = index * 10 + static_cast<std::size_t>(pattern[j] - '0');
                }
                if (digits && index < args.size()) {
                    out += args[index];
                    // Continues after the brace, so braces inside an argument are not expanded.
                    // "{0} of {1}" with "3" and "10" gives "3 of 10".
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(pattern[i]);
    }
    return out;
}

} // namespace engine
