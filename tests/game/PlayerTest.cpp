// The player controller: walking speed against the joystick, the walking thresholds, gravity held by the
// floor, and the look control's limits, sensitivity and stop under a time scale of 0, through the real
// gameplay interface too.
#include <cmath>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/Time.hpp"
#include "engine/storage/Prefs.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiDriver.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/GameTypes.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/player/CharacterRotation.hpp"
#include "game/player/PlayerMovement.hpp"
#include "GameTestSupport.hpp"

namespace {

// Sets up what the player needs around it: a listener, the walking sound, a floor and the
// joystick. The floor's top lies at y = 0 (centre -0.5 plus half its height of 1), and its 200
// units leave ample room for the longest walk of 30.
class PlayerTest : public GameTest {
protected:
    PlayerTest() {
        registerGameTypes();
        world.createGameObject("Listener")->addComponent<engine::AudioListener>();
        engine::GameObject* am = world.createGameObject("AudioManager");
        // Inactive until its sound list is filled, so the manager wakes with the walking sound
        // already listed.
        am->setActive(false);
        audio = am->addComponent<AudioManager>();
        audio->sounds.push_back(Sound{PlayerMovement::WalkingSound,
                                      engine::AudioClipCache::find(placeholderClipName(PlayerMovement::WalkingSound)),
                                      1.0f, 1.0f, false, 0.0f, 128, false, nullptr});
        am->setActive(true);
        engine::GameObject* floor = world.createGameObject("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<engine::BoxCollider>()->setSize({200, 1, 200});
        // The gameplay interface's own joystick, moved by a finger through the event system.
        auto prefab = engine::Resources::load("UI/GameplayInterface");
        engine::GameObject* ui = prefab ? engine::Resources::instantiate(*prefab) : nullptr;
        stick = ui ? ui->getComponentInChildren<engine::Joystick>() : nullptr;
        frames(1);
    }

    // Puts a finger on the stick and pushes it to `value` (each axis -1..1), leaving it held.
    void holdStick(engine::Vector2 value) {
        world.system<engine::UiSystem>().drawList();
        auto* bg = engine::RectTransform::of(stick->gameObject());
        engine::Vector2 centre = bg->screenPosition();
        // Half the stick's size is a deflection of 1, so 0.21 puts the finger 21 percent of the
        // way from the centre to the edge.
        engine::Vector2 target = bg->screenTransform().apply(engine::Vector2::scale(value, bg->rect().size() * 0.5f));
        // Only the first call puts a finger down, at the centre. Later calls move that same
        // finger, so the stick passes from one value to the next without a release.
        if (finger < 0) {
            finger = driver.input().newPointer();
            driver.input().down(finger, centre);
            driver.input().frames(1);
        }
        driver.input().move(finger, target);
        driver.input().frames(2);
    }

    PlayerMovement* makePlayer(float speed, float yaw = 0.0f) {
        engine::GameObject* body = world.createGameObject("Player");
        body->setTag("Player");
        // Kept inactive until the capsule, joystick, animator and speed are assigned, so the
        // movement never runs half configured.
        body->setActive(false);
        body->transform().setPositionAndRotation({0, 1.0f, 0}, engine::Quaternion::euler(0, yaw, 0));
        auto* capsule = body->addComponent<engine::CharacterController>();
        capsule->setRadius(0.3f);
        capsule->setHeight(1.7f);
        auto* animator = body->addComponent<engine::Animator>();
        // The controller has a single state and no transitions; it exists to give the movement a
        // "walk" parameter to write and the tests one to read.
        animator->setController(engine::AnimatorController::parseText(
            R"({"parameters": [{"name": "walk", "type": "int"}], "clips": {}, "states": [{"name": "Idle"}],
                "entry": "Idle", "transitions": []})",
            "walk.json"));
        auto* movement = body->addComponent<PlayerMovement>();
        movement->controller = capsule;
        movement->joystick = stick;
        movement->animator = animator;
        movement->speed = speed;
        body->setActive(true);
        seconds(0.5f); // settle on the floor
        return movement;
    }

