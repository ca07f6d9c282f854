// The house as a phone shows it: each world scene drawn offscreen at 844 x 390 from fixed viewpoints (every
// room, both worlds, the puzzle objects), through a camera with the player's lens and grain. Each picture's
// mean luminance and the contrast of the object in view against what surrounds it are printed, and the
// check fails when a viewpoint goes black or its object melts into the dark. Pictures land in
// VITRAK_LOOK_OUTPUT_DIR for a person to look at. Detection viewpoints show the room through the colour
// effect that the pursuer's detection turns on (the player camera's own), which must keep it as readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Mathf.hpp"
#include "engine/core/Quaternion.hpp"
#include "engine/core/Statics.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Picture.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/gles/EglOffscreenContext.hpp"
#include "engine/render/gles/GlesRenderBackend.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"
#include "engine/storage/Prefs.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/mirror/MirrorItemPlacer.hpp"

using namespace engine;

namespace {

constexpr int Width = 844;
constexpr int Height = 390;
// Below this mean (of 255) a picture reads as black on a phone outdoors (the unlit house measured 5 to 10).
constexpr float MinMean = 15.0f;
// The object in view must stand out from its surroundings by this much, (T - S) / (T + S + 1) ...
constexpr float MinContrast = 0.05f;
// ... or be plainly lit itself.
constexpr float LitTarget = 40.0f;

struct Viewpoint {
    const char* name;
    int buildIndex; // 2 the real world, 3 the mirror world
    Vector3 eye;
    const char* target;
    bool detection = false; // seen through the player camera's detection colour effect
    const char* paintedSlot = nullptr; // a mirror paint slot painted blue first, as the player does
};

const Viewpoint Viewpoints[] = {
    {"real-hall", 2, {-2.0f, 1.6f, 8.5f}, "Door Hall MainRoom"},
    {"real-front-door", 2, {-2.0f, 1.6f, 3.5f}, "Front Door"},
    {"real-mainroom-clock", 2, {-8.0f, 1.6f, 6.0f}, "Clock"},
    {"real-mainroom-mirror", 2, {-10.0f, 1.6f, 4.0f}, "MirrorCloth"},
    {"real-bedroom", 2, {3.0f, 1.6f, 7.0f}, "Bedside Table"},
    {"real-bedroom-wardrobe", 2, {5.0f, 1.6f, 7.5f}, "Wardrobe"},
    {"real-tvroom", 2, {2.0f, 1.6f, 3.5f}, "TV Cabinet"},
    // The blue paint on its shelf as the player finds it, its shape on the label and the lid.
    {"real-tvroom-blue-paint", 2, {6.3f, 1.6f, 1.3f}, "BluePaint"},
    {"mirror-hall", 3, {2.0f, 1.6f, 8.5f}, "Door Hall MainRoom"},
    {"mirror-mainroom-mirror", 3, {10.0f, 1.6f, 4.0f}, "Mirror"},
    // Where the crossing sets the player down, looking at the paint slot beside the mirror.
    {"mirror-mainroom-slot", 3, {12.9f, 1.6f, 5.3f}, "MirrorSlot MainRoom"},
    {"mirror-mainroom-cage", 3, {6.0f, 1.6f, 5.5f}, "Cage"},
    {"mirror-mainroom-cabinet", 3, {8.0f, 1.6f, 5.0f}, "Living Room Cabinet"},
    {"mirror-bedroom-lamp", 3, {-3.0f, 1.6f, 7.5f}, "TorchPlacer"},
    {"mirror-tvroom", 3, {-2.0f, 1.6f, 3.5f}, "TV Cabinet"},
    // The living-room mirror painted blue: the cloth's triangle over its arrow, and one on the slot.
    {"mirror-mainroom-painted", 3, {10.0f, 1.6f, 4.0f}, "Mirror", false, "MirrorSlot MainRoom"},
    {"detection-mainroom", 3, {11.0f, 1.6f, 5.3f}, "Door Hall MainRoom", true},
    {"detection-bedroom", 3, {-3.0f, 1.6f, 7.5f}, "TorchPlacer", true},
    {"detection-tvroom", 3, {-2.0f, 1.6f, 3.5f}, "TV Cabinet", true},
};

// The player camera's colour effect (the one the detection switches on), copied onto the viewpoint's
// camera and shown.
void showDetectionColour(World& world, GameObject& rig) {
    ColorEffect* source = nullptr;
    for (ColorEffect* c : world.findObjectsOfType<ColorEffect>(true))
        if (c->gameObject().getComponent<Camera>() && c->gameObject().name() == "Main Camera") source = c;
    ASSERT_TRUE(source) << "the player camera carries no colour effect";
    auto* colour = rig.addComponent<ColorEffect>();
    colour->effect = source->effect;
    colour->strength = source->strength;
    colour->contrast = source->contrast;
    colour->brightness = source->brightness;
    colour->tint = source->tint;
    colour->on = true;
}

void paint(World& world, const char* slot) {
    GameObject* g = world.find(slot);
    MirrorItemPlacer* placer = g ? g->getComponent<MirrorItemPlacer>() : nullptr;
    ASSERT_TRUE(placer) << slot << " is no paint slot";
    placer->SetPlacerItem(Items::BluePaint);
}

Vector3 aimPoint(GameObject& target) {
    if (auto* collider = target.getComponentInChildren<Collider>()) {
        physics::Aabb b = collider->bounds();
        if (b.valid()) return (b.min + b.max) * 0.5f;
    }
    return target.transform().position();
}

class HouseLook : public ::testing::TestWithParam<Viewpoint> {
protected:
    void SetUp() override {
        std::string error;
        context = EglOffscreenContext::create(Width, Height, &error);
        ASSERT_TRUE(context) << "no offscreen GL ES 3 context: " << error;
        auto backend = GlesRenderBackend::create(&error);
        ASSERT_TRUE(backend) << error;
        backend->setDefaultFramebuffer(context->framebuffer());
        setUpGame();
        world = std::make_unique<World>();
        world->setScreenSize(Width, Height);
        world->system<RenderSystem>().setBackend(std::move(backend));
    }

