// The three paints told apart by eyes that confuse colours. The cans are drawn side by side offscreen, the
// picture is seen as a protanope, a deuteranope and a tritanope would see it (Machado, Oliveira and
// Fernandes 2009, full severity, in linear RGB), and every pair of cans must stay distinct: by hue, or by
// the shape on the label. Hue is what names a colour under any lamp; lightness alone does not (a dark
// yellow in a pool of light is a light one). The same cans with their shapes hidden must fail somewhere:
// the shapes are what carries the paints through.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Mathf.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Statics.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/gles/EglOffscreenContext.hpp"
#include "engine/render/gles/GlesRenderBackend.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/MemoryPrefsBackend.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/GameTypes.hpp"

using namespace engine;

namespace {

constexpr int Width = 844;
constexpr int Height = 390;
const char* const Paints[] = {"RedPaint", "BluePaint", "YellowPaint"};
constexpr float Spacing = 0.18f; // metres between the cans
// Two hues this far apart (degrees in CIELAB's a*b* plane) name different colours ...
constexpr float MinHueApart = 20.0f;
// ... when both have colour at all (chroma); below it a colour reads grey.
constexpr float MinChroma = 8.0f;
// Two shapes differ when the share of their bounding box that they fill does (square 1, circle 0.79,
// triangle 0.5); the picture's edges blur that by a few hundredths.
constexpr float MinFillApart = 0.1f;

using Matrix3 = std::array<std::array<float, 3>, 3>;
struct Vision {
    const char* name;
    Matrix3 m;
};
const Vision Visions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f},
                     {-0.003882f, -0.048116f, 1.051998f}}}},
    {"deuteranopia", {{{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f},
                       {-0.011820f, 0.042940f, 0.968881f}}}},
    {"tritanopia", {{{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f},
                     {0.004733f, 0.691367f, 0.303900f}}}},
};

float toLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

// A pixel as the vision sees it, in linear RGB.
std::array<float, 3> seen(const Picture& p, int x, int y, const Vision& v) {
    Color c = p.pixel(x, y);
    const float rgb[3] = {toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    std::array<float, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(v.m[i][0] * rgb[0] + v.m[i][1] * rgb[1] + v.m[i][2] * rgb[2], 0.0f, 1.0f);
    return out;
}

float luminance(const std::array<float, 3>& c) { return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2]; }

struct Lab {
    float L, a, b;
    float chroma() const { return std::hypot(a, b); }
    float hue() const { return std::atan2(b, a) * Mathf::Rad2Deg; }
};

