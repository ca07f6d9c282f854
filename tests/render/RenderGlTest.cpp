// The GLES 3 backend drawing the demo room offscreen, checked by pixel probes at places projected from the
// scene, with the frame written to PNG alongside.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Statics.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/EngineModules.hpp"
#include "engine/render/CameraTarget.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/gles/EglOffscreenContext.hpp"
#include "engine/render/gles/GlesRenderBackend.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "tests/Need.hpp"

using namespace engine;

namespace {

constexpr int Width = 640;
constexpr int Height = 360;

class RenderGlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context = EglOffscreenContext::create(Width, Height, &error);
        ASSERT_TRUE(context) << "no offscreen GL ES 3 context: " << error;
        auto backend = GlesRenderBackend::create(&error);
        ASSERT_TRUE(backend) << error;
        backend->setDefaultFramebuffer(context->framebuffer());
        setUpEngineModules();
        world = std::make_unique<World>();
        world->setScreenSize(Width, Height);
        render = &world->system<RenderSystem>();
        render->setBackend(std::move(backend));
        SceneManager::loadScene("demo/DemoRoom");
        world->stepFrames(2);
        camera = Camera::main();
        ASSERT_NE(camera, nullptr) << "the demo room has a main camera";
        // Grain changes every frame; the probes want a still picture.
        camera->getComponent<FilmGrain>()->setEnabled(false);
        world->step(1.0f / 60);
    }

    void TearDown() override {
        world.reset();
        Statics::resetAll();
    }

    Picture shoot(const std::string& name) {
        world->step(1.0f / 60);
        Picture image;
        EXPECT_TRUE(render->backend().readPixels(image));
        std::string error;
        EXPECT_TRUE(writePng(image, std::string(VITRAK_RENDER_OUTPUT_DIR) + "/" + name + ".png", &error)) << error;
        return image;
    }

    // The picture's pixel (from the top left) where a world point lands.
    static std::pair<int, int> pixelOf(const Camera& cam, Vector3 world) {
        Vector3 s = cam.worldToScreenPoint(world);
        return {static_cast<int>(s.x), Height - 1 - static_cast<int>(s.y)};
    }

    float luminanceAt(const Picture& image, Vector3 point, int radius = 3) {
        auto [x, y] = pixelOf(*camera, point);
        EXPECT_TRUE(x >= 0 && y >= 0 && x < Width && y < Height) << point << " is off screen";
        return image.luminance(x, y, radius);
    }

    std::unique_ptr<EglOffscreenContext> context;
    std::unique_ptr<World> world;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
};

} // namespace

TEST_F(RenderGlTest, TheLitSpotOutshinesTheFoggedFarCorner) {
    Picture image = shoot("demo-room");
    float spot = luminanceAt(image, {1.5f, 0.0f, -0.6f});
    float corner = luminanceAt(image, {-2.9f, 0.15f, 3.9f});
    EXPECT_GT(spot, corner + 0.1f) << "under the ceiling spot " << spot << ", far corner " << corner;
    EXPECT_LT(corner, 0.12f) << "the far corner sinks into the fog";
    EXPECT_GT(render->lastFrame().stats.drawCalls, 5);
    EXPECT_LT(render->lastFrame().stats.drawCalls, 150);
}

TEST_F(RenderGlTest, AViewDrawnAtHalfResolutionFillsTheScreenWithTheSameRoom) {
    world->find("Interface")->setActive(false);
    Picture full = shoot("demo-room-full");
    render->setRenderScale(0.5f);
    Picture half = shoot("demo-room-half");
    // Probes across the picture, from corner to corner: the stretched view lands where the full one does.
    for (Vector3 p : {Vector3{1.5f, 0.0f, -0.6f}, Vector3{-2.9f, 0.15f, 3.9f}, Vector3{0.9f, 1.5f, 3.93f},
                      Vector3{-1.5f, 1.8f, 3.95f}}) {
        float a = luminanceAt(full, p, 4), b = luminanceAt(half, p, 4);
        EXPECT_NEAR(a, b, 0.06f) << "at " << p;
    }
}