    // Drops the height, so that settling on the floor does not count as walking.
    engine::Vector3 flat(engine::Vector3 v) const { return {v.x, 0, v.z}; }

    AudioManager* audio = nullptr;
    engine::Joystick* stick = nullptr;
    engine::UiDriver driver{world};
    // Negative until holdStick has put a finger down; from then on it is the pointer that stays
    // held.
    int finger = -1;
};

TEST_F(PlayerTest, FullDeflectionWalksAtSpeedUnitsPerSecondInTheBodysFrame) {
    struct Case {
        float speed, yaw;
        engine::Vector2 stick;
        engine::Vector3 perSecond;
    };
    // A diagonal of length 1: each axis gives 3 × 0.707 = 2.12 units per second, which together
    // make the full speed of 3.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {3, 0, {0, 1}, {0, 0, 3}},
        {3, 0, {1, 0}, {3, 0, 0}},
        {3, 0, {0, -1}, {0, 0, -3}},
        {3, 90, {0, 1}, {3, 0, 0}},           // forward is where the body faces
        {3, 0, {d, d}, {3 * d, 0, 3 * d}},    // the stick's own length: no extra normalisation
        {15, 0, {0, 1}, {0, 0, 15}},          // the default: five times too fast in a house built in metres
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " yaw " << c.yaw << " stick " << c.stick.x << ","
                                        << c.stick.y);
        PlayerMovement* player = makePlayer(c.speed, c.yaw);
        engine::Vector3 start = player->transform().position();
        ASSERT_TRUE(driver.moveJoystick(*stick, c.stick, 2.0f));
        engine::Vector3 walked = flat(player->transform().position() - start);
        // The walk lasts 2 s, so at speed 3 it covers 6 units and may be off by 0.06, one percent
        // of the way.
        EXPECT_LT((walked - c.perSecond * 2.0f).magnitude(), 0.02f * c.speed)
            << "walked " << walked.x << ", " << walked.z;
        // The next player is created at the same spot, so this one must be gone by then.
        world.destroy(&player->gameObject());
        frames(1);
    }
}

TEST_F(PlayerTest, OnlyADeflectionPastTwoTenthsCountsAsWalking) {
    // The thresholds read the stick's values: a linear stick here, so a push is its value.
    stick->deadZone = 0.0f;
    stick->responseExponent = 1.0f;
    PlayerMovement* player = makePlayer(3);
    auto* animator = player->getComponent<engine::Animator>();
    struct Case {
        engine::Vector2 stick;
        bool walking;
    };
    const Case cases[] = {{{0.2f, 0}, false},  {{0.2f, 0.2f}, false}, {{-0.2f, 0.1f}, false}, {{0.21f, 0}, true},
                          {{0, -0.21f}, true}, {{0, 0}, false},       {{-1, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stick.x << ", " << c.stick.y);
        holdStick(c.stick);
        EXPECT_EQ(animator->getInteger("walk"), c.walking ? 1 : 0);
        EXPECT_EQ(audio->isSoundPlaying(PlayerMovement::WalkingSound), c.walking);
    }
}

TEST_F(PlayerTest, ASmallPushOfTheRealStickCreepsAndALandingThumbDoesNotWalk) {
    PlayerMovement* player = makePlayer(3);
    struct Case {
        engine::Vector2 land, to; // each axis in stick half sizes from its middle
        float least, most;        // metres walked in one second
    };
    const Case cases[] = {
        {{0, 0}, {0, 0.08f}, 0, 0},          // inside the dead zone
        {{0, 0}, {0, 0.2f}, 0, 0.05f},       // a small push creeps
        {{0, 0}, {0, 0.5f}, 0.4f, 0.8f},     // half a push walks a fifth of the speed
        {{0, 0}, {0, 1}, 2.9f, 3.05f},       // the rim walks at full speed
        {{0.4f, 0}, {0.4f, 0}, 0, 0},        // the thumb lands off the middle: no push yet
        {{0.4f, 0}, {0.4f, 0.2f}, 0, 0.05f}, // and a small push from there creeps too
    };
    auto* bg = engine::RectTransform::of(stick->gameObject());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "land " << c.land.x << "," << c.land.y << " to " << c.to.x << "," << c.to.y);
        world.system<engine::UiSystem>().drawList();
        auto at = [&](engine::Vector2 v) { return bg->screenTransform().apply(engine::Vector2::scale(v, bg->rect().size() * 0.5f)); };
        int id = driver.input().newPointer();
        driver.input().down(id, at(c.land));
        driver.input().frames(1);
        driver.input().move(id, at(c.to));
        driver.input().frames(1);
        engine::Vector3 start = player->transform().position();
        seconds(1.0f);
        float walked = flat(player->transform().position() - start).magnitude();
        EXPECT_GE(walked, c.least);
        EXPECT_LE(walked, c.most);
        driver.input().up(id, at(c.to));
        driver.input().frames(2);
    }
}

