#include <functional>
#include <map>

#include "game/mirror/MirrorItemPlacer.hpp"
#include "game/player/DoorManual.hpp"
#include "game/player/InteractableDrawer.hpp"
#include "game/player/ItemPlacer.hpp"
#include "InteractionTestWorld.hpp"
#include "tests/Need.hpp"

namespace {

// Stands in for the puzzle entry points until the puzzles exist.
class StandInPuzzle : public engine::Component, public PuzzleEntry {
public:
    int started = 0;
    void StartPuzzle() override { ++started; }
};

enum class Cross { Red, White, Unchanged };
enum Btn { Pick, Place, Doors, Switch, Mirror };

struct Kind {
    const char* what;
    std::function<void(engine::GameObject&)> make;
};

struct Cell {
    std::map<Btn, bool> buttons; // the buttons the cell names; every other keeps its state
    Cross cross;
};

struct NetRow {
    Kind kind;
    Cell nearCell; // within the door reach
    Cell farCell;  // beyond the door reach, within the view distance
};

class ScannerTest : public InteractionTestWorld {
protected:
    ScannerTest() {
        PreferenceHandler::isTutorialCompleted(true);
        buildScene();
        scanner->viewDistance = PlayerInteractionWithItems::PlayViewDistance;
    }

    engine::Ref<engine::Button> buttonOf(Btn b) const {
        switch (b) {
        case Pick: return ui->ItemPick;
        case Place: return ui->ItemPlace;
        case Doors: return ui->OpenDoors;
        case Switch: return ui->SceneSwitch;
        case Mirror: return ui->mirrorInteract;
        }
        return {};
    }

    // Every scanned button to one state and the crosshair to one colour, as earlier scans might leave them.
    void preset(bool buttonsShown, bool red) {
        for (Btn b : {Pick, Place, Doors, Switch, Mirror}) UiManager::showButton(buttonOf(b), buttonsShown);
        gm->CrossHair->setColor(red ? engine::Color(1, 0, 0, 1) : engine::Color::white());
    }