TEST_F(RenderGlTest, TheMirrorShowsTheRoomBehindThePlayer) {
    // The reflected path is twice the room long; thin the fog so the far wall comes through.
    need(world->findObjectOfType<RenderEnvironment>()).fogDensity = 0.02f;
    // Only the mirror pass sees the south wall; paint it a colour nothing else in the room has.
    for (MeshRenderer* r : world->findObjectsOfType<MeshRenderer>())
        if (r->name() == "Wall South") {
            r->material.pattern = SurfacePattern::None;
            r->material.color = Color(0, 1, 0);
            r->material.emission = Color(0, 0.8f, 0);
        }
    Picture image = shoot("demo-mirror");
    auto [x, y] = pixelOf(*camera, {0.9f, 1.5f, 3.93f});
    Color seen = image.average(x, y, 4);
    EXPECT_GT(seen.g, seen.r + 0.2f) << "the mirror reflects the green wall behind the camera: " << seen;
    // Beside the mirror the north wall itself stays its own colour.
    auto [wx, wy] = pixelOf(*camera, {-1.5f, 1.8f, 3.95f});
    Color wall = image.average(wx, wy, 4);
    EXPECT_LT(wall.g, wall.r + 0.05f) << wall;
}

TEST_F(RenderGlTest, ASmallThingInFrontOfALargeOneShowsWhicheverIsDrawnFirst) {
    world->find("Interface")->setActive(false);
    // A key-sized box (writing its own depth as it is shaded) before a crate (in the depth pass), in both
    // material orders: the key shows where it is, the crate around it.
    Vector3 eye = camera->transform().position(), ahead = camera->transform().forward();
    auto thing = [&](const char* name, float distance, Vector3 scale, Color color) {
        GameObject* go = world->createGameObject(name);
        go->transform().setPosition(eye + ahead * distance);
        go->transform().setRotation(camera->transform().rotation());
        go->transform().setLocalScale(scale);
        auto* r = go->addComponent<MeshRenderer>();
        r->material.color = color;
        r->material.unlit = true;
        return r;
    };
    MeshRenderer* key = thing("key", 1.0f, {0.1f, 0.1f, 0.1f}, Color(1, 0, 1));
    MeshRenderer* crate = thing("crate", 2.0f, {1.5f, 1.5f, 0.2f}, Color(0, 1, 0));
    bool keyFirst[2] = {false, false};
    for (float shade : {1.0f, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f}) {
        key->material.color = Color(shade, 0, shade); // the materials' sort puts one or the other first
        crate->material.color = Color(0, 1.75f - shade, 0);
        Picture image = shoot("demo-key-before-crate");
        for (const ViewPass& pass : render->lastFrame().passes) {
            auto at = [&](const MeshRenderer* r) {
                return std::find_if(pass.opaque.begin(), pass.opaque.end(), [&](const DrawItem& d) { return d.source == r; });
            };
            if (pass.kind == PassKind::Camera && at(key) != pass.opaque.end()) keyFirst[at(key) < at(crate) ? 1 : 0] = true;
        }
        auto [kx, ky] = pixelOf(*camera, eye + ahead * 1.0f);
        Color k = image.average(kx, ky, 1);
        EXPECT_GT(k.r, 0.6f) << k;
        EXPECT_LT(k.g, 0.2f) << k;
        auto [cx, cy] = pixelOf(*camera, eye + ahead * 2.0f + camera->transform().right() * 0.5f);
        Color c = image.average(cx, cy, 1);
        EXPECT_GT(c.g, 0.6f) << c;
    }
    EXPECT_TRUE(keyFirst[0] && keyFirst[1]) << "both orders were drawn";
}

TEST_F(RenderGlTest, TheColourEffectTurnsTheFrameGrey) {
    // The interface is drawn over the effect, in its own colours: leave it out of this picture.
    world->find("Interface")->setActive(false);
    Picture plain = shoot("demo-plain");
    auto* effect = camera->getComponent<ColorEffect>();
    effect->effect = ColorEffectKind::Greyscale;
    effect->strength = 1;
    effect->enableComponent();
    Picture grey = shoot("demo-greyscale");
    int coloured = 0, samples = 0;
    float plainSpread = 0;
    for (int y = 10; y < Height; y += 23)
        for (int x = 10; x < Width; x += 31) {
            Color c = grey.pixel(x, y), p = plain.pixel(x, y);
            coloured += std::max({std::fabs(c.r - c.g), std::fabs(c.g - c.b), std::fabs(c.r - c.b)}) > 2.5f / 255;
            plainSpread += std::fabs(p.r - p.b);
            ++samples;
        }
    EXPECT_EQ(coloured, 0) << "every sample has r = g = b";
    EXPECT_GT(plainSpread / static_cast<float>(samples), 0.005f) << "the room itself is not grey";

    effect->effect = ColorEffectKind::Negative;
    Picture negative = shoot("demo-negative");
    EXPECT_GT(negative.luminance(Width / 2, Height / 2, 6), 0.6f) << "a dark room turns bright";
}

