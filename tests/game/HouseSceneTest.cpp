// The two world scenes as the game reads them from content/: they load cleanly, hold what the gameplay
// components expect of them (references, names, layers, item order), put colliders where the view ray and
// the walking capsule meet them, and the mirror world is the real house flipped.
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderEnvironment.hpp"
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
#include "tests/Need.hpp"

namespace {

// Build indices as SceneManager::loadScene() takes them. They must agree with the order of the
// game's scene list, and load() also derives isRealWorld from them.
constexpr int RealWorld = 2;
constexpr int MirrorWorld = 3;

class HouseSceneTest : public GameTest {
protected:
    // Runs after the base constructor has reset the process-wide state and before any test loads a
    // scene, whose game components need their types registered.
    HouseSceneTest() { registerGameTypes(); }

    // Loads a world scene past its first frame; the intro is taken as seen unless asked for.
    void load(int buildIndex, bool intro = false) {
        // The preference and the world flag are set before the scene loads, because its components
        // consult them as they start. Setting them afterwards would leave the intro and the mirror
        // logic in the wrong state.
        engine::Prefs::setInt("introScene", intro ? 0 : 1);
        StaticManager::Instance().isRealWorld = buildIndex == RealWorld;
        engine::LogCapture log;
        engine::SceneManager::loadScene(buildIndex);
        // The capture stays open over these two frames, so complaints from components starting up
        // are collected along with those from reading the scene.
        frames(2);
        for (const engine::LogLine& line : log.lines())
            if (line.level >= engine::LogLevel::Warning) problems.push_back(line.text);
    }

    // Throws where a plain lookup would give null, so a renamed or missing object fails the test
    // with its path in the message instead of crashing on a null reference.
    engine::GameObject& object(const std::string& path) {
        engine::GameObject* g = world.find(path);
        if (!g) throw std::runtime_error("no object " + path);
        return *g;
    }

    // What the scanner's ray from `from` towards `to` strikes first, with the scanner's own mask.
    engine::GameObject* firstHit(engine::Vector3 from, engine::Vector3 to) {
        // The scanner belongs to the loaded scene, so load() has to come before the first ray.
        // Taking its mask from the component keeps the test in step with the layers the scene
        // gives it.
        auto* scanner = world.findObjectOfType<PlayerInteractionWithItems>();
        engine::RaycastHit hit;
        engine::Ray ray{from, (to - from).normalized()};
        // The ray runs up to 10 units and does not stop at `to`, so it may pass the target and
        // strike something behind it. A hit alone proves little; callers must compare the object
        // returned.
        if (!world.system<engine::PhysicsWorld>().raycast(ray, hit, 10.0f, scanner->layerContainingObjects))
            return nullptr;
        return &hit.transform->gameObject();
    }

    // Warnings and errors from load(). The list is not cleared between loads, so a test that loads
    // both worlds would see the lines of both.
    std::vector<std::string> problems;
};

struct WorldCase {
    int buildIndex;
    const char* name;
};

// Each TEST_P of this class runs once in the real world and once in the mirror world, so its
// checks must hold in both or branch on buildIndex.
class EachWorld : public HouseSceneTest, public ::testing::WithParamInterface<WorldCase> {};

// The name becomes the suffix of the test's name, so GoogleTest needs it to be unique and made of
// letters and digits.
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
    // The list of names ends with a null pointer, which stops the loop. mirrorInteract is the one
    // name for which a scene need not have a button.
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
    // Fatal on a mismatch, because the loop below indexes slots 0 to 3 directly.
    ASSERT_EQ(handler->ItemsOBJ.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(handler->ItemsOBJ[k]) << k;
        auto* item = handler->ItemsOBJ[k]->getComponent<ItemCollector>();
        ASSERT_TRUE(item) << k;
        // The slot number doubles as the item kind: an item of kind 2 sitting in slot 1 would make
        // a lookup by kind return the wrong object.
        EXPECT_EQ(static_cast<int>(item->items), k);
        EXPECT_TRUE(item->PickParent) << "every item flies into the player's hand";
    }
}

