// The mirror world as the game reads it from content/: it holds a registered pursuer, room volumes for the
// three rooms with a puzzle-spot volume inside the room it names, the detection effect on the player
// camera, and a fail cinematic whose run-ending call sits outside what CallEnd copies.
#include <string>
#include <vector>

#include "engine/loader/SceneManager.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/storage/Prefs.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/mirror/EnemySpawnEffects.hpp"
#include "game/mirror/PlayerInMirrorRoom.hpp"
#include "game/mirror/RoomsManager.hpp"
#include "game/mirror/VitrakAi.hpp"
#include "game/player/EventOnEnable.hpp"
#include "GameTestSupport.hpp"

namespace {

// Loads the real mirror-world scene for each test and inspects what is in it; apart from the two
// frames in the constructor no game time is played.
class PursuerSceneTest : public GameTest {
protected:
    // The order matters: component types are registered first, and the intro and world flags are
    // set before the load, so the scene's components find them in place when they start.
    PursuerSceneTest() {
        registerGameTypes();
        engine::Prefs::setInt("introScene", 1);
        StaticManager::Instance().isRealWorld = false;
        engine::SceneManager::loadScene(3);
        frames(2);
    }

    // Throws instead of returning null, so callers can use the reference at once and a missing
    // object ends the test with its name in the message.
    engine::GameObject& object(const std::string& name) {
        engine::GameObject* g = world.find(name);
        if (!g) throw std::runtime_error("no object " + name);
        return *g;
    }
};

TEST_F(PursuerSceneTest, EachRoomHasItsVolumeAndEachPuzzleSpotLiesInTheRoomItNames) {
    ASSERT_TRUE(VitrakAi::Instance) << "a registered pursuer";
    struct Case {
        const char* spot;
        RoomType room;
    };
    const Case cases[] = {{"Puzzle Spot Shadow", RoomType::BedRoom},
                          {"Puzzle Spot Disc", RoomType::MainRoom},
                          {"Puzzle Spot Dial", RoomType::MainRoom}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spot);
        auto* spot = object(c.spot).getComponent<PlayerInMirrorRoom>();
        ASSERT_NE(spot, nullptr);
        EXPECT_EQ(spot->roomType, c.room);
        // The room object's name is put together from the enum's text, so renaming a room in the
        // scene or in toString breaks this lookup.
        auto* room = object(std::string("Room ") + toString(c.room)).getComponent<RoomsManager>();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->roomType, c.room);
        auto* roomVolume = room->getComponent<engine::Collider>();
        auto* spotVolume = spot->getComponent<engine::Collider>();
        ASSERT_TRUE(roomVolume && spotVolume);
        EXPECT_TRUE(roomVolume->isTrigger() && spotVolume->isTrigger());
        engine::Vector3 centre = spot->transform().position();
        engine::physics::Aabb box = roomVolume->bounds();
        // Height is left out: only x and z are compared. The bounds are strict, so a spot lying
        // exactly on the edge of its room counts as outside.
        EXPECT_TRUE(centre.x > box.min.x && centre.x < box.max.x && centre.z > box.min.z && centre.z < box.max.z)
            << "the spot at " << centre.x << ", " << centre.z << " is outside its room";
    }
    // No puzzle spot in the table names this room, so the loop never reaches it and its volume is
    // checked by itself.
    EXPECT_EQ(object("Room TvRoom").getComponent<RoomsManager>()->roomType, RoomType::TvRoom);
}

TEST_F(PursuerSceneTest, ThePlayerCameraCarriesTheDetectionEffectSwitchedOff) {
    engine::Camera* camera = GameManager::Instance->playerCam.get();
    ASSERT_NE(camera, nullptr);
    auto* effects = camera->getComponent<EnemySpawnEffects>();
    ASSERT_NE(effects, nullptr);
    // Enabling this component is what starts the shake, so it has to be off when the scene opens.
    EXPECT_FALSE(effects->enabled());
    EXPECT_TRUE(effects->shake) << "the shake's animator";
    EXPECT_GT(effects->Duration, 0.0f);
    // The product fails when either factor is zero, since either one would leave the camera still.
    EXPECT_GT(effects->Strength * effects->ShakeTime, 0.0f);
    auto* colour = camera->getComponent<engine::ColorEffect>();
    ASSERT_NE(colour, nullptr);
    EXPECT_FALSE(colour->enabled());
    EXPECT_TRUE(colour->carryToViewsAbove) << "close-ups show the warning too";
}

TEST_F(PursuerSceneTest, TheRunEndingCallOfTheFailCinematicIsNotCopiedWithIt) {
    engine::GameObject* cinematic = GameManager::Instance->FailEndCinematic.get();
    ASSERT_NE(cinematic, nullptr);
    int calls = 0;
    for (EventOnEnable* e : world.findObjectsOfType<EventOnEnable>(true))
        for (const engine::PersistentCall& call : e->eventsOnEnable.persistentCalls()) {
            if (call.method != "CallEnd") continue;
            ++calls;
            EXPECT_FALSE(e->transform().isChildOf(cinematic->transform())) << "CallEnd copies the cinematic";
            // Compared by identity as well, so the cinematic object itself is ruled out however
            // isChildOf treats a transform and itself.
            EXPECT_NE(&e->gameObject(), cinematic);
            EXPECT_EQ(call.target.get(), GameManager::Instance.get());
        }
    // The checks in the loop pass trivially when no CallEnd is found, so the count proves that one
    // exists, and that there is no second one.
    EXPECT_EQ(calls, 1);
}

} // namespace