// The fall speed keeps adding up while the body stands. After the half second of settling and
// these 10 s it must be beyond 90 downwards, yet the height may not move by more than a
// centimetre.
TEST_F(PlayerTest, StandingStillTheFloorHoldsTheGrowingFall) {
    PlayerMovement* player = makePlayer(3);
    float standing = player->transform().position().y;
    seconds(10.0f);
    EXPECT_NEAR(player->transform().position().y, standing, 0.01f);
    EXPECT_LT(player->fallVelocity().y, -90.0f) << "nothing resets the fall; the floor absorbs it";
}

// The camera is a child of the body, and a drag is split between them: sideways movement turns the
// body, vertical movement tilts only the camera. Pitch is negative when looking up, so -70 is the
// upper limit and 60 the lower.
class LookTest : public GameTest {
protected:
    LookTest() {
        registerGameTypes();
        body = world.createGameObject("Body");
        cam = world.createGameObject("Cam", &body->transform());
        look = world.createGameObject("Look")->addComponent<CharacterRotation>();
        look->chnageCamera(&cam->transform(), &body->transform());
        look->minLookAngle = -70;
        look->maxLookAngle = 60;
        frames(1); // a frame of 1/60 s: every drag below is scaled by it
    }
    float yaw() const { return body->transform().eulerAngles().y; }

    engine::GameObject* body = nullptr;
    engine::GameObject* cam = nullptr;
    CharacterRotation* look = nullptr;
};

// 120 px give 10 degrees. The drag of 5000 px would go far past -70 and is cut there, and the
// excess is not remembered: 12 px back give -69 at once.
TEST_F(LookTest, PitchStaysWithinTheLimitsAndReversesAtOnce) {
    struct Step {
        engine::Vector2 drag;
        float pitch;
    };
    // One pixel turns 5 / 60 of a degree at 60 frames per second; dragging up looks up (negative pitch).
    const Step steps[] = {
        {{0, 120}, -10},  {{0, 5000}, -70}, {{0, 5000}, -70}, // held at the upper limit
        {{0, -12}, -69},                                      // no dead travel on the way back
        {{0, -9000}, 60},
    };
    for (const Step& s : steps) {
        look->OnDrag(s.drag);
        EXPECT_NEAR(look->pitch(), s.pitch, 1e-3f);
        // Compares the camera's real rotation as well, since the stored pitch could be right
        // without being applied.
        EXPECT_LT(engine::Quaternion::angle(cam->transform().localRotation(), engine::Quaternion::euler(s.pitch, 0, 0)),
                  0.01f);
    }
    look->OnDrag({120, 0});
    EXPECT_NEAR(yaw(), 10.0f, 1e-2f) << "dragging right turns the body right";
}

