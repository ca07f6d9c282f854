// What the renderer decides to draw, seen through the null backend: culling, sorting, batching, mirrors,
// lights and effects.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/CameraTarget.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PlanarMirror.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/render/RenderEnvironment.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"
#include "tests/Need.hpp"

using namespace engine;

namespace {

// Each test builds a small scene in a world with a 1280 by 720 screen and one camera, steps that
// world one frame, and checks the draw list the render system kept for it. The list holds one pass
// per view, in drawing order, and each pass carries its draws, lights and effect settings. The
// helpers make boxes, step the frame, and pick a camera's pass out of the list. The list is read
// by reference from the render system, so the tests finish with one frame's values before they
// step the next.
class RenderSystemTest : public ::testing::Test {
protected:
    RenderSystemTest() {
        world.setScreenSize(1280, 720);
        GameObject* go = world.createGameObject("Main Camera");
        go->setTag("MainCamera");
        camera = go->addComponent<Camera>();
        // The eye stands at height 1.6, and most boxes are placed at that height too, so they lie
        // straight along the view, which runs towards +Z.
        go->transform().setPosition({0, 1.6f, 0});
        world.system<RenderSystem>();
    }

    // Returns the renderer rather than the object, so a test can go on to change its material,
    // static flag or enabled state before the first frame. A colour with alpha below 1 is enough
    // to make the box a transparent draw.
    MeshRenderer* box(const std::string& name, Vector3 position, Color color = Color::grey(), int layer = 0) {
        GameObject* go = world.createGameObject(name);
        go->transform().setPosition(position);
        go->setLayer(layer);
        auto* r = go->addComponent<MeshRenderer>();
        r->material.color = color;
        return r;
    }

    // Every call advances the world by a sixtieth of a second and so makes a new frame. Call it
    // once and keep the result when several checks are about the same frame.
    const FrameDrawList& frame() {
        world.step(1.0f / 60);
        return world.system<RenderSystem>().lastFrame();
    }

    // A merged draw has no single renderer behind it, so its source is null and it is listed as
    // "<batch>". The order of the items is kept, which is what the sorting tests compare.
    static std::vector<std::string> names(const std::vector<DrawItem>& items) {
        std::vector<std::string> out;
        for (const DrawItem& d : items) out.push_back(d.source ? d.source->name() : "<batch>");
        return out;
    }

    // A camera may also appear in passes of other kinds, such as the one that fills a texture, and
    // those are skipped here. The result points into the list passed in, and is null when the
    // camera drew no pass of its own to the screen.
    const ViewPass* cameraPass(const FrameDrawList& f, const Camera* cam) {
        for (const ViewPass& p : f.passes)
            if (p.camera == cam && p.kind == PassKind::Camera) return &p;
        return nullptr;
    }

    World world;
    Camera* camera = nullptr;
};

} // namespace

// Each box but the first is kept out for a different reason, so the single expected name covers
// frustum, layer, enabled flag and active state together.
TEST_F(RenderSystemTest, DrawsWhatTheCameraSeesOnItsLayersOnly) {
    box("ahead", {0, 1.6f, 5});
    box("behind", {0, 1.6f, -5});
    // Sixty metres to the side at five ahead is about 85 degrees off the view axis, well outside
    // the frustum.
    box("far left", {-60, 1.6f, 5});
    box("hidden layer", {0.5f, 1.6f, 6}, Color::grey(), 9);
    MeshRenderer* disabled = box("disabled", {-0.5f, 1.6f, 6});
    disabled->setEnabled(false);
    box("inactive", {0.2f, 1.6f, 7})->gameObject().setActive(false);
    // Clears bit 9 and leaves the other layers on. The box on layer 9 stands well inside the view,
    // so the mask alone keeps it out.
    camera->cullingMask = LayerMask(~(1u << 9));

    const FrameDrawList& f = frame();
    const ViewPass* p = cameraPass(f, camera);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(names(p->opaque), std::vector<std::string>{"ahead"});
    // The disabled and the inactive box are not counted either: the number covers renderers that
    // were tested against the frustum and failed.
    EXPECT_EQ(p->culled, 2) << "behind and far left fail the frustum; the hidden layer is not counted as culled";
    EXPECT_EQ(f.stats.drawCalls, 1);
}