// A view drawn straight to the screen takes its screen effects as its surfaces are shaded; one drawn smaller
// takes them in the post pass. Both must give the same picture, for each kind of effect, over the whole
// room, its mirror included.
TEST_F(RenderGlTest, ScreenEffectsMatchWhetherShadedInOrAppliedAfter) {
    world->find("Interface")->setActive(false);
    auto* effect = camera->getComponent<ColorEffect>();
    auto* fade = camera->getComponent<ScreenFade>();
    struct Case {
        const char* name;
        ColorEffectKind kind;
        float strength, contrast, brightness, fade;
    };
    const Case cases[] = {{"grey", ColorEffectKind::Greyscale, 1.0f, 0.3f, 0.05f, 0.0f},
                          {"sepia-faded", ColorEffectKind::Sepia, 0.7f, 0.0f, 0.0f, 0.4f},
                          {"negative", ColorEffectKind::Negative, 1.0f, -0.2f, 0.0f, 0.0f},
                          {"fade-only", ColorEffectKind::Greyscale, 0.0f, 0.0f, 0.0f, 0.6f}};
    for (const Case& c : cases) {
        effect->effect = c.kind;
        effect->strength = c.strength;
        effect->contrast = c.contrast;
        effect->brightness = c.brightness;
        effect->tint = Color(1.0f, 0.8f, 0.7f);
        effect->enableComponent();
        fade->amount = c.fade;
        fade->color = Color(0.3f, 0.1f, 0.1f);
        render->setRenderScale(1.0f);
        Picture shaded = shoot(std::string("demo-effect-shaded-") + c.name);
        // Just under full size the view goes through the post pass, sampled all but texel for pixel.
        render->setRenderScale(0.999f);
        Picture after = shoot(std::string("demo-effect-post-") + c.name);
        double difference = 0;
        int samples = 0;
        for (int y = 8; y < Height; y += 16)
            for (int x = 8; x < Width; x += 16) {
                Color a = shaded.average(x, y, 3), b = after.average(x, y, 3);
                difference += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
                samples += 3;
            }
        EXPECT_LT(difference / samples, 0.01) << c.name;
        EXPECT_NEAR(shaded.luminance(Width / 2, Height / 2, 8), after.luminance(Width / 2, Height / 2, 8), 0.02f)
            << c.name;
    }
}

TEST_F(RenderGlTest, TheInterfaceDrawsItsButtonsTextAndJoystick) {
    Picture image = shoot("demo-interface");
    auto probe = [&](const char* name, Vector2 fraction) {
        GameObject* go = world->find(name);
        EXPECT_NE(go, nullptr) << name;
        Rect r = go ? RectTransform::of(*go)->screenRect() : Rect();
        return image.average(static_cast<int>(r.x + r.width * fraction.x),
                             Height - 1 - static_cast<int>(r.y + r.height * fraction.y), 1);
    };
    Color button = probe("Interface/Grey Button", {0.5f, 0.12f});
    Color expected = Color::rgba8(0x7A, 0x24, 0x18);
    EXPECT_NEAR(button.r, expected.r, 0.03f) << button;
    EXPECT_NEAR(button.g, expected.g, 0.03f) << button;
    Color corner = probe("Interface/Grey Button", {0.005f, 0.01f});
    EXPECT_LT(corner.r, expected.r - 0.1f) << "the button's corners are rounded off: " << corner;
    // The label is pale text across the button's middle: some of its pixels are far brighter than the button.
    GameObject* label = world->find("Interface/Grey Button/Grey Button Label");
    ASSERT_NE(label, nullptr);
    Rect lr = RectTransform::of(*label)->screenRect();
    float brightest = 0;
    for (int x = static_cast<int>(lr.x); x < static_cast<int>(lr.x + lr.width); ++x)
        brightest = std::max(brightest, image.pixel(x, Height - 1 - static_cast<int>(lr.y + lr.height * 0.5f)).r);
    EXPECT_GT(brightest, 0.75f) << "the label's glyphs";
    Color handle = probe("Interface/Joystick/Joystick Handle", {0.5f, 0.5f});
    Color ring = probe("Interface/Joystick", {0.5f, 0.93f});
    EXPECT_GT(handle.r, ring.r + 0.1f) << "the handle sits brighter over the stick's base";
}