TEST_P(EachWorld, OneMirrorLeadsAcrossAndFacesTheRoom) {
    load(GetParam().buildIndex);
    int mirrors = 0;
    // Counted over all objects, since a lookup by name returns a single one and would hide a
    // duplicate.
    for (engine::GameObject* g : world.allObjects())
        if (g->name() == "Mirror") ++mirrors;
    ASSERT_EQ(mirrors, 1);
    engine::GameObject& mirror = object("Mirror");
    auto* glass = mirror.getComponent<engine::PlanarMirror>();
    ASSERT_TRUE(glass);
    // The reflecting side looks into the living room, away from the west wall (east wall when flipped).
    float inward = GetParam().buildIndex == RealWorld ? 1.0f : -1.0f;
    // The glass must face +x in the real house and -x in the flipped one. For a unit normal, an x
    // within 0.001 of 1 leaves at most about 0.045 for y and z together, so a tilted mirror fails
    // too.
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
        for (auto* side : sides) EXPECT_TRUE(need(side->getComponent<engine::BoxCollider>()).isTrigger());
    }
    EXPECT_EQ(roomDoors, 4) << "Hall to MainRoom, to BedRoom, the double door, the front door";
}

// Rays the scanner would cast from where a player stands: (world, eye, what the ray aims at, what it meets).
struct SightCase {
    int buildIndex;
    const char* what;
    // Where the eye is, in world coordinates. Since the mirror world negates x, the same mirror is
    // viewed from x = -12.6 in the real house and from x = 12.6 in the flipped one.
    engine::Vector3 eye;
    const char* target;
    // The object struck first, which need not be the target: the cloth hangs before the real
    // mirror, and a ray aimed at the right leaf of the double door meets the left leaf.
    const char* expected;
};

// GoogleTest finds PrintTo by the argument's namespace, so it has to stay beside the struct.
// Without it a failing case would be printed as raw bytes.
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
    // Aims at the middle of the collider and not at the object's origin, which for something
    // hinged can lie at its edge, where a ray might slip past.
    engine::GameObject* hit = firstHit(c.eye, collider->bounds().center());
    ASSERT_TRUE(hit);
    // Objects are compared, not names, because several doors have a child called "Hinge" and a hit
    // on the wrong door would pass by name.
    EXPECT_EQ(hit, &object(c.expected)) << "met " << hit->name();
}