// The glass is created near, far, mid, so neither creation order nor its reverse gives the
// expected far, mid, near. The wall is the farthest of all and still goes to the opaque list,
// because the split by transparency comes before any sorting by distance.
TEST_F(RenderSystemTest, TransparentDrawsGoBackToFrontAfterOpaqueOnes) {
    box("near glass", {0, 1.6f, 3}, Color(1, 1, 1, 0.5f));
    box("far glass", {0, 1.6f, 9}, Color(1, 1, 1, 0.5f));
    box("mid glass", {0, 1.6f, 6}, Color(1, 1, 1, 0.5f));
    box("wall", {0, 1.6f, 12});
    const ViewPass* p = cameraPass(frame(), camera);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(names(p->opaque), std::vector<std::string>{"wall"});
    EXPECT_EQ(names(p->transparent), (std::vector<std::string>{"far glass", "mid glass", "near glass"}));
}

// Which colour comes first is left open; what counts is that a colour's boxes stay together and
// that the nearer one leads. Creation order would fail on both points: the reds would sit at 0 and
// 2, far before near.
TEST_F(RenderSystemTest, OpaqueDrawsGroupByMaterialThenFrontToBack) {
    const Color red = Color::red(), blue = Color::blue();
    box("red far", {0, 1.6f, 9}, red);
    box("blue near", {0.5f, 1.6f, 3}, blue);
    box("red near", {-0.5f, 1.6f, 3}, red);
    box("blue far", {0.5f, 1.6f, 9}, blue);
    std::vector<std::string> order = names(cameraPass(frame(), camera)->opaque);
    ASSERT_EQ(order.size(), 4u);
    // A name that is not in the list gives the position one past the end, 4 here, and not an
    // error.
    auto pos = [&](const char* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    EXPECT_EQ(std::abs(pos("red far") - pos("red near")), 1) << "same material side by side";
    EXPECT_LT(pos("red near"), pos("red far"));
    EXPECT_LT(pos("blue near"), pos("blue far"));
}

// The monitor camera has the highest depth, 10, and still comes first because it draws into a
// texture that the screen views may show. The other two then follow by depth, -1 before 5.
TEST_F(RenderSystemTest, CamerasDrawTexturesFirstThenScreenByDepthInTheirViewports) {
    GameObject* closeUp = world.createGameObject("Close-up");
    Camera* closeUpCam = closeUp->addComponent<Camera>();
    closeUpCam->depth = 5;
    // The rectangle is in fractions of the screen: a half of 1280 by 720 gives the viewport 640,
    // 360, 640, 360, in the order x, y, width, height.
    closeUpCam->rect = {0.5f, 0.5f, 0.5f, 0.5f};
    closeUpCam->orthographic = true;
    GameObject* monitor = world.createGameObject("Monitor camera");
    Camera* monitorCam = monitor->addComponent<Camera>();
    monitorCam->depth = 10;
    auto* target = monitor->addComponent<CameraTarget>();
    target->texture = "MonitorFeed";
    target->width = 256;
    target->height = 128;
    camera->depth = -1;

    const FrameDrawList& f = frame();
    ASSERT_EQ(f.passes.size(), 3u);
    EXPECT_EQ(f.passes[0].camera, monitorCam);
    EXPECT_EQ(f.passes[0].target, "MonitorFeed");
    // A texture camera's viewport is measured against its target, so the width is the 256 set
    // above and not that of the screen.
    EXPECT_EQ(f.passes[0].viewport[2], 256);
    EXPECT_EQ(f.passes[1].camera, camera);
    EXPECT_EQ(f.passes[2].camera, closeUpCam);
    const int expected[4] = {640, 360, 640, 360};
    EXPECT_TRUE(std::equal(expected, expected + 4, f.passes[2].viewport));
}

TEST_F(RenderSystemTest, StaticRenderersMergeByMaterialAndRebuildOnlyOnChange) {
    // A furnished house: walls, floor boards, furniture legs, all static, in a handful of materials.
    auto material = [](Color color, SurfacePattern pattern) {
        Material m;
        m.color = color;
        m.pattern = pattern;
        return m;
    };
    const Material materials[4] = {
        material(Color(0.5f, 0.4f, 0.3f), SurfacePattern::Wood),
        material(Color(0.7f, 0.7f, 0.65f), SurfacePattern::Plaster),
        material(Color(0.4f, 0.1f, 0.1f), SurfacePattern::Wallpaper),
        material(Color(0.6f, 0.6f, 0.6f), SurfacePattern::Metal),
    };
    // Each column in x has 20 pieces, a multiple of four, so the material depends on z alone: the
    // piece at z 5 has material 1 in every column. Each material is thereby spread over the whole
    // floor.
    int n = 0;
    for (int x = -10; x < 10; ++x)
        for (int z = 0; z < 20; ++z) {
            MeshRenderer* r = box("piece", {static_cast<float>(x), 0, static_cast<float>(z)});
            r->material = materials[n++ % 4];
            // Set after the material but before the first frame, so the batcher meets each piece
            // in its final state.
            r->isStatic = true;
        }
    box("moving crate", {0, 1, 4});

    const FrameDrawList& f = frame();
    EXPECT_EQ(n, 400);
    // Drawn one by one, the 400 pieces and the crate would take 401 draws.
    EXPECT_LT(f.stats.drawCalls, 150);
    // The bound is a loose one: four materials times eighteen regions make 72 batches at most.
    EXPECT_LE(f.stats.staticBatches, 4 * 3 * 3 * 2) << "four materials, regions of 8 m";
    // The count after the first frame is the baseline. The checks below compare with it, so they
    // do not depend on how many rebuilds the first frame took.
    int rebuilds = world.system<RenderSystem>().batcher().rebuildCount();
    frame();
    EXPECT_EQ(world.system<RenderSystem>().batcher().rebuildCount(), rebuilds) << "nothing changed";
    // One more static renderer raises the count by exactly one, however many batches the house
    // already has.
    box("new shelf", {3, 0, 3})->isStatic = true;
    frame();
    EXPECT_EQ(world.system<RenderSystem>().batcher().rebuildCount(), rebuilds + 1);
}

// Shading and depth are merged by different rules. Three walls of three colours cannot share a
// shaded draw, but depth does not depend on colour, so one draw lays down the depth of all three.
TEST_F(RenderSystemTest, DepthIsLaidDownByMergedStaticsAndTheLargerDrawsFrontToBack) {
    const Color colours[3] = {Color::red(), Color::green(), Color::blue()};
    for (int i = 0; i < 3; ++i) {
        MeshRenderer* wall = box("wall", {static_cast<float>(i) + 1, 1.6f, 6}, colours[i]); // one 8 m region
        wall->isStatic = true;
    }
    box("crate", {0, 1.6f, 3});
    // At 0.2 by 0.05 by 0.1 the key hides next to nothing, so it is left out of the depth draws
    // although it is the nearest object.
    box("key", {0.3f, 1.2f, 2})->gameObject().transform().setLocalScale({0.2f, 0.05f, 0.1f});

    const ViewPass* p = cameraPass(frame(), camera);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->opaque.size(), 5u) << "three walls of their own materials, the crate and the key";
    ASSERT_EQ(p->depth.size(), 2u) << "the walls as one occluder, then the crate";
    // The merged walls have no source, so the first depth draw with one has to be the crate.
    auto crate = std::find_if(p->depth.begin(), p->depth.end(), [](const DrawItem& d) { return d.source; });
    ASSERT_NE(crate, p->depth.end());
    EXPECT_EQ(crate->source->name(), "crate");
    EXPECT_EQ(crate, p->depth.begin()) << "front to back: the crate is nearer than the walls";
    // What is already in the depth draws need not write depth again when shaded. The key is not
    // there, so it must write its own, or things behind it could be drawn over it.
    for (const DrawItem& d : p->opaque)
        EXPECT_EQ(d.writesDepthWhenShaded, d.source && d.source->name() == "key") << (d.source ? d.source->name() : "<batch>");
}

