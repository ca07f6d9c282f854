// A skinned model drawn by the GLES 3 backend offscreen: the two-joint bar of tests/data/content/art/bend.glb
// with its upper joint turned a quarter turn, so its top half lies level, bent on the GPU. The mirror's
// reflection of it is bent the same way.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Statics.hpp"
#include "engine/platform/EngineModules.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PlanarMirror.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/gles/EglOffscreenContext.hpp"
#include "engine/render/gles/GlesRenderBackend.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

constexpr int Width = 320;
constexpr int Height = 240;

std::string outputPath(const std::string& name) { return std::string(VITRAK_RENDER_OUTPUT_DIR) + "/" + name; }

std::string testContent() { return std::string(VITRAK_TEST_DATA_DIR) + "/content"; }

class SkinGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context = EglOffscreenContext::create(Width, Height, &error);
        ASSERT_TRUE(context) << "no offscreen GL ES 3 context: " << error;
        auto backend = GlesRenderBackend::create(&error);
        ASSERT_TRUE(backend) << error;
        backend->setDefaultFramebuffer(context->framebuffer());
        setUpEngineModules();
        registerRenderTypes();
        contentBefore = Content::root();
        Content::setRoot(testContent());
        world = std::make_unique<World>();
        world->setScreenSize(Width, Height);
        render = &world->system<RenderSystem>();
        render->setBackend(std::move(backend));
        GameObject* eye = world->createGameObject("Camera");
        eye->transform().setPosition({0, 1, -4});
        camera = eye->addComponent<Camera>();
        auto* environment = world->createGameObject("Environment")->addComponent<RenderEnvironment>();
        environment->ambientColor = Color(1, 1, 1);
    }
    void TearDown() override {
        world.reset();
        TextureSources::clear();
        Content::setRoot(contentBefore);
        Statics::resetAll();
    }

    GameObject& bar() {
        GameObject* go = world->createGameObject("Creature");
        auto* model = go->addComponent<Model>();
        model->path = "art/bend.glb";
        model->build();
        return *go;
    }

    float brightness(const Picture& image, Vector3 point) {
        Vector3 s = camera->worldToScreenPoint(point);
        Color c = image.average(static_cast<int>(s.x), Height - 1 - static_cast<int>(s.y), 1);
        return c.r + c.g + c.b;
    }

    Picture shoot(const std::string& name) {
        world->step(1.0f / 60);
        Picture image;
        EXPECT_TRUE(render->backend().readPixels(image));
        std::string error;
        EXPECT_TRUE(writePng(image, outputPath(name + ".png"), &error)) << error;
        return image;
    }

    std::unique_ptr<EglOffscreenContext> context;
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    std::string contentBefore;
};

} // namespace

TEST_F(SkinGlTest, ABentBarIsDrawnWhereItsJointsHoldIt) {
    GameObject& creature = bar();
    Picture straight = shoot("skin-straight-bar");
    // Standing: its top is drawn above the pivot, nothing to its left.
    EXPECT_GT(brightness(straight, {0, 1.7f, -0.1f}), 0.5f) << "the straight bar's top";
    EXPECT_LT(brightness(straight, {-0.7f, 1.0f, -0.1f}), 0.1f) << "left of the straight bar";

    Transform* upper = creature.transform().find("Rig/Lower/Upper");
    ASSERT_TRUE(upper);
    upper->setLocalRotation(Quaternion(0, 0, 0.70710678f, 0.70710678f));
    Picture bent = shoot("skin-bent-bar");
    // A quarter turn about z carries the top half round the 1 m pivot to lie level, to the left.
    EXPECT_GT(brightness(bent, {-0.7f, 1.0f, -0.1f}), 0.5f) << "the bent top half, level";
    EXPECT_LT(brightness(bent, {0, 1.7f, -0.1f}), 0.1f) << "where the top stood";
    EXPECT_GT(brightness(bent, {0, 0.4f, -0.1f}), 0.5f) << "the lower half stays";
}

TEST_F(SkinGlTest, AMirrorShowsTheBarBentToo) {
    GameObject& creature = bar();
    creature.transform().setPosition({1.5f, 0, 0});
    GameObject* glass = world->createGameObject("Mirror");
    glass->transform().setPosition({0, 1, 2});
    glass->transform().setLocalScale({8, 8, 1});
    auto* surface = glass->addComponent<MeshRenderer>();
    surface->setMesh("Quad");
    glass->addComponent<PlanarMirror>()->resolutionScale = 1.0f;
    // Seen in the mirror, a point of the bent top half stands as far behind the glass as it is in front:
    // (0.7, 1, -0.1) in the world shows where (0.7, 1, 4.1) would, clear of the bar itself.
    const Vector3 reflected{0.7f, 1.0f, 4.1f};
    Picture straight = shoot("skin-mirror-straight");
    EXPECT_LT(brightness(straight, reflected), 0.1f) << "nothing there while the bar stands";
    creature.transform().find("Rig/Lower/Upper")->setLocalRotation(Quaternion(0, 0, 0.70710678f, 0.70710678f));
    Picture bent = shoot("skin-mirror-bent");
    EXPECT_GT(brightness(bent, reflected), 0.5f) << "the reflection of the bent top";
}