Lab toLab(const std::array<float, 3>& c) {
    const float X = (0.4124f * c[0] + 0.3576f * c[1] + 0.1805f * c[2]) / 0.95047f;
    const float Y = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
    const float Z = (0.0193f * c[0] + 0.1192f * c[1] + 0.9505f * c[2]) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

float hueApart(const Lab& p, const Lab& q) {
    float d = std::fabs(p.hue() - q.hue());
    return d > 180 ? 360 - d : d;
}

// What one can shows a vision: the colour of its body and the shape on its label.
struct Look {
    Lab body;
    int shapePixels = 0;
    float fill = 0; // shape pixels over their bounding box
};

class PaintShapesTest : public ::testing::Test {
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
        world->system<RenderSystem>().setBackend(std::move(backend));

        // A plain grey room lit white, so what differs between the cans is the cans.
        auto* env = world->createGameObject("Environment")->addComponent<RenderEnvironment>();
        env->ambientColor = {0.35f, 0.35f, 0.35f, 1};
        GameObject* sun = world->createGameObject("Light");
        auto* light = sun->addComponent<Light>();
        light->type = LightType::Directional;
        light->intensity = 0.9f;
        sun->transform().setRotation(Quaternion::euler(40, 160, 0));
        GameObject* rig = world->createGameObject("Camera");
        camera = rig->addComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 0.13f;
        camera->backgroundColor = {0.3f, 0.3f, 0.3f, 1};
        // In front of the labels (they face +z), a little above, looking down at the cans.
        rig->transform().setPositionAndRotation({0, 0.35f, 0.6f}, Quaternion::euler(30, 180, 0));
        for (int i = 0; i < 3; ++i) {
            auto prefab = Resources::load(std::string("World/Items/") + Paints[i]);
            ASSERT_TRUE(prefab) << Paints[i];
            cans[i] = Resources::instantiate(*prefab, *world);
            ASSERT_TRUE(cans[i]);
            cans[i]->transform().setPosition({(static_cast<float>(i) - 1) * Spacing, 0, 0});
        }
        world->stepFrames(2);
    }

    void TearDown() override {
        world.reset();
        Statics::resetAll();
    }

    // Shows or hides every shape badge of the cans (the colour-only version of the paints).
    void showShapes(bool on) {
        for (GameObject* can : cans)
            for (int k = 0; k < can->transform().childCount(); ++k) {
                GameObject& part = can->transform().getChild(k)->gameObject();
                if (part.name().rfind("Shape ", 0) == 0) part.setActive(on);
            }
    }

    Picture shoot(const std::string& name) {
        world->stepFrames(1);
        Picture image;
        EXPECT_TRUE(world->system<RenderSystem>().backend().readPixels(image));
        std::string error;
        EXPECT_TRUE(writePng(image, std::string(VITRAK_RENDER_OUTPUT_DIR) + "/" + name + ".png", &error)) << error;
        return image;
    }

    // Picture coordinates (x from the left, y from the top) of a point in the can's own space.
    std::array<int, 2> at(int can, Vector3 local) const {
        Vector3 s = camera->worldToScreenPoint(cans[can]->transform().position() + local);
        return {static_cast<int>(std::lround(s.x)), Height - 1 - static_cast<int>(std::lround(s.y))};
    }

    Look look(const Picture& p, int can, const Vision& v) const {
        Look out;
        // The body below the label, averaged over a few pixels.
        std::array<float, 3> sum{};
        auto [bx, by] = at(can, {0, -0.052f, 0.05f});
        int n = 0;
        for (int y = by - 3; y <= by + 3; ++y)
            for (int x = bx - 3; x <= bx + 3; ++x, ++n) {
                auto c = seen(p, x, y, v);
                for (int i = 0; i < 3; ++i) sum[i] += c[i];
            }
        for (float& c : sum) c /= static_cast<float>(n);
        out.body = toLab(sum);
        // The label: ink is what is much darker than the paper at its corner.
        auto [px, py] = at(can, {0.03f, 0.025f, 0.06f});
        const float paper = luminance(seen(p, px, py, v));
        auto [ax, ay] = at(can, {-0.031f, 0.026f, 0.06f});
        auto [bx1, by1] = at(can, {0.031f, -0.026f, 0.06f});
        const int x0 = std::min(ax, bx1), x1 = std::max(ax, bx1), y0 = std::min(ay, by1), y1 = std::max(ay, by1);
        int minX = x1, maxX = x0, minY = y1, maxY = y0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (luminance(seen(p, x, y, v)) >= 0.5f * paper) continue;
                ++out.shapePixels;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        if (out.shapePixels > 0)
            out.fill = static_cast<float>(out.shapePixels) / static_cast<float>((maxX - minX + 1) * (maxY - minY + 1));
        return out;
    }

    // The pairs of cans that the vision cannot tell apart, as "RedPaint/YellowPaint " ...
    std::string confused(const Picture& p, const Vision& v) const {
        Look looks[3];
        for (int i = 0; i < 3; ++i) {
            looks[i] = look(p, i, v);
            std::printf("%-12s %-11s L %5.1f chroma %5.1f hue %6.1f  shape %4d px fill %.2f\n", v.name, Paints[i],
                        looks[i].body.L, looks[i].body.chroma(), looks[i].body.hue(), looks[i].shapePixels,
                        looks[i].fill);
        }
        std::string out;
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) {
                const Look &a = looks[i], &b = looks[j];
                const bool byHue = a.body.chroma() >= MinChroma && b.body.chroma() >= MinChroma &&
                                   hueApart(a.body, b.body) >= MinHueApart;
                const bool byShape = a.shapePixels > 0 && b.shapePixels > 0 && std::fabs(a.fill - b.fill) >= MinFillApart;
                if (!byHue && !byShape) out += std::string(Paints[i]) + "/" + Paints[j] + " ";
            }
        return out;
    }

    std::unique_ptr<EglOffscreenContext> context;
    std::unique_ptr<World> world;
    Camera* camera = nullptr;
    GameObject* cans[3] = {};
};

TEST_F(PaintShapesTest, EveryVisionTellsThePaintsApartByTheirShapes) {
    const Picture shaped = shoot("paints-shaped");
    for (const Vision& v : Visions) EXPECT_EQ(confused(shaped, v), "") << v.name;
}

TEST_F(PaintShapesTest, ByColourAloneTheConfusedVisionsLoseAPair) {
    showShapes(false);
    const Picture plain = shoot("paints-colour-only");
    // The colours themselves are well chosen: seen normally, hue alone tells all three apart ...
    EXPECT_EQ(confused(plain, Visions[0]), "");
    // ... but red and yellow fall on one hue for each kind of colour blindness.
    for (const Vision& v : Visions) {
        if (&v == &Visions[0]) continue;
        EXPECT_NE(confused(plain, v), "") << v.name;
    }
}

} // namespace