// Covers both halves of a mirror: the reflected pass that fills a texture, and the camera's pass
// that shows this texture on the mirror's surface. The reflected pass has to come first, as the
// texture is read in the same frame.
TEST_F(RenderSystemTest, AMirrorInViewGetsAReflectedPassDrawnBeforeTheCamera) {
    GameObject* mirrorObject = world.createGameObject("Mirror");
    mirrorObject->transform().setPosition({0, 1.6f, 4});
    auto* surface = mirrorObject->addComponent<MeshRenderer>();
    surface->setMesh("Quad");
    auto* mirror = mirrorObject->addComponent<PlanarMirror>(); // faces -Z, towards the camera
    // Layer 3 is hidden from the mirror alone; the main camera's mask is left as it is.
    mirror->cullingMask = LayerMask(~(1u << 3));
    box("lamp behind the player", {0, 1.6f, -2});
    box("player body", {0, 1.0f, -0.5f}, Color::grey(), 3);

    const FrameDrawList& f = frame();
    ASSERT_EQ(f.passes.size(), 2u);
    const ViewPass& reflected = f.passes[0];
    EXPECT_EQ(reflected.kind, PassKind::Mirror);
    // A reflection turns clockwise triangles into counter-clockwise ones, so the test for front
    // faces has to be reversed, or surfaces would show their insides.
    EXPECT_TRUE(reflected.flipWinding);
    // The reflected eye lies beyond the glass, and the clip plane keeps what stands between that
    // eye and the mirror out of the picture.
    EXPECT_TRUE(reflected.hasClipPlane);
    // Mirroring z 0 in the plane z 4 gives 2 * 4 - 0 = 8.
    EXPECT_NEAR(reflected.eye.z, 8.0f, 1e-4f) << "the eye at z 0 seen in a mirror at z 4";
    EXPECT_EQ(names(reflected.opaque), std::vector<std::string>{"lamp behind the player"})
        << "the mirror itself and the masked layer stay out";
    const ViewPass& main = f.passes[1];
    auto it = std::find_if(main.opaque.begin(), main.opaque.end(), [&](const DrawItem& d) { return d.source == surface; });
    ASSERT_NE(it, main.opaque.end());
    EXPECT_EQ(it->texture, reflected.target);
    EXPECT_TRUE(it->screenSpaceTexture);

    camera->transform().setPosition({0, 1.6f, 6}); // now behind the mirror
    // Turned by half a circle, the camera looks back at the mirror from z 6. Without the turn the
    // mirror would be out of view, and the missing pass would say nothing about its back.
    camera->transform().setRotation(Quaternion::euler(0, 180, 0));
    EXPECT_EQ(frame().passes.size(), 1u) << "a mirror seen from behind reflects nothing";
}

