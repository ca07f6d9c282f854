// The two world scenes as the game reads them from content/: they load cleanly, hold what the gameplay
// components expect of them (references, names, layers, item order), put colliders where the view ray and
// the walking capsule meet them, and the mirror world is the real house flipped.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/PlanarMirror.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/storage/Prefs.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/UiDriver.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/flow/UiManager.hpp"
#include "game/mirror/MirrorItemPlacer.hpp"
#include "game/mirror/SceneSwitchEffect.hpp"
#include "game/player/DoorManual.hpp"
#include "game/player/ItemCollector.hpp"
#include "game/player/ItemsHandler.hpp"
#include "game/player/OppositeSideDoorOpen.hpp"
#include "game/player/PlayerInteractionWithItems.hpp"
#include "game/player/PlayerMovement.hpp"
#include "GameTestSupport.hpp"

namespace {

constexpr int RealWorld = 2;
constexpr int MirrorWorld = 3;

class HouseSceneTest : public GameTest {
protected:
    HouseSceneTest() { registerGameTypes(); }

    // Loads a world scene past its first frame; the intro is taken as seen unless asked for.
    void load(int buildIndex, bool intro = false) {
        engine::Prefs::setInt("introScene", intro ? 0 : 1);
        StaticManager::Instance().isRealWorld = buildIndex == RealWorld;
        engine::LogCapture log;
        engine::SceneManager::loadScene(buildIndex);
        frames(2);
        for (const engine::LogLine& line : log.lines())
            if (line.level >= engine::LogLevel::Warning) problems.push_back(line.text);
    }

    engine::GameObject& object(const std::string& path) {
        engine::GameObject* g = world.find(path);
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }

    // What the scanner's ray from `from` towards `to` strikes first, with the scanner's own mask.
    engine::GameObject* firstHit(engine::Vector3 from, engine::Vector3 to) {
        auto* scanner = world.findObjectOfType<PlayerInteractionWithItems>();
        engine::RaycastHit hit;
        engine::Ray ray{from, (to - from).normalized()};
        if (!world.system<engine::PhysicsWorld>().raycast(ray, hit, 10.0f, scanner->layerContainingObjects))
            return nullptr;
        return &hit.transform->gameObject();
    }

