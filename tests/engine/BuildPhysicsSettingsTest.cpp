// The physics block of the content's build settings reaches every World created after boot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/EngineModules.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

class BuildPhysicsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test runs that go on side by side out of each other's
        // folder.
        folder = std::filesystem::path(::testing::TempDir()) / ("vitrak-build-physics-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Content::setRoot(folder.string());
    }
    void TearDown() override {
        Statics::resetAll();
        std::filesystem::remove_all(folder);
    }
    void writeBuild(const std::string& physics) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read. The physics text is pasted in as it stands.
        std::ofstream(folder / "build.json") << R"({"scenes": [{"index": 0, "path": "A"}], "physics": )" << physics << "}";
    }
    std::filesystem::path folder;
};

} // namespace

TEST_F(BuildPhysicsSettingsTest, GravityAndLayerMatrixComeFromTheBuildFile) {
    writeBuild(R"({"gravity": [0, -4, 0], "ignoreLayerCollisions": [[8, 9]]})");
    applyBuildSettings();
    World world;
    auto& physics = world.system<PhysicsWorld>();
    EXPECT_FLOAT_EQ(physics.gravity().y, -4.0f);
    // The file lists the pair as 8, 9 and the query asks for 9, 8: ignoring a pair holds both ways
    // round.
    EXPECT_FALSE(physics.layersCollide(9, 8));
    EXPECT_TRUE(physics.layersCollide(8, 8));
}

TEST_F(BuildPhysicsSettingsTest, ABadValueIsReportedAndTheDefaultsStay) {
    writeBuild(R"({"gravity": "down"})");
    // The capture sees only lines written while it lives, so it comes before the settings are
    // applied.
    LogCapture log;
    applyBuildSettings();
    World world;
    EXPECT_FLOAT_EQ(world.system<PhysicsWorld>().gravity().y, -9.81f);
    // Asserting here ends the test before front() is called on an empty list, which would be
    // undefined.
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().front().text.find("gravity"), std::string::npos) << log.lines().front().text;
}