// Three boxes separate the reasons for drawing: one seen in the glass, one in the reflected view
// but beside the glass, one on the far side of the mirror's plane.
TEST_F(RenderSystemTest, AMirrorPassDrawsOnlyWhatShowsThroughTheGlass) {
    // A one-metre mirror four metres ahead covers a small part of the view.
    GameObject* mirrorObject = world.createGameObject("Mirror");
    mirrorObject->transform().setPosition({0, 1.6f, 4});
    mirrorObject->addComponent<MeshRenderer>()->setMesh("Quad");
    mirrorObject->addComponent<PlanarMirror>();
    box("behind the player, in the glass", {0, 1.6f, -2});
    // Its reflection lies at x -4, z 9. Seen from the eye through glass reaching 0.5 to each side
    // at z 4, the visible strip at z 9 is only about 1.1 to each side.
    box("behind the player, off to the side", {-4, 1.6f, -1});
    box("behind the mirror wall", {0, 1.6f, 6});

    const FrameDrawList& f = frame();
    ASSERT_EQ(f.passes.size(), 2u);
    const ViewPass& reflected = f.passes[0];
    ASSERT_EQ(reflected.kind, PassKind::Mirror);
    EXPECT_EQ(names(reflected.opaque), std::vector<std::string>{"behind the player, in the glass"})
        << "the side box is in the reflected view but not in the glass; the wall's far side is not reflected";
    ASSERT_TRUE(reflected.hasScissor);
    // The glass's corners land inside the scissor, and the scissor is not much more than the glass.
    const int* s = reflected.scissor;
    // Two opposite corners of the unit quad around height 1.6 are enough to span its rectangle on
    // the screen.
    for (Vector3 corner : {Vector3{-0.5f, 1.1f, 4}, Vector3{0.5f, 2.1f, 4}}) {
        Vector3 p = camera->worldToScreenPoint(corner);
        // The scissor is in pixels of the mirror's texture, while the projected point is in pixels
        // of the screen. The factor converts: in a texture 640 wide, screen x 640 becomes 320.
        float x = p.x * static_cast<float>(reflected.targetWidth) / 1280, y = p.y * static_cast<float>(reflected.targetHeight) / 720;
        EXPECT_TRUE(x >= static_cast<float>(s[0]) && x <= static_cast<float>(s[0] + s[2]) && y >= static_cast<float>(s[1]) &&
                    y <= static_cast<float>(s[1] + s[3]))
            << corner << " at " << x << ", " << y;
    }
    // A scissor as large as the whole target would pass the corner check, so the size is bounded
    // as well.
    EXPECT_LT(s[2], reflected.targetWidth / 3);
    EXPECT_LT(s[3], reflected.targetHeight / 2);

    // Close enough that the glass passes beside the eye, the whole view is drawn.
    camera->transform().setPosition({0, 1.6f, 3.95f});
    // The eye is now 5 cm from the glass and turned 60 degrees to the right. The left edge at x
    // -0.5 is then about 0.4 m behind the eye and the right edge about 0.46 m in front, so the
    // corners no longer project to a usable rectangle.
    camera->transform().setRotation(Quaternion::euler(0, 60, 0));
    const FrameDrawList& near = frame();
    ASSERT_EQ(near.passes.size(), 2u);
    EXPECT_EQ(near.passes[0].kind, PassKind::Mirror);
    EXPECT_FALSE(near.passes[0].hasScissor);
}