TEST_F(HouseSceneTest, MirrorSlotsHoldTheirRoomAndThreeCloths) {
    load(MirrorWorld);
    std::map<RoomType, int> rooms;
    for (MirrorItemPlacer* slot : world.findObjectsOfType<MirrorItemPlacer>()) {
        // Counting by room shows a missing slot as well as a doubled one: two slots for the same
        // room would give a 2 where the map below expects 1.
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
    // Keyed by object name, so names under Structure have to be unique; a repeated name would
    // overwrite the earlier centre. Centres are copied as plain vectors because they are needed
    // after the other world has been loaded.
    for (auto* c : object("Structure").getComponentsInChildren<engine::BoxCollider>())
        real[c->gameObject().name()] = c->bounds().center();
    // Guards against an empty or nearly empty Structure, for which the comparison below would pass
    // without checking anything.
    ASSERT_GT(real.size(), 20u);
    load(MirrorWorld);
    std::map<std::string, engine::Vector3> flipped;
    for (auto* c : object("Structure").getComponentsInChildren<engine::BoxCollider>())
        flipped[c->gameObject().name()] = c->bounds().center();
    // Equal sizes together with every real name being found below mean that neither world has a
    // piece the other lacks.
    ASSERT_EQ(flipped.size(), real.size());
    for (const auto& [name, p] : real) {
        ASSERT_TRUE(flipped.count(name)) << name;
        // Only x changes sign: a wall centred at (3, 1, 5) must be at (-3, 1, 5) in the mirror
        // world.
        EXPECT_NEAR(flipped[name].x, -p.x, 1e-4f) << name;
        EXPECT_NEAR(flipped[name].y, p.y, 1e-4f) << name;
        EXPECT_NEAR(flipped[name].z, p.z, 1e-4f) << name;
    }
}

// Colliders whose bounds are not within the meshes they belong to, on purpose: by object name, with why.
// Every other collider must lie where what it stands for is seen.
const std::map<std::string, std::string> kCollidersApartFromMeshes = {
    {"Player", "the walking capsule; the player has no body to see"},
    {"SideFront", "a door's trigger where the player stands in front of it, so it opens away"},
    {"SideBack", "a door's trigger where the player stands behind it, so it opens away"},
    {"HingeLeft", "the double door's box spans both leaves, so a look at either finds the door"},
    {"Front", "the wardrobe's front plate before both leaves, so a tap finds it open or closed"},
    {"Clock", "the clock's touch box before the wall clock it opens"},
    {"TorchPlacer", "the space above the lamp stand where the torch goes"},
    {"MirrorInteract", "the talking mirror's touch box over its glass"},
    {"ShadowPuzzle", "the box holds the small mirror standing upright as well as lying on its stand"},
    {"PinSlot", "the trigger reaches out of the hole, so the dragged pin meets it on the way in"},
    {"Footprint Trail", "the trigger at the trail's end, by the clock; its prints start hidden"},
    {"Doorway Knock", "a trigger in the bedroom doorway"},
    {"Room MainRoom", "the room volume the pursuer counts in"},
    {"Room BedRoom", "the room volume the pursuer counts in"},
    {"Room TvRoom", "the room volume the pursuer counts in"},
    {"Puzzle Spot Shadow", "the volume where lingering draws the pursuer"},
    {"Puzzle Spot Disc", "the volume where lingering draws the pursuer"},
    {"Puzzle Spot Dial", "the volume where lingering draws the pursuer"},
    {"Sighting Volume", "the stretch of hall from which the Vitrak is first seen far off"},
};

// Grows `out` by the meshes shown whenever the object is: its own and those of descendants active under
// it; `any` tells whether there were some.
void addShownMeshes(const engine::GameObject& object, engine::Bounds& out, bool& any) {
    if (auto* mesh = object.getComponent<engine::MeshRenderer>()) {
        engine::Bounds b = mesh->worldBounds();
        if (!any) out = b;
        out.encapsulate(b);
        any = true;
    }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        if (object.childObject(i)->activeSelf()) addShownMeshes(*object.childObject(i), out, any);
}

std::string pathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

std::string text(engine::Vector3 v) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(3) << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

// A field that holds a local position (a collider's centre, say) and is not flipped with the mirror
// world's transforms puts the collider beside what the player sees; here it cannot slip through.
TEST_F(HouseSceneTest, EveryColliderLiesWithinTheMeshesItBelongsTo) {
    constexpr float tolerance = 0.05f;
    std::map<std::string, int> exceptionsUsed;
    for (int index : {RealWorld, MirrorWorld}) {
        load(index);
        SCOPED_TRACE(index == RealWorld ? "real world" : "mirror world");
        int checked = 0;
        for (engine::Collider* collider : world.findObjectsOfType<engine::Collider>(/*includeInactive=*/true)) {
            const engine::GameObject& object = collider->gameObject();
            if (kCollidersApartFromMeshes.count(object.name())) {
                ++exceptionsUsed[object.name()];
                continue;
            }
            engine::Bounds meshes;
            bool any = false;
            addShownMeshes(object, meshes, any);
            if (!any) {
                ADD_FAILURE() << pathOf(object) << " has a collider and no mesh to show it";
                continue;
            }
            ++checked;
            engine::physics::Aabb box = collider->bounds();
            engine::Vector3 over = engine::Vector3::max(meshes.min - box.min, box.max - meshes.max);
            EXPECT_LE(std::max(over.x, std::max(over.y, over.z)), tolerance)
                << pathOf(object) << ": collider " << text(box.min) << " to " << text(box.max) << ", meshes "
                << text(meshes.min) << " to " << text(meshes.max);
        }
        EXPECT_GT(checked, 40) << "the check reaches the house's colliders";
    }
    for (const auto& [name, reason] : kCollidersApartFromMeshes)
        EXPECT_TRUE(exceptionsUsed.count(name)) << "no collider on an object named \"" << name << "\" any more";
}

// The house is drawn in baked light: every piece of the shell by a light-mapped model, what is not
// light-mapped by the world's probes, and the lamps the light maps carry are off in play, so nothing is lit
// twice (a lamp still on is one that flickers, left out of the bake).
TEST_F(HouseSceneTest, TheShellIsLightMappedAndItsBakedLampsAreOff) {
    for (int index : {RealWorld, MirrorWorld}) {
        load(index);
        SCOPED_TRACE(index == RealWorld ? "real world" : "mirror world");
        std::vector<engine::MeshRenderer*> shell = object("Structure").getComponentsInChildren<engine::MeshRenderer>();
        ASSERT_GT(shell.size(), 25u);
        for (const engine::MeshRenderer* r : shell)
            EXPECT_FALSE(r->material.lightMap.empty()) << pathOf(r->gameObject()) << " is not light-mapped";
        const engine::GameObject& env = object("Environment");
        const engine::RenderEnvironment* lighting = env.getComponent<engine::RenderEnvironment>();
        ASSERT_NE(lighting, nullptr);
        EXPECT_FALSE(lighting->lightProbes.empty());
        int baked = 0;
        for (const engine::Light* l : env.getComponentsInChildren<engine::Light>()) {
            if (l->type != engine::LightType::Point) continue;
            if (!l->flicker) ++baked;
            EXPECT_EQ(l->enabled(), l->flicker) << l->gameObject().name();
        }
        EXPECT_GT(baked, 5);
    }
}

// A scenario's aim-at does what a thumb can: it tilts the view only within the look's limits (70 degrees
// each way in the house) and otherwise fails, naming the angle.
TEST_F(HouseSceneTest, AimAtTiltsOnlyWithinTheLookLimits) {
    registerGameScenarioCommands();
    load(RealWorld);
    struct Case {
        const char* script;
        const char* failure; // empty: passes
    };
    const Case cases[] = {
        // From 1.5 m along the hall, the hall lamp is 30 degrees up.
        {"player-pose -2 0.927 3.5 0\naim-at \"Hall Lamp\"\nexpect rotation \"Main Camera\" -30.2 0 0 0.2\n", ""},
        // Right under it, straight up.
        {"player-pose -2 0.927 5 0\naim-at \"Hall Lamp\"\n",
         "test.scenario:2: \"Hall Lamp\" is 90.0° above the level view, past the look's limit of 70.0°"},
        // The foot of the coat stand from beside it, nearly straight down.
        {"player-pose -3.5 0.927 1.0 180\naim-at \"Coat Stand Foot\"\n",
         "test.scenario:2: \"Coat Stand Foot\" is 75.8° below the level view, past the look's limit of 70.0°"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        engine::ScenarioRunner runner(world);
        std::string failure;
        try {
            runner.runText(c.script, "test.scenario");
        } catch (const engine::ScenarioError& e) {
            failure = e.what();
        }
        if (*c.failure) {
            EXPECT_EQ(failure.substr(0, std::string(c.failure).size()), c.failure) << failure;
        } else {
            EXPECT_EQ(failure, "");
        }
    }
}

TEST_F(HouseSceneTest, ThePlayerStandsOnTheHallFloorAndWalksThreeMetresASecond) {
    load(RealWorld);
    engine::GameObject& player = *GameManager::Instance->Player;
    // A second for the capsule to settle on the floor; measuring at once could catch it while
    // still falling.
    seconds(1.0f);
    EXPECT_NEAR(player.transform().position().y, 0.927f, 0.01f) << "the capsule's centre above the floor";
    auto* movement = player.getComponent<PlayerMovement>();
    ASSERT_TRUE(movement && movement->joystick);
    engine::Vector3 before = player.transform().position();
    // Full deflection straight ahead for a second: the Hall is 4 m wide, so aim along its length (north).
    player.transform().setRotation(engine::Quaternion::euler(0, 0, 0));
    ASSERT_TRUE(engine::UiDriver(world).moveJoystick(*movement->joystick, {0, 1}, 1.0f));
    // The height is dropped so that only distance along the ground counts towards the 3 m expected
    // after one second.
    engine::Vector3 walked = player.transform().position() - before;
    walked.y = 0;
    EXPECT_NEAR(walked.magnitude(), 3.0f, 0.2f);
}

TEST_F(HouseSceneTest, TheFirstVisitPlaysTheIntroInsteadOfThePlayer) {
    load(RealWorld, /*intro=*/true);
    GameManager& gm = *GameManager::Instance;
    EXPECT_TRUE(gm.IntroScene->activeSelf());
    EXPECT_FALSE(gm.Player->activeSelf());
    // Counted on top of the two frames that load() has already run. Only the handover is checked
    // here: the intro is gone and the player is back.
    seconds(29.2f);
    EXPECT_FALSE(gm.IntroScene->activeSelf());
    EXPECT_TRUE(gm.Player->activeSelf());
}

} // namespace
