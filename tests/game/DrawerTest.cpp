// Sliding drawers: parts move in parallel to their open places and back to where the scene put them, a
// tap mid-slide turns the slide round, and each direction runs its own activation lists.
#include "engine/core/Log.hpp"
#include "game/mirror/WorldTypes.hpp"
#include "game/player/InteractableDrawer.hpp"
#include "GameTestSupport.hpp"

namespace {

// Fixture with one two-part drawer. Both parts rest at z = 0 but at different heights, and slide
// out to 0.5 and 0.3, so a mix-up between parts would show in either coordinate.
class DrawerTest : public GameTest {
protected:
    DrawerTest() {
        registerWorldTypes();
        engine::GameObject* go = world.createGameObject("Drawer");
        go->setActive(false);
        for (engine::Vector3 at : {engine::Vector3{0, 0.4f, 0}, engine::Vector3{0, 0.8f, 0}}) {
            engine::GameObject* part = world.createGameObject("Part", &go->transform());
            part->transform().setLocalPosition(at);
            parts.push_back(part);
        }
        shownOnOpen = world.createGameObject("ShownOnOpen");
        shownOnOpen->setActive(false);
        shownOnClose = world.createGameObject("ShownOnClose");
        shownOnClose->setActive(false);
        drawer = go->addComponent<InteractableDrawer>();
        drawer->door = {parts[0], parts[1]};
        drawer->doorOpenValue = {{0, 0.4f, 0.5f}, {0, 0.8f, 0.3f}};
        drawer->objectsToEnableOnOpen = {shownOnOpen};
        drawer->timeForEnableObjectsOnOpen = {0.0f};
        drawer->objectsToEnableOnClose = {shownOnClose};
        drawer->timeForEnableObjectsOnClose = {0.0f};
        // The drawer is activated only after its parts, targets and lists are set; the frame that
        // follows lets it start before a test taps it.
        go->setActive(true);
        frames(1);
    }

    float z(std::size_t part) const { return parts[part]->transform().localPosition().z; }

    InteractableDrawer* drawer = nullptr;
    std::vector<engine::GameObject*> parts;
    engine::GameObject* shownOnOpen = nullptr;
    engine::GameObject* shownOnClose = nullptr;
};

TEST_F(DrawerTest, OpensEveryPartInParallelAndClosesThemWhereTheyStarted) {
    drawer->OnInteraction();
    EXPECT_TRUE(drawer->isDoorOpen) << "the flag flips at the tap";
    // A little more than the slide takes. Both parts arrive within this one wait although their
    // distances differ, so they cannot be moving one after the other.
    seconds(1.1f);
    EXPECT_NEAR(z(0), 0.5f, 1e-3f);
    EXPECT_NEAR(z(1), 0.3f, 1e-3f);
    EXPECT_TRUE(shownOnOpen->activeSelf());
    EXPECT_FALSE(shownOnClose->activeSelf());

    drawer->OnInteraction();
    seconds(1.1f);
    EXPECT_FALSE(drawer->isDoorOpen);
    EXPECT_NEAR(z(0), 0.0f, 1e-3f);
    // The height shows that the part went back to its own scene position, (0, 0.8, 0), and not
    // merely to z = 0.
    EXPECT_NEAR(parts[1]->transform().localPosition().y, 0.8f, 1e-4f);
    EXPECT_TRUE(shownOnClose->activeSelf());
}

TEST_F(DrawerTest, ASecondTapMidSlideReversesFromWhereThePartsAre) {
    drawer->OnInteraction();
    seconds(0.2f);
    float halfway = z(0);
    // Guards the premise: the part must be clearly under way but not yet at 0.5, or the second tap
    // would not be a reversal in mid-slide.
    ASSERT_GT(halfway, 0.05f);
    ASSERT_LT(halfway, 0.5f);
    drawer->OnInteraction();
    EXPECT_FALSE(drawer->isDoorOpen);
    frames(2);
    EXPECT_LT(z(0), halfway) << "already heading back";
    seconds(1.1f);
    EXPECT_NEAR(z(0), 0.0f, 1e-3f);
    EXPECT_NEAR(z(1), 0.0f, 1e-3f);
}

TEST_F(DrawerTest, TooFewOpenPositionsIsReportedAndTheExtraPartStaysPut) {
    engine::LogCapture log;
    engine::GameObject* go = world.createGameObject("ShortDrawer");
    go->setActive(false);
    engine::GameObject* part = world.createGameObject("Part", &go->transform());
    auto* broken = go->addComponent<InteractableDrawer>();
    // One part fills two slots while only one open position is given. Slot 0 has a target at z = 1
    // and slot 1 has none.
    broken->door = {part, part};
    broken->doorOpenValue = {{0, 0, 1}};
    go->setActive(true);
    // Checked straight after activation, before a frame or a tap: the mismatch is reported when
    // the drawer wakes.
    EXPECT_TRUE(log.contains("ShortDrawer")) << "the report names the object";
    EXPECT_TRUE(log.contains("doorOpenValue"));
    frames(1);
    broken->OnInteraction();
    seconds(1.1f);
    // The slot with a target still works, and the slot without one does not pull the shared part
    // away from z = 1.
    EXPECT_NEAR(part->transform().localPosition().z, 1.0f, 1e-3f);
}

} // namespace