// Twelve lamps stand at z 2 to 13 and the list takes eight, so it ends with lamp 7 at z 9. The
// directional light has a place of its own and uses up none of the eight.
TEST_F(RenderSystemTest, LightsNearestFirstAtMostEightAndOneDirectional) {
    for (int i = 0; i < 12; ++i) {
        GameObject* go = world.createGameObject("lamp " + std::to_string(i));
        go->transform().setPosition({0, 2, 2.0f + static_cast<float>(i)});
        auto* l = go->addComponent<Light>();
        l->range = 1;
    }
    GameObject* far = world.createGameObject("far lamp");
    far->transform().setPosition({0, 2, 400});
    far->addComponent<Light>()->range = 3;
    GameObject* moon = world.createGameObject("moon");
    moon->transform().setRotation(Quaternion::euler(50, -30, 0));
    auto* moonLight = moon->addComponent<Light>();
    moonLight->type = LightType::Directional;
    moonLight->color = Color(0.2f, 0.2f, 0.3f);
    auto* env = world.createGameObject("env")->addComponent<RenderEnvironment>();
    env->fog = true;

    const Lighting& l = need(cameraPass(frame(), camera)).lighting;
    ASSERT_EQ(l.lights.size(), 8u);
    EXPECT_NEAR(l.lights.front().position.z, 2.0f, 1e-4f);
    EXPECT_NEAR(l.lights.back().position.z, 9.0f, 1e-4f);
    EXPECT_TRUE(l.hasDirectional);
    EXPECT_NEAR(l.directional.color.b, 0.3f, 1e-5f);
    EXPECT_TRUE(l.fog);
}

// Works on a light alone, with no frame drawn, since the intensity is a function of the time
// passed in.
TEST(RenderLight, FlickerDipsWithinItsAmountAndRepeatsForTheSameTime) {
    World world;
    auto* l = world.createGameObject("bulb")->addComponent<Light>();
    l->intensity = 2;
    EXPECT_EQ(l->intensityAt(3.7), 2.0f) << "steady unless told to flicker";
    l->flicker = true;
    l->flickerAmount = 0.5f;
    float lowest = 2, highest = 0;
    // Six hundred samples at sixty a second cover ten seconds.
    for (int i = 0; i < 600; ++i) {
        float v = l->intensityAt(i / 60.0);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        // Asking twice for one time must give one answer, so the flicker cannot depend on how
        // often it has been asked.
        EXPECT_EQ(v, l->intensityAt(i / 60.0));
    }
    // Intensity 2 with an amount of 0.5 may dip to 2 * (1 - 0.5) = 1 and no lower.
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LE(highest, 2.0f);
    EXPECT_LT(lowest, 1.6f) << "it does dip";
}