    void TearDown() override {
        world.reset();
        Statics::resetAll();
    }

    // The scene as a player finds it on arrival, the interface put away and every other camera off.
    Camera* stage(const Viewpoint& v) {
        PreferenceHandler::isIntroComplete(1);
        StaticManager::Instance().isRealWorld = v.buildIndex == 2;
        SceneManager::loadScene(v.buildIndex);
        world->stepFrames(3);
        for (Canvas* c : world->findObjectsOfType<Canvas>()) c->gameObject().setActive(false);
        for (Camera* c : world->findObjectsOfType<Camera>()) c->setEnabled(false);
        GameObject* rig = world->createGameObject("Viewpoint");
        auto* cam = rig->addComponent<Camera>();
        cam->fieldOfView = 62;
        cam->nearClipPlane = 0.05f;
        cam->farClipPlane = 40;
        auto* grain = rig->addComponent<FilmGrain>();
        grain->animate = false;
        if (v.detection) showDetectionColour(*world, *rig);
        if (v.paintedSlot) paint(*world, v.paintedSlot);
        GameObject* target = world->find(v.target);
        EXPECT_TRUE(target) << v.target;
        if (!target) return nullptr;
        Vector3 d = aimPoint(*target) - v.eye;
        float flat = std::sqrt(d.x * d.x + d.z * d.z);
        rig->transform().setPositionAndRotation(
            v.eye, Quaternion::euler(-std::atan2(d.y, flat) * Mathf::Rad2Deg, std::atan2(d.x, d.z) * Mathf::Rad2Deg, 0));
        aim = aimPoint(*target);
        world->stepFrames(2);
        return cam;
    }

    std::unique_ptr<EglOffscreenContext> context;
    std::unique_ptr<World> world;
    Vector3 aim;
};

float meanLuminance(const Picture& p) {
    double sum = 0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) sum += (p.rgba[i] + p.rgba[i + 1] + p.rgba[i + 2]) / 3.0;
    return static_cast<float>(sum / (static_cast<double>(p.width) * p.height));
}

} // namespace

TEST_P(HouseLook, TheViewIsReadable) {
    const Viewpoint& v = GetParam();
    Camera* cam = stage(v);
    ASSERT_TRUE(cam);
    Picture image;
    ASSERT_TRUE(world->system<RenderSystem>().backend().readPixels(image));
    std::string error;
    EXPECT_TRUE(writePng(image, std::string(VITRAK_LOOK_OUTPUT_DIR) + "/" + v.name + ".png", &error)) << error;

    Vector3 s = cam->worldToScreenPoint(aim);
    const int x = std::clamp(static_cast<int>(s.x), 0, Width - 1);
    const int y = std::clamp(Height - 1 - static_cast<int>(s.y), 0, Height - 1);
    const int r = Height / 40;
    const float target = image.luminance(x, y, r) * 255.0f;
    float around = 0;
    int n = 0;
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * Mathf::PI / 4.0f;
        const int px = x + static_cast<int>(std::cos(a) * 5.0f * static_cast<float>(r));
        const int py = y + static_cast<int>(std::sin(a) * 5.0f * static_cast<float>(r));
        if (px < 0 || py < 0 || px >= Width || py >= Height) continue;
        around += image.luminance(px, py, r) * 255.0f;
        ++n;
    }
    around = n ? around / static_cast<float>(n) : 0.0f;
    const float mean = meanLuminance(image);
    const float contrast = std::fabs(target - around) / (target + around + 1.0f);
    std::printf("look %-26s mean %5.1f  target %5.1f  around %5.1f  contrast %.2f\n", v.name, mean, target, around,
                contrast);
    EXPECT_GE(mean, MinMean) << v.name << " is black on a phone";
    EXPECT_TRUE(contrast >= MinContrast || target >= LitTarget)
        << v.name << ": " << v.target << " melts into its surroundings";
}

INSTANTIATE_TEST_SUITE_P(House, HouseLook, ::testing::ValuesIn(Viewpoints),
                         [](const auto& param) {
                             std::string n = param.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });
