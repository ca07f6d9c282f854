// Model surfaces drawn by the GLES 3 backend offscreen: a picture times a light map on the second uv, and a
// surface lit by the probe grid's spherical harmonics, both instead of the environment's ambient light and
// both scaled by the environment's baked-light strength, and both kept in a mirror's reflection.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "engine/core/Statics.hpp"
#include "engine/platform/EngineModules.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PlanarMirror.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/gles/EglOffscreenContext.hpp"
#include "engine/render/gles/GlesRenderBackend.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

constexpr int Width = 320;
constexpr int Height = 180;

std::string outputPath(const std::string& name) { return std::string(VITRAK_RENDER_OUTPUT_DIR) + "/" + name; }

// A PNG of w x h, its left half one colour and its right half another, registered as a surface picture.
void registerPicture(const std::string& name, int w, int h, Color left, Color right) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = x < w / 2 ? left : right;
            for (float v : {c.r, c.g, c.b, 1.0f}) p.rgba.push_back(static_cast<uint8_t>(v * 255.0f + 0.5f));
        }
    std::string error, file = outputPath("picture-" + std::to_string(std::hash<std::string>{}(name)) + ".png");
    ASSERT_TRUE(writePng(p, file, &error)) << error;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(in) << file;
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    TextureSources::put(name, std::make_shared<const std::string>(std::move(bytes)));
}

// A 1 x 1 quad facing -Z whose second uv runs left to right and top to bottom, like its first.
MeshPtr quadWithLightMapUv() {
    auto mesh = std::make_shared<Mesh>(*Meshes::quad());
    for (Vertex& v : mesh->vertices) {
        v.uv = {v.position.x + 0.5f, 0.5f - v.position.y};
        v.uv2 = v.uv;
    }
    mesh->changed();
    return mesh;
}

class ModelGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context = EglOffscreenContext::create(Width, Height, &error);
        ASSERT_TRUE(context) << "no offscreen GL ES 3 context: " << error;
        auto backend = GlesRenderBackend::create(&error);
        ASSERT_TRUE(backend) << error;
        backend->setDefaultFramebuffer(context->framebuffer());
        setUpEngineModules();
        contentBefore = Content::root();
        world = std::make_unique<World>();
        world->setScreenSize(Width, Height);
        render = &world->system<RenderSystem>();
        render->setBackend(std::move(backend));
        GameObject* eye = world->createGameObject("Camera");
        eye->transform().setPosition({0, 0, -2});
        camera = eye->addComponent<Camera>();
        // A bright green ambient that neither surface may show: their light comes from elsewhere.
        environment = world->createGameObject("Environment")->addComponent<RenderEnvironment>();
        environment->ambientColor = Color(0, 1, 0);
    }
    void TearDown() override {
        world.reset();
        TextureSources::clear();
        Content::setRoot(contentBefore);
        Statics::resetAll();
    }

    MeshRenderer* quad(const char* name, Vector3 position, const Material& material) {
        GameObject* go = world->createGameObject(name);
        go->transform().setPosition(position);
        auto* r = go->addComponent<MeshRenderer>();
        r->setMesh(quadWithLightMapUv());
        r->material = material;
        return r;
    }

    Color at(const Picture& image, Vector3 point) {
        Vector3 s = camera->worldToScreenPoint(point);
        return image.average(static_cast<int>(s.x), Height - 1 - static_cast<int>(s.y), 2);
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
    RenderEnvironment* environment = nullptr;
    std::string contentBefore;
};

} // namespace

TEST_F(ModelGlTest, ALightMappedQuadIsItsPictureTimesItsBakedLight) {
    registerPicture("test/base", 8, 8, Color(0.8f, 0.4f, 0.2f), Color(0.8f, 0.4f, 0.2f));
    // Darker baked light on the left half than on the right, doubled by the scale.
    registerPicture("test/light", 8, 8, Color(0.25f, 0.25f, 0.25f), Color(0.625f, 0.625f, 0.625f));
    Material m;
    m.color = Color::white();
    m.smoothness = 0;
    m.baseMap = "test/base";
    m.lightMap = "test/light";
    m.lightMapScale = 2.0f;
    quad("panel", {0, 0, 0}, m)->isStatic = true;
    Picture image = shoot("model-light-mapped-quad");
    // On the display curve: picture x light x sqrt(scale).
    const float root2 = 1.41421f;
    Color left = at(image, {-0.3f, 0, 0}), right = at(image, {0.3f, 0, 0});
    EXPECT_NEAR(left.r, 0.8f * 0.25f * root2, 0.03f) << left;
    EXPECT_NEAR(left.g, 0.4f * 0.25f * root2, 0.03f) << left;
    EXPECT_NEAR(right.r, 0.8f * 0.625f * root2, 0.03f) << right;
    EXPECT_NEAR(right.b, 0.2f * 0.625f * root2, 0.03f) << right;
    Color background = at(image, {0, 0.9f, 0});
    EXPECT_LT(background.r + background.g + background.b, 0.05f) << background;
}