TEST_F(RenderSystemTest, CameraEffectsReachThePassOnlyWhileActive) {
    auto* colour = camera->gameObject().addComponent<ColorEffect>();
    colour->effect = ColorEffectKind::Sepia;
    colour->strength = 0.7f;
    auto* fade = camera->gameObject().addComponent<ScreenFade>();
    struct Step {
        const char* name;
        std::function<void()> change;
        bool colourOn;
        bool fadeOn;
    };
    // The steps build on each other, so their order matters: the fade set in the second step stays
    // on to the end, and the fourth step turns the flag back on to show that a disabled component
    // is enough to stop the effect.
    const Step steps[] = {
        {"as added", [] {}, true, false},
        {"fade half way", [&] { fade->amount = 0.5f; }, true, true},
        {"on flag off", [&] { colour->on = false; }, false, true},
        {"on again, component disabled", [&] { colour->on = true; colour->disableComponent(); }, false, true},
        {"enabled again", [&] { colour->enableComponent(); }, true, true},
    };
    for (const Step& s : steps) {
        s.change();
        const PostSettings& p = need(cameraPass(frame(), camera)).post;
        EXPECT_EQ(p.colorEffect, s.colourOn) << s.name;
        EXPECT_EQ(p.fade > 0, s.fadeOn) << s.name;
        if (p.colorEffect) {
            // The pass carries the kind as a plain number. Sepia arrives as 1; the next test sees
            // greyscale as 0 and negative as 2.
            EXPECT_EQ(p.colorKind, 1) << s.name;
            EXPECT_FLOAT_EQ(p.strength, 0.7f) << s.name;
        }
    }
}