    std::vector<std::string> problems;
};

struct WorldCase {
    int buildIndex;
    const char* name;
};

class EachWorld : public HouseSceneTest, public ::testing::WithParamInterface<WorldCase> {};

INSTANTIATE_TEST_SUITE_P(House, EachWorld,
                         ::testing::Values(WorldCase{RealWorld, "Real"}, WorldCase{MirrorWorld, "Mirror"}),
                         [](const auto& world) { return std::string(world.param.name); });

TEST_P(EachWorld, LoadsWithoutWarningsAndWiresTheController) {
    load(GetParam().buildIndex);
    EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    ASSERT_TRUE(GameManager::Instance);
    GameManager& gm = *GameManager::Instance;
    ASSERT_TRUE(gm.Player);
    EXPECT_TRUE(gm.Player->compareTag("Player"));
    ASSERT_TRUE(gm.playerCam);
    EXPECT_EQ(engine::Camera::main(), gm.playerCam.get()) << "the player's camera is the main one";
    EXPECT_TRUE(gm.FailEndCinematic);
    EXPECT_FALSE(gm.FailEndCinematic->activeSelf());
    EXPECT_TRUE(gm.CrossHair);
    EXPECT_TRUE(gm.mirrorCamera && gm.mirrorEffectCamera);
    ASSERT_TRUE(gm.uiManager);
    for (const char* const* name = UiManager::buttonNames(); *name; ++name)
        if (std::string(*name) != "mirrorInteract") {
            EXPECT_TRUE(gm.uiManager->buttonNamed(*name)) << *name;
        }
    EXPECT_TRUE(gm.uiManager->ItemToolTip);
    ASSERT_TRUE(SceneSwitchEffect::Instance);
    EXPECT_TRUE(SceneSwitchEffect::Instance->rippleEffectOBJ && SceneSwitchEffect::Instance->forwardImageFade &&
                SceneSwitchEffect::Instance->reverseImageFade);
    if (GetParam().buildIndex == RealWorld) {
        EXPECT_TRUE(gm.IntroScene);
        EXPECT_FALSE(gm.PuzzleDoor) << "the disc puzzle's door stands in the mirror world";
    } else {
        EXPECT_TRUE(gm.PuzzleDoor);
        EXPECT_TRUE(gm.PuzzleDoor->isLocked);
        EXPECT_TRUE(gm.CageDoorAnim && gm.CageCam);
        EXPECT_FALSE(gm.CageDoorAnim->enabled()) << "the cage opens only at the end";
    }
}

TEST_P(EachWorld, ItemsHandlerListsEveryKindAtItsOwnIndex) {
    load(GetParam().buildIndex);
    auto* handler = world.findObjectOfType<ItemsHandler>();
    ASSERT_TRUE(handler);
    ASSERT_EQ(handler->ItemsOBJ.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(handler->ItemsOBJ[k]) << k;
        auto* item = handler->ItemsOBJ[k]->getComponent<ItemCollector>();
        ASSERT_TRUE(item) << k;
        EXPECT_EQ(static_cast<int>(item->items), k);
        EXPECT_TRUE(item->PickParent) << "every item flies into the player's hand";
    }
}

TEST_P(EachWorld, OneMirrorLeadsAcrossAndFacesTheRoom) {
    load(GetParam().buildIndex);
    int mirrors = 0;
    for (engine::GameObject* g : world.allObjects())
        if (g->name() == "Mirror") ++mirrors;
    ASSERT_EQ(mirrors, 1);
    engine::GameObject& mirror = object("Mirror");
    auto* glass = mirror.getComponent<engine::PlanarMirror>();
    ASSERT_TRUE(glass);
    // The reflecting side looks into the living room, away from the west wall (east wall when flipped).
    float inward = GetParam().buildIndex == RealWorld ? 1.0f : -1.0f;
    EXPECT_NEAR(glass->worldNormal().x, inward, 1e-3f);
}

TEST_P(EachWorld, RoomDoorsSwingAwayFromEitherSide) {
    load(GetParam().buildIndex);
    int roomDoors = 0;
    for (DoorManual* door : world.findObjectsOfType<DoorManual>()) {
        if (!door->isDoor) continue;
        ++roomDoors;
        ASSERT_TRUE(door->doorPivot);
        EXPECT_TRUE(door->doorPivot->getComponent<engine::BoxCollider>()) << door->gameObject().name();
        auto sides = door->gameObject().getComponentsInChildren<OppositeSideDoorOpen>();
        ASSERT_EQ(sides.size(), 2u) << door->gameObject().name();
        EXPECT_NE(sides[0]->doorOpen.y, 0.0f);
        EXPECT_FLOAT_EQ(sides[0]->doorOpen.y, -sides[1]->doorOpen.y) << "one side opens each way";
        for (auto* side : sides) EXPECT_TRUE(side->getComponent<engine::BoxCollider>()->isTrigger());
    }
    EXPECT_EQ(roomDoors, 4) << "Hall to MainRoom, to BedRoom, the double door, the front door";
}

// Rays the scanner would cast from where a player stands: (world, eye, what the ray aims at, what it meets).
struct SightCase {
    int buildIndex;
    const char* what;
    engine::Vector3 eye;
    const char* target;
    const char* expected;
};

void PrintTo(const SightCase& c, std::ostream* os) { *os << c.what; }
void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.name; }

class Sight : public HouseSceneTest, public ::testing::WithParamInterface<SightCase> {};

INSTANTIATE_TEST_SUITE_P(
    House, Sight,
    ::testing::Values(
        SightCase{RealWorld, "HallDoor", {-2.5f, 1.63f, 5.0f}, "Doors/Door Hall MainRoom/Hinge",
                  "Doors/Door Hall MainRoom/Hinge"},
        SightCase{RealWorld, "FrontDoor", {-2.0f, 1.63f, 1.3f}, "Doors/Front Door/Hinge", "Doors/Front Door/Hinge"},
        SightCase{RealWorld, "DoubleDoorRightLeaf", {-1.2f, 1.63f, 2.1f}, "Doors/Door Hall TvRoom/HingeRight",
                  "Doors/Door Hall TvRoom/HingeLeft"},
        SightCase{RealWorld, "Clock", {-9.0f, 1.63f, 8.6f}, "Clock", "Clock"},
        // Until the clock is solved (a fresh start is at its step) the cloth hangs over the real mirror.
        SightCase{RealWorld, "CoveredMirror", {-12.6f, 1.63f, 5.3f}, "Mirror", "MirrorCloth"},
        SightCase{RealWorld, "BedsideDrawer", {6.9f, 1.63f, 10.2f}, "Bedside Table", "Bedside Table"},
        SightCase{RealWorld, "TvCabinet", {4.0f, 1.63f, -1.4f}, "TV Cabinet", "TV Cabinet"},
        SightCase{RealWorld, "Wardrobe", {1.0f, 1.63f, 10.0f}, "BedRoom Furniture/Wardrobe/Front",
                  "BedRoom Furniture/Wardrobe/Front"},
        SightCase{RealWorld, "BluePaint", {6.6f, 1.63f, 0.9f}, "BluePaint", "BluePaint"},
        SightCase{MirrorWorld, "UncoveredMirror", {12.6f, 1.63f, 5.3f}, "Mirror", "Mirror"},
        SightCase{MirrorWorld, "TorchPlacer", {-7.3f, 1.63f, 7.3f}, "TorchPlacer", "TorchPlacer"},
        SightCase{MirrorWorld, "PuzzleDoor", {11.5f, 1.63f, 8.0f}, "CabinetDoorHinge", "CabinetDoorHinge"},
        SightCase{MirrorWorld, "BedRoomMirrorSlot", {-6.8f, 1.1f, 8.0f}, "MirrorSlot BedRoom",
                  "MirrorSlot BedRoom"}),
    [](const auto& sight) { return std::string(sight.param.what); });

TEST_P(Sight, TheViewRayMeetsWhatThePlayerLooksAt) {
    const SightCase& c = GetParam();
    load(c.buildIndex);
    engine::GameObject& target = object(c.target);
    engine::Collider* collider = target.getComponent<engine::Collider>();
    ASSERT_TRUE(collider) << c.target;
    engine::GameObject* hit = firstHit(c.eye, collider->bounds().center());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit, &object(c.expected)) << "met " << hit->name();
}

TEST_F(HouseSceneTest, MirrorSlotsHoldTheirRoomAndThreeCloths) {
    load(MirrorWorld);
    std::map<RoomType, int> rooms;
    for (MirrorItemPlacer* slot : world.findObjectsOfType<MirrorItemPlacer>()) {
        ++rooms[slot->roomType];
        ASSERT_EQ(slot->PaintsCloth.size(), 3u);
        for (const auto& cloth : slot->PaintsCloth) {
            ASSERT_TRUE(cloth);
            EXPECT_FALSE(cloth->activeSelf()) << "a slot starts empty";
        }
        EXPECT_TRUE(slot->gameObject().childObject(0)->activeSelf()) << "its first child is the empty look";
    }
    EXPECT_EQ(rooms, (std::map<RoomType, int>{{RoomType::MainRoom, 1}, {RoomType::BedRoom, 1},
                                             {RoomType::TvRoom, 1}}));
}

TEST_F(HouseSceneTest, TheMirrorWorldIsTheRealHouseFlipped) {
    load(RealWorld);
    std::map<std::string, engine::Vector3> real;
    for (auto* c : object("Structure").getComponentsInChildren<engine::BoxCollider>())
        real[c->gameObject().name()] = c->bounds().center();
    ASSERT_GT(real.size(), 20u);
    load(MirrorWorld);
    std::map<std::string, engine::Vector3> flipped;
    for (auto* c : object("Structure").getComponentsInChildren<engine::BoxCollider>())
        flipped[c->gameObject().name()] = c->bounds().center();
    ASSERT_EQ(flipped.size(), real.size());
    for (const auto& [name, p] : real) {
        ASSERT_TRUE(flipped.count(name)) << name;
        EXPECT_NEAR(flipped[name].x, -p.x, 1e-4f) << name;
        EXPECT_NEAR(flipped[name].y, p.y, 1e-4f) << name;
        EXPECT_NEAR(flipped[name].z, p.z, 1e-4f) << name;
    }
}

TEST_F(HouseSceneTest, ThePlayerStandsOnTheHallFloorAndWalksThreeMetresASecond) {
    load(RealWorld);
    engine::GameObject& player = *GameManager::Instance->Player;
    seconds(1.0f);
    EXPECT_NEAR(player.transform().position().y, 0.927f, 0.01f) << "the capsule's centre above the floor";
    auto* movement = player.getComponent<PlayerMovement>();
    ASSERT_TRUE(movement && movement->joystick);
    engine::Vector3 before = player.transform().position();
    // Full deflection straight ahead for a second: the Hall is 4 m wide, so aim along its length (north).
    player.transform().setRotation(engine::Quaternion::euler(0, 0, 0));
    ASSERT_TRUE(engine::UiDriver(world).moveJoystick(*movement->joystick, {0, 1}, 1.0f));
    engine::Vector3 walked = player.transform().position() - before;
    walked.y = 0;
    EXPECT_NEAR(walked.magnitude(), 3.0f, 0.2f);
}

TEST_F(HouseSceneTest, TheFirstVisitPlaysTheIntroInsteadOfThePlayer) {
    load(RealWorld, /*intro=*/true);
    GameManager& gm = *GameManager::Instance;
    EXPECT_TRUE(gm.IntroScene->activeSelf());
    EXPECT_FALSE(gm.Player->activeSelf());
    seconds(29.2f);
    EXPECT_FALSE(gm.IntroScene->activeSelf());
    EXPECT_TRUE(gm.Player->activeSelf());
}

} // namespace
