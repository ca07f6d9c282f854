// The mirror world drawn offscreen at phone size (844 x 390) while the Vitrak's detection effect warns and
// while its fail cinematic plays, with the frames written to PNG: the warning must turn the view towards
// a dark blood red, and the cinematic must be a black screen with the creature's red in it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Statics.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/gles/EglOffscreenContext.hpp"
#include "engine/render/gles/GlesRenderBackend.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/MemoryPrefsBackend.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/mirror/EnemySpawnEffects.hpp"

using namespace engine;

namespace {

constexpr int Width = 844;
constexpr int Height = 390;

struct Tally {
    float luminance = 0;    // mean of (r + g + b) / 3
    float redOverBlue = 0;  // mean of r - b
    float redShare = 0;     // share of pixels clearly red: r > 0.25 and r > 2 g and r > 2 b
};

Tally tally(const Picture& image) {
    Tally t;
    int n = 0;
    for (int y = 0; y < Height; y += 3)
        for (int x = 0; x < Width; x += 3) {
            Color c = image.pixel(x, y);
            t.luminance += (c.r + c.g + c.b) / 3;
            t.redOverBlue += c.r - c.b;
            t.redShare += c.r > 0.25f && c.r > 2 * c.g && c.r > 2 * c.b;
            ++n;
        }
    t.luminance /= static_cast<float>(n);
    t.redOverBlue /= static_cast<float>(n);
    t.redShare /= static_cast<float>(n);
    return t;
}

class DangerShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context = EglOffscreenContext::create(Width, Height, &error);
        ASSERT_TRUE(context) << "no offscreen GL ES 3 context: " << error;
        auto backend = GlesRenderBackend::create(&error);
        ASSERT_TRUE(backend) << error;
        backend->setDefaultFramebuffer(context->framebuffer());
        Prefs::setBackend(std::make_unique<MemoryPrefsBackend>());
        setUpGame();
        world = std::make_unique<World>();
        world->setScreenSize(Width, Height);
        render = &world->system<RenderSystem>();
        render->setBackend(std::move(backend));
        SceneManager::loadScene(3);
        world->stepFrames(2);
        ASSERT_TRUE(GameManager::Instance) << "the mirror world has its controller";
        manager = GameManager::Instance.get();
    }

    void TearDown() override {
        world.reset();
        Statics::resetAll();
    }

    void seconds(float s) { world->stepSeconds(s, 1.0f / 60); }

    Picture shoot(const std::string& name) {
        world->step(1.0f / 60);
        Picture image;
        EXPECT_TRUE(render->backend().readPixels(image));
        std::string error;
        EXPECT_TRUE(writePng(image, std::string(VITRAK_RENDER_OUTPUT_DIR) + "/" + name + ".png", &error)) << error;
        return image;
    }

    std::unique_ptr<EglOffscreenContext> context;
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    GameManager* manager = nullptr;
};

TEST_F(DangerShotsTest, TheDetectionEffectTurnsTheViewDarkRed) {
    Tally calm = tally(shoot("mirror-calm"));
    auto* effects = manager->playerCam->getComponent<EnemySpawnEffects>();
    ASSERT_NE(effects, nullptr);
    effects->setEnabled(true); // as the pursuer does in the last seconds of a countdown
    seconds(0.8f);
    Tally warned = tally(shoot("mirror-detection"));
    EXPECT_TRUE(manager->playerCam->getComponent<ColorEffect>()->active());
    EXPECT_GT(warned.redOverBlue, calm.redOverBlue + 0.02f) << "the cold mirror world turns warm and red";
    EXPECT_LT(warned.luminance, calm.luminance * 1.1f) << "and no brighter";
}

TEST_F(DangerShotsTest, TheFailCinematicIsDarknessThenTheCreaturesRed) {
    // As the pursuer's catch does.
    ASSERT_TRUE(manager->PursuerCaught());
    manager->FailEndCinematic->setActive(true);
    manager->SetInterfaceShown(false);
    seconds(0.3f);
    Tally dark = tally(shoot("fail-dark"));
    EXPECT_LT(dark.luminance, 0.02f) << "the room goes dark first";
    seconds(0.8f);
    Tally creep = tally(shoot("fail-creep"));
    EXPECT_GT(creep.redShare, 0.0f) << "a glow and two eyes far off in the dark";
    EXPECT_LT(creep.luminance, 0.1f);
    seconds(0.9f);
    Tally lunge = tally(shoot("fail-cinematic"));
    EXPECT_LT(lunge.luminance, 0.25f) << "still mostly dark";
    EXPECT_GT(lunge.redShare, 0.01f) << "with the red of the glow and the eyes";
}

} // namespace
