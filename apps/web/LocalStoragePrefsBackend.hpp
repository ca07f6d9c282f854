#pragma once
// Preferences in the browser's localStorage, as one item in the shared JSON form (encodePrefs).
#include <string>

#include "engine/storage/Prefs.hpp"

namespace web {

class LocalStoragePrefsBackend final : public engine::PrefsBackend {
public:
    explicit LocalStoragePrefsBackend(std::string key = "vitrak.prefs") : key_(std::move(key)) {}
    engine::PrefsMap load() override;
    bool store(const engine::PrefsMap& values) override;

private:
    std::string key_;
};

} // namespace web
