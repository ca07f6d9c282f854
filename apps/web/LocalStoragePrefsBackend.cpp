/*
 * Keeps the preference map as one encoded item in window.localStorage and logs its writes on
 * window.vitrakSaves, where a page script can follow them. Loading publishes the raw text there,
 * decodes it, and copies a damaged item to another key before touching the original. The bridges
 * catch what localStorage throws, so blocked storage reads as empty and a failed write returns
 * false instead of stopping the game.
 */
#include "LocalStoragePrefsBackend.hpp"

#include <cstdlib>
#include <ctime>

#include <emscripten.h>

#include "engine/core/Log.hpp"

namespace {

// The item's text (malloc'd, for the caller to free), or null when there is none or storage is off
// (private browsing, blocked cookies).
EM_JS(char*, vitrakStorageGet, (const char* key), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(key));
        if (value === null) return 0;
        // lengthBytesUTF8 leaves out the terminator, hence the extra byte: "é" is 2 bytes and
        // needs a buffer of 3.
        const size = lengthBytesUTF8(value) + 1;
        const out = _malloc(size);
        stringToUTF8(value, out, size);
        return out;
    } catch (e) {
        return 0;
    }
});

// Every write is reported on window.vitrakSaves (see docs/web-store.md): a write is complete once setItem
// has returned.
EM_JS(int, vitrakStorageSet, (const char* key, const char* value), {
    const saves = window.vitrakSaves || (window.vitrakSaves = { started: 0, done: 0, recent: [] });
    const entry = { seq: ++saves.started, key: UTF8ToString(key), text: UTF8ToString(value),
                    startMs: performance.now(), doneMs: null };
    saves.recent.push(entry);
    if (saves.recent.length > 64) saves.recent.shift();
    try {
        // setItem throws when the quota is full or storage is blocked. The entry then stays in the
        // list with a null doneMs, and done keeps the number of the last write that succeeded.
        window.localStorage.setItem(entry.key, entry.text);
        entry.doneMs = performance.now();
        saves.done = entry.seq;
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, vitrakStorageHas, (const char* key), {
    try {
        return window.localStorage.getItem(UTF8ToString(key)) === null ? 0 : 1;
    } catch (e) {
        // Blocked storage counts as "not there", which ends the search for a free name in setAside
        // at once; the write that follows then reports the failure.
        return 0;
    }
});

EM_JS(void, vitrakStorageRemove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

// What the store held when the game started, for the kill bench: window.vitrakSaves.loaded.
EM_JS(void, vitrakStorageReportLoaded, (const char* text), {
    const saves = window.vitrakSaves || (window.vitrakSaves = { started: 0, done: 0, recent: [] });
    saves.loaded = text ? UTF8ToString(text) : null;
});

} // namespace

namespace web {

engine::PrefsMap LocalStoragePrefsBackend::load() {
    char* text = vitrakStorageGet(key_.c_str());
    // Reported before decoding and repair, so the page sees the item exactly as it was found, or
    // null when there was none.
    vitrakStorageReportLoaded(text);
    if (!text) return {};
    engine::PrefsDecodeResult result = engine::decodePrefs(text);
    switch (result.status) {
    case engine::PrefsDecodeResult::Status::Ok:
        break;
    case engine::PrefsDecodeResult::Status::Corrupt:
        // Removal waits for a successful copy. Once the item is gone, the next load finds nothing
        // and does not set the same text aside again.
        if (setAside(text, result.problem, false)) vitrakStorageRemove(key_.c_str());
        break;
    case engine::PrefsDecodeResult::Status::PartlyInvalid:
        // What could be read stays under the key, in a form that reads back cleanly.
        if (setAside(text, result.problem, true)) store(result.values);
        break;
    }
    // The buffer has to outlive the switch, because setAside writes the raw text from it; the
    // early return above has nothing to free.
    std::free(text);
    return result.values;
}

bool LocalStoragePrefsBackend::setAside(const char* text, const std::string& problem, bool keptSome) {
    std::string base = key_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    // Looks for an unused name: if the base and "-2" are both taken, the copy goes to "-3". The
    // bound on n keeps the search finite.
    for (int n = 2; vitrakStorageHas(aside.c_str()) && n < 1000; ++n)
        aside = base + "-" + std::to_string(n);
    const char* outcome = keptSome ? "; keeping the readable entries" : "; starting from defaults";
    // This goes through the same bridge as a normal save, so the copy also takes a sequence number
    // and an entry in window.vitrakSaves.
    if (vitrakStorageSet(aside.c_str(), text)) {
        engine::Log::warningf("localStorage \"", key_, "\" ", problem, "; copied it to \"", aside, "\"", outcome);
        return true;
    }
    engine::Log::warningf("localStorage \"", key_, "\" ", problem,
                          "; could not copy it aside (storage full or blocked), it will be replaced on the next save",
                          outcome);
    return false;
}

bool LocalStoragePrefsBackend::store(const engine::PrefsMap& values) {
    if (vitrakStorageSet(key_.c_str(), engine::encodePrefs(values).c_str())) return true;
    engine::Log::error("localStorage \"" + key_ + "\" cannot be written (storage full or blocked)");
    return false;
}

} // namespace web