// The expected yaw is 120 / 12 = 10 degrees times the look speed, whatever the frame length. The
// last two rows show the setting's limits: 99 acts as 3 and gives 30 degrees, and 0.01 acts as
// 0.25 and gives 2.5.
TEST_F(LookTest, ADragTurnsByItsDistanceWhateverTheFrameRateTimesTheLookSpeed) {
    struct Case {
        float frameSeconds;
        float lookSpeed; // the player's setting; 0 leaves it unset
        float yaw;       // after a 120 px drag to the right
    };
    // 3 fps used to turn a 120 px drag by 200 degrees (clamped frames still by 60); now every rate agrees.
    const Case cases[] = {{1.0f / 60, 0, 10}, {1.0f / 3, 0, 10}, {1.0f / 144, 0, 10}, {0.1f, 0, 10},
                          {1.0f / 60, 2, 20}, {1.0f / 3, 0.5f, 5}, {1.0f / 60, 99, 30}, {1.0f / 60, 0.01f, 2.5f}};
    // (The look speed is clamped to 0.25..3.)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameSeconds);
        SCOPED_TRACE(c.lookSpeed);
        // Yaw adds up on the body from drag to drag, so every case starts facing forward again.
        body->transform().setRotation(engine::Quaternion::identity());
        if (c.lookSpeed > 0) PreferenceHandler::lookSpeed(c.lookSpeed);
        else engine::Prefs::deleteKey(PreferenceHandler::LookSpeedKey);
        // The step sets the frame length that the drag after it will see, so it has to come first.
        world.step(c.frameSeconds);
        look->OnDrag({120, 0});
        EXPECT_NEAR(yaw(), c.yaw, 1e-2f);
    }
}

TEST_F(LookTest, TheTurnFollowsDisplayPixelsWhereTheGameDrawsFewer) {
    struct Case {
        float displayPerScreen; // 1.5: a 3x phone under the web build's 2x canvas
        float lookSpeed;
        engine::Vector2 drag; // screen pixels
        float yaw, pitch;     // degrees after the drag
    };
    // One display pixel turns 5 / 60 of a degree: 180 degrees take 2160 display pixels, on a 3x phone
    // 720 of the page's pixels, which its 2x canvas counts as 1440.
    const Case cases[] = {
        {1, 1, {120, 0}, 10, 0},    {1.5f, 1, {1440, 0}, 180, 0},   {1.5f, 1, {0, 80}, 0, -10},
        {1.5f, 2, {240, 0}, 60, 0}, {1.5f, 0.5f, {-480, 0}, -30, 0}, {1, 3, {0, -40}, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displayPerScreen << " x" << c.lookSpeed);
        body->transform().setRotation(engine::Quaternion::identity());
        look->setPitch(0);
        world.setDisplayPixelsPerScreenPixel(c.displayPerScreen);
        PreferenceHandler::lookSpeed(c.lookSpeed);
        look->OnDrag(c.drag);
        float turned = std::remainder(yaw() - c.yaw, 360.0f);
        EXPECT_NEAR(turned, 0.0f, 1e-2f);
        EXPECT_NEAR(look->pitch(), c.pitch, 1e-3f);
    }
}

// At normal speed 300 px would turn the view by 25 degrees on each axis. One frame runs after the
// scale is set, so that the drag meets a frame of zero length.
TEST_F(LookTest, ADragWhileTimeStandsStillChangesNothing) {
    engine::Time::setTimeScale(0.0f);
    frames(1);
    look->OnDrag({300, 300});
    EXPECT_EQ(look->pitch(), 0.0f);
    EXPECT_NEAR(yaw(), 0.0f, 1e-4f);
}

// Here the drag travels through the pointer and the interface instead of a direct call. 240 px at
// 5 / 60 of a degree each make 20 degrees, with a wider tolerance than in the direct tests.
TEST_F(LookTest, TheGameplayInterfaceLookSurfaceTurnsTheBodyThroughRealDrags) {
    auto prefab = engine::Resources::load("UI/GameplayInterface");
    ASSERT_TRUE(prefab);
    engine::GameObject* ui = engine::Resources::instantiate(*prefab);
    ASSERT_TRUE(ui);
    auto* surface = ui->getComponentInChildren<CharacterRotation>();
    ASSERT_TRUE(surface);
    surface->chnageCamera(&cam->transform(), &body->transform());
    frames(2);
    engine::UiDriver driver(world);
    ASSERT_TRUE(driver.dragSurface(*surface, {240, 0}, 10));
    EXPECT_NEAR(yaw(), 20.0f, 0.5f);
    EXPECT_EQ(CharacterRotation::lookSensitivity, 5.0f);
}

} // namespace
