/*
 * Keeps the whole preference map as one encoded text item, reached through small JavaScript
 * bridges to Module.vitrakPrefs. Loading decodes that item and, when it does not decode fully,
 * copies the raw text to a second key before the original is removed or rewritten. Saving encodes
 * the map and writes it over the item, and a refused write comes back as false with an error in
 * the log. Module.vitrakPrefs must exist before the first call, since the bridges use it
 * unchecked.
 */
#include "BrowserPrefsBackend.hpp"

#include <cstdlib>
#include <ctime>

#include <emscripten.h>

#include "engine/core/Log.hpp"

namespace {

// Strings from the page's storage are malloc'd, for the caller to free; null for none.
EM_JS(char*, vitrakPrefsGet, (const char* key), {
    const value = Module.vitrakPrefs.get(UTF8ToString(key));
    if (value === null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

EM_JS(char*, vitrakPrefsStoreName, (), {
    const name = Module.vitrakPrefs.store();
    const size = lengthBytesUTF8(name) + 1;
    const out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
});

EM_JS(int, vitrakPrefsSet, (const char* key, const char* value), {
    return Module.vitrakPrefs.set(UTF8ToString(key), UTF8ToString(value)) ? 1 : 0;
});

EM_JS(int, vitrakPrefsHas, (const char* key), { return Module.vitrakPrefs.has(UTF8ToString(key)) ? 1 : 0; });

EM_JS(void, vitrakPrefsRemove, (const char* key), { Module.vitrakPrefs.remove(UTF8ToString(key)); });

// Takes ownership of a bridge's buffer: the text is copied, then freed. Null gives an empty
// string, and free accepts null, so a caller that must tell a missing item from an empty one has
// to test the pointer first, as load does.
std::string taken(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

} // namespace

namespace web {

std::string BrowserPrefsBackend::named() const {
    return taken(vitrakPrefsStoreName()) + " \"" + key_ + "\"";
}

engine::PrefsMap BrowserPrefsBackend::load() {
    char* stored = vitrakPrefsGet(key_.c_str());
    if (!stored) return {};
    std::string text = taken(stored);
    engine::PrefsDecodeResult result = engine::decodePrefs(text);
    switch (result.status) {
    case engine::PrefsDecodeResult::Status::Ok:
        break;
    case engine::PrefsDecodeResult::Status::Corrupt:
        // The order matters: the item is removed only once its copy is written, so a failed copy
        // leaves the only text in place.
        if (setAside(text, result.problem, false)) vitrakPrefsRemove(key_.c_str());
        break;
    case engine::PrefsDecodeResult::Status::PartlyInvalid:
        // What could be read stays under the key, in a form that reads back cleanly.
        if (setAside(text, result.problem, true)) store(result.values);
        break;
    }
    return result.values;
}

bool BrowserPrefsBackend::setAside(const std::string& text, const std::string& problem, bool keptSome) {
    // Seconds since the epoch name the copy; a second one within the same second of 1700000000
    // gets "vitrak.prefs.corrupt-1700000000-2" instead of overwriting the first.
    std::string base = key_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    for (int n = 2; vitrakPrefsHas(aside.c_str()) && n < 1000; ++n)
        aside = base + "-" + std::to_string(n);
    const char* outcome = keptSome ? "; keeping the readable entries" : "; starting from defaults";
    if (vitrakPrefsSet(aside.c_str(), text.c_str())) {
        engine::Log::warningf(named(), " ", problem, "; copied it to \"", aside, "\"", outcome);
        return true;
    }
    engine::Log::warningf(named(), " ", problem,
                          "; could not copy it aside (storage full or blocked), it will be replaced on the next save",
                          outcome);
    return false;
}

bool BrowserPrefsBackend::store(const engine::PrefsMap& values) {
    if (vitrakPrefsSet(key_.c_str(), engine::encodePrefs(values).c_str())) return true;
    engine::Log::errorf(named(), " cannot be written (storage full or blocked)");
    return false;
}

} // namespace web