TEST_F(RenderGlTest, ACameraTextureShowsOnAScreenInTheRoom) {
    world->find("Interface")->setActive(false);
    // A security camera looking at a magenta box far from the room, and a monitor in view showing its feed.
    GameObject* subject = world->createGameObject("Subject");
    subject->transform().setPosition({50, 1, 50});
    auto* box = subject->addComponent<MeshRenderer>();
    box->material.color = Color(1, 0, 1);
    box->material.unlit = true;
    GameObject* feed = world->createGameObject("Feed Camera");
    feed->transform().setPosition({50, 1, 46});
    feed->addComponent<Camera>()->backgroundColor = Color(0, 0, 1);
    auto* target = feed->addComponent<CameraTarget>();
    target->texture = "Feed";
    target->width = 128;
    target->height = 128;
    GameObject* monitor = world->createGameObject("Monitor");
    monitor->transform().setPosition({0, 1.5f, 0.5f});
    auto* screen = monitor->addComponent<MeshRenderer>();
    screen->setMesh("Quad");
    screen->material.texture = "Feed";
    world->step(1.0f / 60); // the feed exists from the first frame it is drawn into
    Picture image = shoot("demo-camera-texture");
    auto [cx, cy] = pixelOf(*camera, {0, 1.5f, 0.5f});
    Color middle = image.average(cx, cy, 2);
    EXPECT_GT(middle.r, 0.5f) << "the box fills the middle of the feed: " << middle;
    EXPECT_GT(middle.b, 0.5f) << middle;
    EXPECT_LT(middle.g, 0.2f) << middle;
    auto [ex, ey] = pixelOf(*camera, {0.45f, 1.95f, 0.5f});
    Color edge = image.average(ex, ey, 1);
    EXPECT_GT(edge.b, edge.r + 0.3f) << "the feed's background shows around the box: " << edge;

    // With nothing in front of it the feed shows its background, frame after frame (an empty view is not
    // redrawn once its texture holds the colour), and takes a new background or subject at once.
    auto feedMiddle = [&](const char* name) { return shoot(name).average(cx, cy, 2); };
    subject->setActive(false);
    for (const char* name : {"demo-feed-empty", "demo-feed-empty-later"}) {
        Color c = feedMiddle(name);
        EXPECT_GT(c.b, 0.5f) << name << ": " << c;
        EXPECT_LT(c.r, 0.2f) << name << ": " << c;
    }
    feed->getComponent<Camera>()->backgroundColor = Color(0, 1, 0);
    Color green = feedMiddle("demo-feed-green");
    EXPECT_GT(green.g, 0.5f) << green;
    EXPECT_LT(green.b, 0.2f) << green;
    subject->setActive(true);
    Color back = feedMiddle("demo-feed-subject-back");
    EXPECT_GT(back.r, 0.5f) << back;
    EXPECT_LT(back.g, 0.2f) << back;
}

TEST_F(RenderGlTest, FadeAndInterfaceQuadsDrawOverTheView) {
    world->find("Interface")->setActive(false);
    ScreenFade& screenFade = need(camera->getComponent<ScreenFade>());
    screenFade.amount = 1;
    screenFade.color = Color(0.2f, 0.1f, 0.4f);
    render->addOverlay([](UiDrawList& ui, int, int) {
        UiQuad button = UiQuad::box(40, 40, 200, 80, Color(0.9f, 0.3f, 0.1f, 1));
        button.cornerRadius = 20;
        ui.quads.push_back(button);
        UiQuad dial = UiQuad::box(400, 100, 120, 120, Color::white());
        dial.shape = UiShape::Ring;
        dial.ringThickness = 10;
        ui.quads.push_back(dial);
    });
    Picture image = shoot("demo-fade-ui");
    Color fade = image.average(Width / 2, 60, 2);
    EXPECT_NEAR(fade.r, 0.2f, 0.02f);
    EXPECT_NEAR(fade.b, 0.4f, 0.02f);
    Color button = image.average(140, Height - 1 - 80, 3);
    EXPECT_NEAR(button.r, 0.9f, 0.02f);
    EXPECT_NEAR(button.g, 0.3f, 0.02f);
    EXPECT_NEAR(image.pixel(42, Height - 1 - 42).r, 0.2f, 0.05f) << "the rounded corner is cut away";
    EXPECT_NEAR(image.average(460, Height - 1 - 160, 2).r, 0.2f, 0.03f) << "the ring's middle is empty";
    EXPECT_GT(image.average(460, Height - 1 - 105, 1).r, 0.8f) << "on the ring";
}
