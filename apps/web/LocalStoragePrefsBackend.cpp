#include "LocalStoragePrefsBackend.hpp"

#include <cstdlib>

#include <emscripten.h>

#include "engine/core/Log.hpp"

namespace {

// The item's text (malloc'd, for the caller to free), or null when there is none or storage is off
// (private browsing, blocked cookies).
EM_JS(char*, vitrakStorageGet, (const char* key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        const size = lengthBytesUTF8(value) + 1;
        const out = _malloc(size);
        stringToUTF8(value, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, vitrakStorageSet, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

} // namespace

namespace web {

engine::PrefsMap LocalStoragePrefsBackend::load() {
    char* text = vitrakStorageGet(key_.c_str());
    if (!text) return {};
    engine::PrefsDecodeResult result = engine::decodePrefs(text);
    std::free(text);
    if (result.status != engine::PrefsDecodeResult::Status::Ok)
        engine::Log::warningf("localStorage \"", key_, "\" ", result.problem);
    return result.values;
}

bool LocalStoragePrefsBackend::store(const engine::PrefsMap& values) {
    if (vitrakStorageSet(key_.c_str(), engine::encodePrefs(values).c_str())) return true;
    engine::Log::error("localStorage \"" + key_ + "\" cannot be written (storage full or blocked)");
    return false;
}

} // namespace web
