#pragma once
// Preferences in the page's storage (prefs-store.js: IndexedDB, localStorage where that is
// missing or fails), as one item in the shared JSON form (encodePrefs), written through on every change.
// An item that does not read back cleanly is copied aside under "<key>.corrupt-<time>" before anything
// replaces it, as the file backend moves a broken file aside, so a player's data can still be recovered
// by hand.
#include <string>

#include "engine/storage/Prefs.hpp"

namespace web {

class BrowserPrefsBackend final : public engine::PrefsBackend {
public:
    explicit BrowserPrefsBackend(std::string key = "vitrak.prefs") : key_(std::move(key)) {}
    engine::PrefsMap load() override;
    bool store(const engine::PrefsMap& values) override;

private:
    // False when the copy could not be written; the item is then left as it is.
    bool setAside(const std::string& text, const std::string& problem, bool keptSome);
    // "IndexedDB \"vitrak.prefs\"", to start a log line with.
    std::string named() const;

    std::string key_;
};

} // namespace web
