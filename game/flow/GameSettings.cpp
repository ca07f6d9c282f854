/*
 * Serves settings from a merge of two JSON documents, the file's content and the overrides.
 * Lookups go through document(), which reads the file on first use and again after the path or the
 * content folder changes. set() writes to the overrides alone and rebuilds the merge, so a reread
 * of the file does not lose them. A missing or malformed file counts as an empty object, which
 * leaves callers with the defaults they pass in.
 */
#include "game/flow/GameSettings.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/scene/Content.hpp"

namespace {

struct SettingsState {
    // Empty means settings.json in the content folder; only then does a new content generation
    // cause a reread.
    std::string path;
    bool loaded = false;
    uint64_t contentGeneration = 0; // of the content folder the file was read from
    nlohmann::json file = nlohmann::json::object();
    nlohmann::json overrides = nlohmann::json::object();
    nlohmann::json merged = nlohmann::json::object();
};

// A function-local static is built on first use, so other static initialisers can already call in
// here.
SettingsState& state() {
    static SettingsState s;
    return s;
}

const engine::StaticReset settingsReset("game.GameSettings", [] { GameSettings::resetToLaunchDefaults(); });

// The result is an object in every case; a file whose root is an array, such as [1,2], is treated
// like a missing one.
nlohmann::json readFile(const std::string& path) {
    std::string text;
    if (!engine::Content::readFile(path, text)) {
        engine::Log::warningf(path, ": no settings file, using built-in defaults");
        return nlohmann::json::object();
    }
    try {
        nlohmann::json doc = nlohmann::json::parse(text);
        if (doc.is_object()) return doc;
        engine::Log::errorf(path, ": /: expected an object of settings; using built-in defaults");
    } catch (const nlohmann::json::exception& e) {
        engine::Log::errorf(path, ": ", e.what(), "; using built-in defaults");
    }
    return nlohmann::json::object();
}

// A merge patch joins objects key by key, replaces arrays whole and removes keys set to null. File
// {"a":{"b":1,"c":2}} with override {"a":{"b":5}} gives b 5 and c 2.
void rebuild() {
    SettingsState& s = state();
    s.merged = s.file;
    s.merged.merge_patch(s.overrides);
}

// A JSON pointer, or nothing (logged) when the text is not one.
bool toPointer(const std::string& text, nlohmann::json::json_pointer& out) {
    try {
        out = nlohmann::json::json_pointer(text);
        return true;
    } catch (const nlohmann::json::exception& e) {
        engine::Log::errorf(GameSettings::filePath(), ": \"", text, "\" is not a settings path: ", e.what());
        return false;
    }
}

void wrongType(const std::string& pointer, const char* expected) {
    engine::Log::errorf(GameSettings::filePath(), ": ", pointer, ": expected ", expected, "; using the default");
}

} // namespace

std::string GameSettings::filePath() {
    if (state().path.empty()) return engine::Content::path("settings.json");
    return state().path;
}

void GameSettings::setFilePath(std::string path) {
    state().path = std::move(path);
    state().loaded = false;
}

const nlohmann::json& GameSettings::document() {
    SettingsState& s = state();
    // A new content folder brings its own settings file (overrides stay).
    if (s.path.empty() && s.contentGeneration != engine::Content::generation()) s.loaded = false;
    if (!s.loaded) {
        // Set before reading, so a missing or broken file is logged once and not at every lookup.
        s.loaded = true;
        s.contentGeneration = engine::Content::generation();
        s.file = readFile(filePath());
        rebuild();
    }
    return s.merged;
}

// Returns a copy, which stays valid when a later set() rebuilds the merge. A malformed pointer, an
// absent key and a stored null all come back as null.
nlohmann::json GameSettings::value(const std::string& pointer) {
    nlohmann::json::json_pointer p;
    if (!toPointer(pointer, p)) return nullptr;
    const nlohmann::json& doc = document();
    return doc.contains(p) ? doc.at(p) : nlohmann::json();
}

std::string GameSettings::string(const std::string& pointer, const std::string& defaultValue) {
    nlohmann::json v = value(pointer);
    if (v.is_null()) return defaultValue;
    if (!v.is_string()) {
        wrongType(pointer, "a string");
        return defaultValue;
    }
    return v.get<std::string>();
}

// Integers are accepted too, so 3 reads as 3.0, but the string "3" is a wrong type and yields the
// default.
double GameSettings::number(const std::string& pointer, double defaultValue) {
    nlohmann::json v = value(pointer);
    if (v.is_null()) return defaultValue;
    if (!v.is_number()) {
        wrongType(pointer, "a number");
        return defaultValue;
    }
    return v.get<double>();
}

bool GameSettings::boolean(const std::string& pointer, bool defaultValue) {
    nlohmann::json v = value(pointer);
    if (v.is_null()) return defaultValue;
    if (!v.is_boolean()) {
        wrongType(pointer, "true or false");
        return defaultValue;
    }
    return v.get<bool>();
}

bool GameSettings::set(const std::string& pointer, nlohmann::json newValue) {
    nlohmann::json::json_pointer p;
    // The empty pointer names the whole document and is refused, so one call cannot replace all
    // the overrides.
    if (!toPointer(pointer, p) || p.empty()) return false;
    document();
    try {
        // Missing parents are created on the way. A path through a plain value throws: once /a is
        // overridden with 3, /a/b cannot be set.
        state().overrides[p] = std::move(newValue);
    } catch (const nlohmann::json::exception& e) {
        engine::Log::errorf(filePath(), ": cannot set ", pointer, ": ", e.what());
        return false;
    }
    rebuild();
    return true;
}

bool GameSettings::setFromText(const std::string& assignment) {
    // Splits at the first equals sign, so the value may contain more of them.
    std::size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        engine::Log::errorf("setting \"", assignment, "\": expected POINTER=VALUE, e.g. /social/initDelaySeconds=2");
        return false;
    }
    std::string text = assignment.substr(eq + 1);
    // With exceptions off, bad JSON comes back as discarded: /a=3 stores a number, /a=hello stores
    // the text.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) parsed = text;
    return set(assignment.substr(0, eq), std::move(parsed));
}

void GameSettings::resetToLaunchDefaults() { state() = SettingsState{}; }
