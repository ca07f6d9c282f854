#pragma once
// Keeps preferences for the life of the object only: the default store, and the one tests
// use when persistence is beside the point.
#include "engine/storage/Prefs.hpp"

#include <utility>

namespace engine {

class MemoryPrefsBackend final : public PrefsBackend {
public:
    MemoryPrefsBackend() = default;
    explicit MemoryPrefsBackend(PrefsMap initial) : stored_(std::move(initial)) {}

    PrefsMap load() override { return stored_; }
    bool store(const PrefsMap& values) override {
        stored_ = values;
        return true;
    }

    const PrefsMap& stored() const { return stored_; }

private:
    PrefsMap stored_;
};

} // namespace engine
