#pragma once
// What every game test starts from: launch defaults for all process-wide state, preferences in memory,
// an empty settings file and a scratch data folder (the analytics log lands there), and a fresh World.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Statics.hpp"
#include "engine/platform/Application.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/MemoryPrefsBackend.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/flow/GameSettings.hpp"
#include "sdk/analytics/AnalyticsLog.hpp"
#include "TempDir.hpp"

class GameTest : public ::testing::Test {
protected:
    GameTest() { relaunch(); }
    // As at a fresh start of the application (the World stays).
    void relaunch() {
        engine::Statics::resetAll();
        engine::Prefs::setBackend(std::make_unique<engine::MemoryPrefsBackend>());
        engine::Application::setPersistentDataPath(data.path());
        GameSettings::setFilePath(data.write("settings.json", "{}"));
    }
    ~GameTest() override { engine::Statics::resetAll(); }

    static std::vector<std::string> designEvents() { return sdk::AnalyticsLog::designEvents(); }

    void frames(int n) { world.stepFrames(n, 1.0f / 60); }
    void seconds(float s) { world.stepSeconds(s, 1.0f / 60); }

    TempDir data;
    engine::World world;
};