    void expectCell(const Cell& cell, bool presetShown, bool presetRed, const std::string& where) {
        for (Btn b : {Pick, Place, Doors, Switch, Mirror}) {
            auto it = cell.buttons.find(b);
            bool want = it == cell.buttons.end() ? presetShown : it->second;
            EXPECT_EQ(shown(buttonOf(b)), want) << where << ", button " << b;
        }
        bool wantRed = cell.cross == Cross::Red || (cell.cross == Cross::Unchanged && presetRed);
        EXPECT_EQ(crossHairRed(), wantRed) << where << ", crosshair";
    }
};

const std::map<Btn, bool> allHidden{{Pick, false}, {Place, false}, {Doors, false}, {Switch, false}, {Mirror, false}};

std::vector<NetRow> netResultTable() {
    auto carryable = [](engine::GameObject& g) {
        g.addComponent<engine::Rigidbody>()->setUseGravity(false);
        g.addComponent<ItemCollector>()->items = Items::RedPaint;
    };
    auto puzzle = [](engine::GameObject& g) { g.addComponent<StandInPuzzle>(); };
    auto placerMet = [](engine::GameObject& g) { g.addComponent<ItemPlacer>()->DependentItem = Items::None; };
    auto placerUnmet = [](engine::GameObject& g) { g.addComponent<ItemPlacer>()->DependentItem = Items::Torch; };
    auto drawer = [](engine::GameObject& g) { g.addComponent<InteractableDrawer>(); };
    auto mirrorSlot = [](engine::GameObject& g) {
        StaticManager::Instance().isRealWorld = false;
        g.addComponent<MirrorItemPlacer>()->roomType = RoomType::BedRoom;
    };
    auto door = [](engine::GameObject& g) {
        engine::GameObject* pivot = g.world().createGameObject("Pivot", &g.transform());
        g.setActive(false);
        g.addComponent<DoorManual>()->doorPivot = pivot;
        g.setActive(true);
    };
    auto named = [](const char* name) { return [name](engine::GameObject& g) { g.setName(name); }; };
    return {
        {{"carryable item", carryable},
         {{{Pick, true}}, Cross::Red},
         {{{Pick, true}, {Doors, false}, {Switch, false}, {Mirror, false}}, Cross::White}},
        {{"puzzle", puzzle},
         {{{Pick, true}}, Cross::Red},
         {{{Pick, true}, {Doors, false}, {Switch, false}, {Mirror, false}}, Cross::White}},
        {{"placer, dependency met", placerMet},
         {{{Place, true}, {Pick, false}}, Cross::Red},
         {{{Place, true}, {Pick, false}, {Doors, false}, {Switch, false}, {Mirror, false}}, Cross::White}},
        // The pick button stays on offer for the placer's tool tip.
        {{"placer, dependency not met", placerUnmet},
         {{{Place, false}, {Pick, true}}, Cross::Unchanged},
         {{{Place, false}, {Pick, true}, {Doors, false}, {Switch, false}, {Mirror, false}}, Cross::White}},
        {{"drawer", drawer},
         {{{Doors, true}}, Cross::Red},
         {{{Doors, false}, {Switch, false}, {Mirror, false}}, Cross::White}},
        {{"unpainted mirror slot, mirror world", mirrorSlot},
         {{{Doors, true}}, Cross::Red},
         {{{Doors, false}, {Switch, false}, {Mirror, false}}, Cross::White}},
        {{"door", door},
         {{{Pick, false}, {Place, false}, {Doors, true}}, Cross::Red},
         {allHidden, Cross::White}},
        {{"object named Mirror", named("Mirror")},
         {{{Pick, false}, {Place, false}, {Doors, false}, {Switch, true}}, Cross::Red},
         {{{Pick, false}, {Place, false}, {Doors, false}, {Mirror, false}, {Switch, true}}, Cross::Red}},
        {{"object named MirrorInteract", named("MirrorInteract")},
         {{{Pick, false}, {Place, false}, {Doors, false}, {Mirror, true}}, Cross::Red},
         {allHidden, Cross::White}},
        {{"any other object", named("Sofa")},
         {{{Pick, false}, {Place, false}, {Doors, false}}, Cross::White},
         {allHidden, Cross::White}},
    };
}

TEST_F(ScannerTest, NetResultOfOneScanByKindAndDistance) {
    const float nearDistance = 1.0f; // door reach 3.5 - 1.8 = 1.7
    const float farDistance = 2.5f;
    for (const NetRow& row : netResultTable()) {
        for (bool isNear : {true, false}) {
            for (bool presetShown : {true, false}) {
                StaticManager::Instance().isRealWorld = true;
                engine::GameObject* target = boxInView("Target", isNear ? nearDistance : farDistance);
                row.kind.make(*target);
                frames(1);
                preset(presetShown, presetShown);
                scan();
                std::string where = std::string(row.kind.what) + (isNear ? ", near" : ", far") +
                                    (presetShown ? ", after all shown and red" : ", after all hidden and white");
                expectCell(isNear ? row.nearCell : row.farCell, presetShown, presetShown, where);
                world.destroy(target);
                frames(1);
            }
        }
    }
}

TEST_F(ScannerTest, NothingWithinTheViewDistanceHidesEverythingButThePlaceButton) {
    boxInView("FarAway", 5.0f);
    for (bool presetShown : {true, false}) {
        preset(presetShown, presetShown);
        scan();
        expectCell({{{Pick, false}, {Doors, false}, {Switch, false}, {Mirror, false}}, Cross::White}, presetShown,
                   presetShown, presetShown ? "after all shown" : "after all hidden");
    }
}

TEST_F(ScannerTest, AMissLeavesThePlaceButtonShownAndBoundToThePlacerLastSeen) {
    engine::GameObject* target = boxInView("Lamp stand", 1.0f);
    auto* placer = target->addComponent<ItemPlacer>();
    placer->noOfInteractions = 2;
    frames(1);
    scan();
    ASSERT_TRUE(shown(ui->ItemPlace));
    target->transform().setPosition({0, 50, 0});
    scan();
    EXPECT_FALSE(shown(ui->ItemPick));
    EXPECT_TRUE(shown(ui->ItemPlace));
    tap(ui->ItemPlace);
    EXPECT_EQ(placer->interactionsSoFar(), 1);
}

TEST_F(ScannerTest, APlacerWithoutItsDependencyOffersItsToolTipOnThePickButton) {
    engine::GameObject* target = boxInView("Lamp stand", 1.0f);
    auto* placer = target->addComponent<ItemPlacer>();
    placer->DependentItem = Items::Torch;
    placer->itemToolTip = "Something to light the room would stand here.";
    frames(1);
    scan();
    ASSERT_TRUE(shown(ui->ItemPick));
    tap(ui->ItemPick);
    EXPECT_TRUE(ui->ItemToolTip->gameObject().activeSelf());
    EXPECT_EQ(ui->ItemToolTip->text, placer->itemToolTip);
    seconds(ItemPlacer::ToolTipSeconds + 0.05f);
    EXPECT_FALSE(ui->ItemToolTip->gameObject().activeSelf());
}

TEST_F(ScannerTest, APlacerWhoseDependencyIsNoneAcceptsOnlyUntilTheFirstPick) {
    engine::GameObject* target = boxInView("Placer", 1.0f);
    target->addComponent<ItemPlacer>()->DependentItem = Items::None;
    frames(1);
    scan();
    EXPECT_TRUE(shown(ui->ItemPlace));
    scanner->items = Items::BluePaint; // what a first pick leaves; a drop does not reset it
    scan();
    EXPECT_FALSE(shown(ui->ItemPlace));
}

TEST_F(ScannerTest, ThePickButtonOpensThePuzzleAndTheShadowPuzzleAlsoPlaysItsLine) {
    struct Case {
        const char* name;
        bool plays;
    };
    for (Case c : {Case{"Clock", false}, Case{"ShadowPuzzle", true}}) {
        engine::GameObject* target = boxInView(c.name, 1.0f);
        auto* puzzle = target->addComponent<StandInPuzzle>();
        frames(1);
        AudioManager::instance->Stop(PlayerInteractionWithItems::ShadowPuzzleSound);
        scan();
        tap(ui->ItemPick);
        EXPECT_EQ(puzzle->started, 1) << c.name;
        EXPECT_EQ(playing(PlayerInteractionWithItems::ShadowPuzzleSound), c.plays) << c.name;
        world.destroy(target);
        frames(1);
    }
}

TEST_F(ScannerTest, TheMirrorDialogueCanBeStartedOnce) {
    engine::GameObject* target = boxInView("MirrorInteract", 1.0f);
    frames(1);
    scan();
    ASSERT_TRUE(shown(ui->mirrorInteract));
    tap(ui->mirrorInteract);
    EXPECT_TRUE(playing(PlayerInteractionWithItems::MirrorDialogueSound));
    EXPECT_FALSE(need(target->getComponent<engine::Collider>()).enabled());
    scan();
    EXPECT_FALSE(shown(ui->mirrorInteract));
}

TEST_F(ScannerTest, LookingFromTheMirrorToANearbyObjectKeepsTheCrossing) {
    engine::GameObject* mirror = boxInView("Mirror", 2.5f);
    frames(1);
    scan();
    ASSERT_TRUE(shown(ui->SceneSwitch));
    mirror->transform().setPosition({0, 50, 0});
    boxInView("Vase", 1.0f);
    scan();
    EXPECT_TRUE(shown(ui->SceneSwitch));
    EXPECT_EQ(ui->SceneSwitch->onClick.listenerCount(), 1u);
}

TEST_F(ScannerTest, AMirrorSlotGetsTheKindLastPickedWhenTapped) {
    StaticManager::Instance().isRealWorld = false;
    engine::GameObject* target = boxInView("Slot", 1.0f);
    auto* slot = target->addComponent<MirrorItemPlacer>();
    frames(1);
    scan();
    scanner->items = Items::YellowPaint; // read when tapped, not when bound
    tap(ui->OpenDoors);
    EXPECT_TRUE(slot->isPlaced);
    EXPECT_EQ(slot->currentItems, Items::YellowPaint);
    // A painted slot is left alone: the button keeps what it had.
    UiManager::showButton(ui->OpenDoors, false);
    scan();
    EXPECT_FALSE(shown(ui->OpenDoors));
}

class ScannerRoutineTest : public InteractionTestWorld {};

TEST_F(ScannerRoutineTest, ScansOnePeriodAfterEnablingOnGameTimeWithTheTutorialDistance) {
    buildScene();
    EXPECT_FLOAT_EQ(scanner->viewDistance, PlayerInteractionWithItems::TutorialViewDistance);
    boxInView("Item", 3.0f)->addComponent<ItemCollector>(); // within 3.2, beyond 1.5
    UiManager::showButton(ui->ItemPick, false);
    frames(5);
    EXPECT_FALSE(shown(ui->ItemPick)) << "before the first period";
    frames(2);
    EXPECT_TRUE(shown(ui->ItemPick));

    UiManager::showButton(ui->ItemPick, false);
    engine::Time::setTimeScale(0.0f);
    frames(30);
    EXPECT_FALSE(shown(ui->ItemPick)) << "no scans while time stands still";
    engine::Time::setTimeScale(1.0f);
    PreferenceHandler::isTutorialCompleted(true);
    frames(7);
    EXPECT_TRUE(shown(ui->ItemPick));
    EXPECT_FLOAT_EQ(scanner->viewDistance, PlayerInteractionWithItems::PlayViewDistance);
}

TEST_F(ScannerRoutineTest, ReenablingTheComponentKeepsOneRoutine) {
    buildScene();
    frames(1);
    std::size_t before = world.scheduler().runningRoutines();
    scanner->setEnabled(false);
    scanner->setEnabled(true);
    frames(1);
    EXPECT_EQ(world.scheduler().runningRoutines(), before);
}

TEST_F(ScannerRoutineTest, WithoutAMainCameraOrAMirrorButtonEveryScanIsAQuietMiss) {
    buildScene(false);
    boxInView("Mirror", 1.0f);
    camera->gameObject().setTag("Untagged");
    UiManager::showButton(ui->SceneSwitch, true);
    engine::LogCapture log;
    frames(12);
    EXPECT_FALSE(shown(ui->SceneSwitch));
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, ""));
}

} // namespace