// Three cameras are stacked by depth, with the player's in the middle. Its effect may reach the
// close-up drawn after it but not the view drawn before it.
TEST_F(RenderSystemTest, AColourEffectCarriedToTheViewsAboveShowsOverCamerasWithoutOneOfTheirOwn) {
    auto* colour = camera->gameObject().addComponent<ColorEffect>();
    colour->effect = ColorEffectKind::Negative;
    colour->tint = Color(1.0f, 0.3f, 0.2f);
    GameObject* closeUp = world.createGameObject("Close-up");
    Camera* closeUpCam = closeUp->addComponent<Camera>();
    closeUpCam->depth = 5;
    GameObject* below = world.createGameObject("Below");
    Camera* belowCam = below->addComponent<Camera>();
    belowCam->depth = -5;
    struct Case {
        const char* what;
        bool carry;
        bool playerOn;
        int closeUpOwn; // 0 none, 1 its own switched off, 2 its own greyscale
        bool closeUpShows;
        int closeUpKind;
    };
    // In the fourth case the close-up's own effect is switched off and still keeps the carried one
    // away: having the component decides, not whether it is on.
    const Case cases[] = {
        {"not carried", false, true, 0, false, 0},
        {"carried", true, true, 0, true, 2},
        {"carried but switched off", true, false, 0, false, 0},
        {"over a close-up's own, switched off", true, true, 1, false, 0},
        {"over a close-up's own greyscale", true, true, 2, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        colour->carryToViewsAbove = c.carry;
        colour->setEnabled(c.playerOn);
        if (auto* own = closeUp->getComponent<ColorEffect>()) world.destroy(own);
        // A whole frame runs between removing the last case's effect and adding a new one, so each
        // case starts with a clean close-up.
        world.stepFrames(1);
        if (c.closeUpOwn) {
            auto* own = closeUp->addComponent<ColorEffect>();
            own->effect = ColorEffectKind::Greyscale;
            own->setEnabled(c.closeUpOwn == 2);
        }
        const FrameDrawList& f = frame();
        const PostSettings& p = need(cameraPass(f, closeUpCam)).post;
        EXPECT_EQ(p.colorEffect, c.closeUpShows);
        if (p.colorEffect) {
            EXPECT_EQ(p.colorKind, c.closeUpKind);
            // The tint tells whose effect is shown: the carried one brings the player's, while the
            // close-up's own was never given one and stays white.
            EXPECT_EQ(p.colorTint, c.closeUpKind == 2 ? colour->tint : Color::white()) << "with its tint";
        }
        EXPECT_FALSE(need(cameraPass(f, belowCam)).post.colorEffect) << "only the views drawn after it";
    }
}

// The scene has no renderers, so the one draw counted is the quad. The render system's own count
// and the backend's must agree on it.
TEST_F(RenderSystemTest, OverlaysAddInterfaceQuadsCountedAsDraws) {
    world.system<RenderSystem>().addOverlay([](UiDrawList& list, int w, int h) {
        UiQuad q = UiQuad::box(static_cast<float>(w) / 2 - 4, static_cast<float>(h) / 2 - 4, 8, 8, Color::white());
        q.shape = UiShape::Circle;
        list.quads.push_back(q);
    });
    const FrameDrawList& f = frame();
    ASSERT_EQ(f.ui.quads.size(), 1u);
    // Half of 1280 less 4 is 636.
    EXPECT_FLOAT_EQ(f.ui.quads[0].corners[0].x, 636.0f);
    EXPECT_EQ(f.stats.drawCalls, 1);
    EXPECT_EQ(world.system<RenderSystem>().backend().lastDrawCalls(), 1);
}

TEST_F(RenderSystemTest, InterfaceShapesJoinTheRunOfTheGlyphsAroundThem) {
    // Only glyphs read a texture: buttons and their labels interleaved are one run while one font is used.
    struct Case {
        const char* what;
        std::vector<int> fonts; // -1 a shape, else a glyph of that font
        int draws;
    };
    // In the last case the first run is shape, glyph 0, shape; glyph 1 starts the second, which
    // also takes the shape after it; going back to font 0 starts the third.
    const Case cases[] = {
        {"shapes only", {-1, -1, -1}, 1},
        {"labels on buttons, one font", {-1, 0, 0, -1, 0, -1}, 1},
        {"a second font starts a run", {-1, 0, -1, 1, 1, -1, 0}, 3},
    };
    std::vector<int> fonts;
    // The overlay is registered once and reads the list by reference, so each case just replaces
    // its content before the next frame.
    world.system<RenderSystem>().addOverlay([&](UiDrawList& list, int, int) {
        for (int font : fonts) {
            UiQuad q = UiQuad::box(10, 10, 20, 20, Color::white());
            if (font >= 0) {
                q.shape = UiShape::Glyph;
                q.font = font;
            }
            list.quads.push_back(q);
        }
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fonts = c.fonts;
        EXPECT_EQ(frame().stats.drawCalls, c.draws);
    }
}

// Lights are chosen per draw by how strongly they reach the box's surface, so distance alone does
// not decide. The lamps at z 2 and z 6 are both 1.5 m from the near box, and the one with range 3
// is kept over the one with range 2.
TEST_F(RenderSystemTest, EachDrawTakesTheFewLightsThatLightItMost) {
    // Boxes (a unit cube each) along the view; lamps of one colour at the given places and ranges.
    box("near", {0, 1.6f, 4});
    box("far", {0, 1.6f, 30});
    // Its near side is 5.5 m from the line of lamps, and the widest range is 5.
    box("dark", {6, 1.6f, 12});
    struct Lamp {
        float z, range;
    };
    // By the near box: inside it with a wide range (strongest), half a metre off with a wide range, half a
    // metre off with a narrow one, a metre and a half off twice; one by the far box; one out of reach.
    const Lamp lamps[] = {{2, 3}, {5, 1.2f}, {6, 2}, {3, 4}, {4.2f, 5}, {31, 2}, {20, 2}};
    for (const Lamp& lamp : lamps) {
        GameObject* go = world.createGameObject("lamp");
        go->transform().setPosition({0, 1.6f, lamp.z});
        go->addComponent<Light>()->range = lamp.range;
    }
    const ViewPass* pass = cameraPass(frame(), camera);
    ASSERT_NE(pass, nullptr);
    auto lightZs = [&](const std::string& name) {
        std::vector<float> zs;
        // A draw holds indices into its pass's light list, so they mean something only together
        // with that same pass.
        for (const DrawItem& d : pass->opaque)
            if (d.source && d.source->name() == name)
                for (int i = 0; i < d.lightCount; ++i) zs.push_back(pass->lighting.lights[d.lights[i]].position.z);
        return zs;
    };
    EXPECT_EQ(lightZs("near"), (std::vector<float>{4.2f, 3.0f, 5.0f, 2.0f}))
        << "the strongest four of the five that reach it, strongest first";
    EXPECT_EQ(lightZs("far"), std::vector<float>{31.0f}) << "the far box sees only the lamp beside it";
    EXPECT_TRUE(lightZs("dark").empty()) << "no lamp reaches the box off to the side";
}

TEST_F(RenderSystemTest, ADrawTakesNoMoreLightsThanItsCapEvenAmongEqualOnes) {
    box("crowded", {0, 1.6f, 6});
    // Spaced 0.1 apart from the box's centre, the lamps reach it about equally, so the cap has to
    // hold where strength gives no clear order.
    for (int i = 0; i < MaxLightsPerDraw + 2; ++i) {
        GameObject* go = world.createGameObject("lamp");
        go->transform().setPosition({0.1f * static_cast<float>(i), 1.6f, 6});
        go->addComponent<Light>()->range = 2.0f;
    }
    const ViewPass* pass = cameraPass(frame(), camera);
    ASSERT_NE(pass, nullptr);
    // Counts the matches, since a loop that never met the box would otherwise pass without
    // checking anything.
    int seen = 0;
    for (const DrawItem& d : pass->opaque)
        if (d.source && d.source->name() == "crowded") {
            EXPECT_EQ(d.lightCount, MaxLightsPerDraw);
            ++seen;
        }
    EXPECT_EQ(seen, 1);
}

TEST_F(RenderSystemTest, TheRenderScaleReachesScreenViewsAndTheirMirrorsOnly) {
    GameObject* texCam = world.createGameObject("Monitor Camera");
    texCam->addComponent<Camera>();
    texCam->addComponent<CameraTarget>();
    GameObject* mirror = world.createGameObject("Mirror");
    mirror->transform().setPosition({0, 1.6f, 3});
    mirror->addComponent<MeshRenderer>()->setMesh("Quad");
    mirror->addComponent<PlanarMirror>()->resolutionScale = 0.5f;
    RenderSystem& render = world.system<RenderSystem>();
    // Requests are held between 0.25 and 1: 0.1 is raised to 0.25 and 3 is lowered to 1.
    const struct {
        float asked, used;
    } cases[] = {{1.0f, 1.0f}, {0.6f, 0.6f}, {0.1f, 0.25f}, {3.0f, 1.0f}};
    for (const auto& c : cases) {
        render.setRenderScale(c.asked);
        EXPECT_FLOAT_EQ(render.renderScale(), c.used);
        const FrameDrawList& f = frame();
        ASSERT_EQ(f.passes.size(), 3u) << "a texture camera, the mirror and the view";
        for (const ViewPass& p : f.passes) {
            if (p.kind == PassKind::Camera) {
                EXPECT_FLOAT_EQ(p.renderScale, c.used);
                // The scale changes how finely the view is drawn, not the place it takes on the
                // screen.
                EXPECT_EQ(p.viewport[2], 1280) << "the view keeps its screen rectangle";
            } else if (p.kind == PassKind::Texture) {
                EXPECT_FLOAT_EQ(p.renderScale, 1.0f);
                EXPECT_EQ(p.targetWidth, 512);
            } else {
                // Both scales multiply: at 0.6 the mirror's texture is 1280 * 0.5 * 0.6 = 384
                // wide.
                EXPECT_EQ(p.targetWidth, static_cast<int>(1280 * 0.5f * c.used)) << "the mirror follows the view";
            }
        }
    }
}