// One probe of uniform radiance (0.25, 0, 0.64): a white surface shows (0.5, 0, 0.8) on the display curve.
static void useOneProbeGrid(RenderEnvironment& environment) {
    std::filesystem::path root = std::filesystem::path(VITRAK_RENDER_OUTPUT_DIR) / "probe-content";
    std::filesystem::create_directories(root / "art");
    {
        std::ofstream out(root / "art" / "room_probes.json");
        const double l00 = 3.5449077; // sqrt(4 pi)
        out << R"({"origin": [0, 0, 0], "spacing": [1, 1, 1], "counts": [1, 1, 1], "probes": [[)";
        for (int k = 0; k < 27; ++k) out << (k ? ", " : "") << (k == 0 ? 0.25 * l00 : k == 18 ? 0.64 * l00 : 0.0);
        out << "]]}";
    }
    Content::setRoot(root.string());
    environment.setLightProbes("art/room_probes.json");
}

TEST_F(ModelGlTest, ASurfaceWithoutALightMapTakesTheProbeGridsLight) {
    useOneProbeGrid(*environment);
    Material m;
    m.color = Color::white();
    m.smoothness = 0;
    quad("moving", {0, 0, 0}, m);
    Picture image = shoot("model-probe-lit-quad");
    Color c = at(image, {0, 0, 0});
    EXPECT_NEAR(c.r, 0.5f, 0.03f) << c;
    EXPECT_LT(c.g, 0.03f) << c << ": the ambient colour was not replaced";
    EXPECT_NEAR(c.b, 0.8f, 0.03f) << c;
}

TEST_F(ModelGlTest, TheBakedLightScaleBrightensLightMappedAndProbeLitSurfacesAlike) {
    registerPicture("test/light", 8, 8, Color(0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0.5f));
    useOneProbeGrid(*environment);
    Material mapped;
    mapped.color = Color::white();
    mapped.smoothness = 0;
    mapped.lightMap = "test/light";
    Material probed = mapped;
    probed.lightMap.clear();
    quad("mapped", {-0.6f, 0, 0}, mapped)->isStatic = true;
    quad("probed", {0.6f, 0, 0}, probed);
    camera->transform().setPosition({0, 0, -3});
    // Four times the light is twice the value on the display curve; a quarter of it half.
    struct Case {
        float scale, factor;
    };
    for (Case c : {Case{4.0f, 2.0f}, Case{0.25f, 0.5f}}) {
        environment->bakedLightScale = 1.0f;
        Picture before = shoot("model-baked-scale-1");
        environment->bakedLightScale = c.scale;
        Picture after = shoot("model-baked-scale-" + std::to_string(c.scale));
        Color mappedBefore = at(before, {-0.6f, 0, 0}), mappedAfter = at(after, {-0.6f, 0, 0});
        Color probedBefore = at(before, {0.6f, 0, 0}), probedAfter = at(after, {0.6f, 0, 0});
        ASSERT_GT(mappedBefore.r, 0.2f) << mappedBefore;
        ASSERT_GT(probedBefore.r, 0.2f) << probedBefore;
        EXPECT_NEAR(mappedAfter.r, std::min(1.0f, mappedBefore.r * c.factor), 0.03f) << "scale " << c.scale;
        EXPECT_NEAR(probedAfter.r, std::min(1.0f, probedBefore.r * c.factor), 0.03f) << "scale " << c.scale;
        EXPECT_NEAR(probedAfter.b, std::min(1.0f, probedBefore.b * c.factor), 0.03f) << "scale " << c.scale;
    }
}

TEST_F(ModelGlTest, AMirrorShowsTheBakedLightOfWhatItReflects) {
    // Behind the camera, facing it and the mirror: a white light-mapped panel (red baked light) on the left
    // and a white probe-lit one (the grid's purple) on the right. The green ambient shows only if the
    // reflection loses the bake.
    registerPicture("test/light", 8, 8, Color(0.6f, 0.2f, 0.2f), Color(0.6f, 0.2f, 0.2f));
    useOneProbeGrid(*environment);
    Material mapped;
    mapped.color = Color::white();
    mapped.smoothness = 0;
    mapped.lightMap = "test/light";
    Material probed = mapped;
    probed.lightMap.clear();
    const Quaternion facingMirror = Quaternion::euler(0, 180, 0);
    for (MeshRenderer* r : {quad("mapped", {0.8f, 0, -2.5f}, mapped), quad("probed", {-0.8f, 0, -2.5f}, probed)}) {
        r->transform().setRotation(facingMirror);
        r->transform().setLocalScale({1.5f, 1.5f, 1.5f});
    }
    GameObject* glass = world->createGameObject("Mirror");
    glass->transform().setLocalScale({6, 4, 1});
    glass->addComponent<MeshRenderer>()->setMesh("Quad");
    PlanarMirror* mirror = glass->addComponent<PlanarMirror>();
    mirror->tint = Color::white();
    mirror->resolutionScale = 1.0f;
    Picture image = shoot("model-baked-light-in-mirror");
    // The mirror at z 0 shows what stands at z -2.5 as if at z 2.5.
    Color mappedSeen = at(image, {0.8f, 0, 2.5f}), probedSeen = at(image, {-0.8f, 0, 2.5f});
    EXPECT_NEAR(mappedSeen.r, 0.6f, 0.05f) << mappedSeen;
    EXPECT_NEAR(mappedSeen.g, 0.2f, 0.05f) << mappedSeen;
    EXPECT_NEAR(probedSeen.r, 0.5f, 0.05f) << probedSeen;
    EXPECT_LT(probedSeen.g, 0.05f) << probedSeen;
    EXPECT_NEAR(probedSeen.b, 0.8f, 0.05f) << probedSeen;
}
