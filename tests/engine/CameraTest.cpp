/*
 * Checks which camera counts as the main one, how the enabled cameras are ordered, and how points
 * convert between screen and world. The fixture starts with one tagged camera 1.6 units above the
 * origin on a screen of 1920 by 1080, and the expected numbers follow from that. The long
 * selection test changes one shared world step by step and compares the engine's answers with a
 * plain search over the scene. The conversion tests send points to the screen and back, or check
 * directions and heights that can be worked out by hand.
 */
#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        world.setScreenSize(1920, 1080);
        GameObject* go = world.createGameObject("Main Camera");
        go->setTag("MainCamera");
        cam = go->addComponent<Camera>();
        go->transform().setPosition({0, 1.6f, 0});
    }
    World world;
    Camera* cam = nullptr;
};

// Compares axis by axis, but a failure prints both whole vectors, so one bad component can be read
// in context.
void expectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}
} // namespace

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), cam);
    cam->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->setEnabled(true);
    GameObject* other = world.createGameObject("Close-up");
    Camera* closeUp = other->addComponent<Camera>();
    closeUp->depth = 5;
    EXPECT_EQ(Camera::main(), cam) << "untagged cameras are never main";
    EXPECT_EQ(Camera::allCameras().back(), closeUp) << "highest depth last";
}

// The main camera is kept registered as cameras come and go; at every step it is the camera a walk over
// every object finds: the first enabled one tagged "MainCamera", in creation order.
TEST_F(CameraTest, TheMainCameraFollowsCamerasAsTheyEnableAndDisable) {
    // Works out the answer the slow way on each call. It relies on findObjectsOfType returning
    // cameras in creation order, as the first match wins.
    auto walk = [this]() -> Camera* {
        for (Camera* c : world.findObjectsOfType<Camera>())
            if (c->isActiveAndEnabled() && c->compareTag("MainCamera")) return c;
        return nullptr;
    };
    GameObject* rig = world.createGameObject("Rig");
    // Parented to the rig so that a later step can switch this camera off through its parent while
    // its own object stays active.
    GameObject* second = world.createGameObject("Second Main", &rig->transform());
    second->setTag("MainCamera");
    Camera* secondCam = second->addComponent<Camera>();
    GameObject* cutscene = world.createGameObject("Cutscene");
    Camera* cutsceneCam = cutscene->addComponent<Camera>();
    // The steps build on each other: each one acts on the world as the one before left it, so they
    // cannot be reordered or dropped without working out the expected cameras again.
    struct Step {
        const char* what;
        std::function<void()> act;
        Camera* expected;
    };
    const Step steps[] = {
        {"two tagged: the older one", [] {}, cam},
        {"the older one disabled", [&] { cam->setEnabled(false); }, secondCam},
        {"re-enabled after the younger: creation order, not enable order", [&] { cam->setEnabled(true); },
         cam},
        {"the older one's object deactivated", [&] { cam->gameObject().setActive(false); }, secondCam},
        {"the younger one's parent deactivated too", [&] { rig->setActive(false); }, nullptr},
        {"an untagged camera is never main", [&] { cutsceneCam->setEnabled(true); }, nullptr},
        {"tagged while enabled", [&] { cutscene->setTag("MainCamera"); }, cutsceneCam},
        {"the parent back", [&] { rig->setActive(true); }, secondCam},
        {"a second camera on the older object",
         [&] {
             // An earlier step deactivated this object, so it has to come back first. Both of its
             // cameras then qualify, and the older one must win.
             cam->gameObject().setActive(true);
             cam->gameObject().addComponent<Camera>();
         },
         cam},
        {"the older object destroyed",
         [&] {
             world.destroy(&cam->gameObject());
             // The frame runs before the main camera is read, so the destruction has been carried
             // out by then. The steps after this one must not use cam again.
             world.step(1.0f / 60);
         },
         secondCam},
        {"a camera created disabled-by-object",
         [&] {
             GameObject* late = world.createGameObject("Late Main");
             // Deactivated before the tag and the camera are added, so this camera is never
             // active. Once the second camera is disabled, the cutscene camera is the one left.
             late->setActive(false);
             late->setTag("MainCamera");
             late->addComponent<Camera>();
             secondCam->setEnabled(false);
         },
         cutsceneCam},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(Camera::main(), step.expected);
        EXPECT_EQ(Camera::main(), walk());
        std::vector<Camera*> enabled;
        for (Camera* c : world.findObjectsOfType<Camera>())
            if (c->isActiveAndEnabled()) enabled.push_back(c);
        // A stable sort keeps creation order among equal depths. No camera here has its depth
        // changed, so creation order is what the comparison really tests.
        std::stable_sort(enabled.begin(), enabled.end(),
                         [](Camera* a, Camera* b) { return a->depth < b->depth; });
        EXPECT_EQ(Camera::allCameras(), enabled);
    }
}

TEST_F(CameraTest, ScreenConversionsRoundTripInBothProjections) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->orthographic = ortho;
        // Turned on two axes, so that a conversion which ignores the camera's rotation cannot pass
        // by luck.
        cam->transform().setRotation(Quaternion::euler(20, 35, 0));
        const Vector3 points[] = {{0.5f, 1.2f, 4}, {-2, 0, 9}, {3, 2.5f, 6}};
        for (Vector3 point : points) {
            // In camera space z is the distance along the view axis. A point at or behind the
            // camera has no useful screen position and is skipped.
            Vector3 local = cam->transform().inverseTransformPoint(point);
            if (local.z <= 0) continue;
            Vector3 screen = cam->worldToScreenPoint(point);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            expectNear(cam->screenToWorldPoint(screen), point);
            Ray ray = cam->screenPointToRay({screen.x, screen.y});
            // The ray through a point's screen position passes through the point.
            Vector3 toPoint = point - ray.origin;
            // The cross product of two parallel unit vectors is zero, so this compares directions
            // without needing the distance to the point.
            expectNear(Vector3::cross(toPoint.normalized(), ray.direction), Vector3::zero());
        }
    }
}

TEST_F(CameraTest, CentreOfTheScreenLooksForward) {
    // A quarter turn about y swings the view from +z to +x, which is why the centre ray must point
    // right.
    cam->transform().setRotation(Quaternion::euler(0, 90, 0));
    Ray r = cam->screenPointToRay({960, 540});
    expectNear(r.direction, Vector3::right());
    // Screen y grows upwards: a point above the centre is above the view axis.
    Vector3 above = cam->worldToScreenPoint({5, 2.6f, 0});
    // The point is 5 ahead of the camera and 2.6 - 1.6 = 1 above it, so it must land above the
    // middle row, 1080 / 2 = 540.
    EXPECT_GT(above.y, 540.0f);
    cam->orthographic = true;
    cam->orthographicSize = 2;
    // Row 1080 is the top edge, and the third value is the distance in front of the camera. Half
    // the view height, 2, on top of the camera's 1.6 gives 3.6.
    Vector3 top = cam->screenToWorldPoint({960, 1080, 1});
    EXPECT_NEAR(top.y, 1.6f + 2.0f, 1e-4f) << "orthographic size is half the view height";
}
