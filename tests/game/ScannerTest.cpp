/*
 * Puts a box in front of the camera, turns it into one kind of target and checks what a scan
 * leaves on the action buttons and the crosshair. Most tests call scan() directly with the play
 * distance already set, while the routine tests only advance frames and let the scanner's own
 * timer do the work. Expected results live in a table of near and far cells; buttons and crosshair
 * are preset to known states first, so a state the scan forgot to write shows up. The real-world
 * flag and the tutorial preference are reached through static calls rather than the fixture, so
 * tests set the value they need before scanning.
 */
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
    // Counts calls rather than remembering a flag, so a tap that starts the puzzle twice fails the
    // check for exactly 1.
    int started = 0;
    void StartPuzzle() override { ++started; }
};

// Unchanged means the scan must leave the crosshair alone, so the expected colour is whatever the
// preset was.
enum class Cross { Red, White, Unchanged };
// Unscoped, so failure messages can stream a button as its number, 0 for Pick up to 4 for Mirror.
enum Btn { Pick, Place, Doors, Switch, Mirror };

// The maker runs on a box that already exists in view; it adds components or a name but doesn't
// place the box.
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
    // The play distance is written directly after the scene is built, so a manual scan needs no
    // routine period to pick it up.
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
        // Reached only by a value outside the five enumerators. The switch has no default, so a
        // compiler can warn when a new button is left out.
        return {};
    }

    // Every scanned button to one state and the crosshair to one colour, as earlier scans might leave them.
    void preset(bool buttonsShown, bool red) {
        for (Btn b : {Pick, Place, Doors, Switch, Mirror}) UiManager::showButton(buttonOf(b), buttonsShown);
        gm->CrossHair->setColor(red ? engine::Color(1, 0, 0, 1) : engine::Color::white());
    }

    // A button missing from the cell is expected to keep its preset: with everything preset to
    // shown, an unnamed button must still be shown. The checks are non-fatal, so one run reports
    // each wrong button along with the crosshair.
    void expectCell(const Cell& cell, bool presetShown, bool presetRed, const std::string& where) {
        for (Btn b : {Pick, Place, Doors, Switch, Mirror}) {
            auto it = cell.buttons.find(b);
            bool want = it == cell.buttons.end() ? presetShown : it->second;
            EXPECT_EQ(shown(buttonOf(b)), want) << where << ", button " << b;
        }
        // Unchanged after a red preset wants red, and after a white preset wants white.
        bool wantRed = cell.cross == Cross::Red || (cell.cross == Cross::Unchanged && presetRed);
        EXPECT_EQ(crossHairRed(), wantRed) << where << ", crosshair";
    }
};

// Names all five buttons, so cells built from it leave none to its earlier state.
const std::map<Btn, bool> allHidden{{Pick, false}, {Place, false}, {Doors, false}, {Switch, false}, {Mirror, false}};

std::vector<NetRow> netResultTable() {
    auto carryable = [](engine::GameObject& g) {
        // Without gravity the box stays where it was placed during the frame that passes before
        // the scan.
        g.addComponent<engine::Rigidbody>()->setUseGravity(false);
        g.addComponent<ItemCollector>()->items = Items::RedPaint;
    };
    auto puzzle = [](engine::GameObject& g) { g.addComponent<StandInPuzzle>(); };
    // None counts as met while the scanner holds no picked kind, as in a fresh scene; the Torch
    // below does not.
    auto placerMet = [](engine::GameObject& g) { g.addComponent<ItemPlacer>()->DependentItem = Items::None; };
    auto placerUnmet = [](engine::GameObject& g) { g.addComponent<ItemPlacer>()->DependentItem = Items::Torch; };
    auto drawer = [](engine::GameObject& g) { g.addComponent<InteractableDrawer>(); };
    auto mirrorSlot = [](engine::GameObject& g) {
        // This flips shared state that outlives the target, so the loop using the table sets the
        // flag back before making each box.
        StaticManager::Instance().isRealWorld = false;
        g.addComponent<MirrorItemPlacer>()->roomType = RoomType::BedRoom;
    };
    auto door = [](engine::GameObject& g) {
        // The pivot is assigned while the object is inactive, so DoorManual already has it when
        // the object becomes active.
        engine::GameObject* pivot = g.world().createGameObject("Pivot", &g.transform());
        g.setActive(false);
        g.addComponent<DoorManual>()->doorPivot = pivot;
        g.setActive(true);
    };
    // The closure keeps the bare pointer, so the name must outlive the table; the string literals
    // passed here do.
    auto named = [](const char* name) { return [name](engine::GameObject& g) { g.setName(name); }; };
    // The action buttons share one spot: a scan leaves at most the one for what is in view.
    auto only = [](Btn b) {
        // Works on a copy: only(Pick) is all five buttons with Pick true and the other four false.
        std::map<Btn, bool> buttons = allHidden;
        buttons[b] = true;
        return buttons;
    };
    // In each row the near cell comes first, then the far one. Items, puzzles and placers keep
    // their button beyond the door reach and only lose the red crosshair, while doors, drawers,
    // slots and the talking mirror lose the button as well. The object named Mirror alone stays
    // red at both distances.
    return {
        {{"carryable item", carryable}, {only(Pick), Cross::Red}, {only(Pick), Cross::White}},
        {{"puzzle", puzzle}, {only(Pick), Cross::Red}, {only(Pick), Cross::White}},
        {{"placer, dependency met", placerMet}, {only(Place), Cross::Red}, {only(Place), Cross::White}},
        // The pick button stays on offer for the placer's tool tip.
        {{"placer, dependency not met", placerUnmet}, {only(Pick), Cross::Unchanged}, {only(Pick), Cross::White}},
        {{"drawer", drawer}, {only(Doors), Cross::Red}, {allHidden, Cross::White}},
        {{"unpainted mirror slot, mirror world", mirrorSlot}, {only(Doors), Cross::Red}, {allHidden, Cross::White}},
        {{"door", door}, {only(Doors), Cross::Red}, {allHidden, Cross::White}},
        {{"object named Mirror", named("Mirror")}, {only(Switch), Cross::Red}, {only(Switch), Cross::Red}},
        {{"object named MirrorInteract", named("MirrorInteract")}, {only(Mirror), Cross::Red}, {allHidden, Cross::White}},
        {{"any other object", named("Sofa")}, {allHidden, Cross::White}, {allHidden, Cross::White}},
    };
}

// Ten kinds, two distances and two presets make 80 scans.
TEST_F(ScannerTest, NetResultOfOneScanByKindAndDistance) {
    const float nearDistance = 1.0f; // door reach 3.5 - 1.8 = 1.7
    const float farDistance = 2.5f;
    for (const NetRow& row : netResultTable()) {
        for (bool isNear : {true, false}) {
            // Both presets are needed: a button the scan never touches would match its expected
            // state after one of them and fail after the other.
            for (bool presetShown : {true, false}) {
                StaticManager::Instance().isRealWorld = true;
                engine::GameObject* target = boxInView("Target", isNear ? nearDistance : farDistance);
                row.kind.make(*target);
                frames(1);
                // Set after the frame, because the scanner's own routine may scan during a frame
                // and overwrite the preset.
                preset(presetShown, presetShown);
                scan();
                std::string where = std::string(row.kind.what) + (isNear ? ", near" : ", far") +
                                    (presetShown ? ", after all shown and red" : ", after all hidden and white");
                expectCell(isNear ? row.nearCell : row.farCell, presetShown, presetShown, where);
                // The old box has to be gone before the next one appears, or it could still be
                // what the scan hits.
                world.destroy(target);
                frames(1);
            }
        }
    }
}

// An empty view must be written out as hidden and white; leaving the last state standing would
// fail the run preset to shown and red.
TEST_F(ScannerTest, NothingWithinTheViewDistanceHidesEveryActionButton) {
    boxInView("FarAway", 5.0f);
    for (bool presetShown : {true, false}) {
        preset(presetShown, presetShown);
        scan();
        expectCell({allHidden, Cross::White}, presetShown, presetShown, presetShown ? "after all shown" : "after all hidden");
    }
}

TEST_F(ScannerTest, EachButtonSaysWhatItsTapDoesAndGoesAtOnceWhenItsTargetIsSpent) {
    ui->actionLabels = {{GameAction::Take, "TAKE"}, {GameAction::Use, "USE"},   {GameAction::Open, "OPEN"},
                        {GameAction::Close, "CLOSE"}, {GameAction::Talk, "TALK"}, {GameAction::Place, "PLACE"},
                        {GameAction::Look, "LOOK"}, {GameAction::Cross, "CROSS"}};
    // Each button gets a text child reading "?", so a label the scan fails to write can't pass as
    // an expected word.
    for (Btn b : {Pick, Place, Doors, Switch, Mirror}) {
        engine::GameObject* label = world.createGameObject("Label", &buttonOf(b)->transform());
        label->addComponent<engine::Text>()->setText("?");
    }
    struct Case {
        const char* what;
        std::function<void(engine::GameObject&)> make;
        Btn button;
        const char* label;
        bool goesOnTap; // the tap spends the target: the button is hidden before the next scan
    };
    // The two drawers differ only in isDoorOpen, and the two placers only in the item they depend
    // on, so those values alone must change the label or the button.
    const Case cases[] = {
        {"placer", [](engine::GameObject& g) { g.addComponent<ItemPlacer>()->DependentItem = Items::None; }, Place, "PLACE", true},
        {"item", [](engine::GameObject& g) { g.addComponent<ItemCollector>()->items = Items::RedPaint; }, Pick, "TAKE", true},
        {"puzzle", [](engine::GameObject& g) { g.addComponent<StandInPuzzle>(); }, Pick, "USE", true},
        {"placer wanting a torch", [](engine::GameObject& g) { g.addComponent<ItemPlacer>()->DependentItem = Items::Torch; }, Pick, "LOOK", false},
        {"closed drawer", [](engine::GameObject& g) { g.addComponent<InteractableDrawer>(); }, Doors, "OPEN", false},
        {"open drawer", [](engine::GameObject& g) { g.addComponent<InteractableDrawer>()->isDoorOpen = true; }, Doors, "CLOSE", false},
        {"talking mirror", [](engine::GameObject& g) { g.setName("MirrorInteract"); }, Mirror, "TALK", true},
        {"mirror", [](engine::GameObject& g) { g.setName("Mirror"); }, Switch, "CROSS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* target = boxInView("Target", 1.0f);
        c.make(*target);
        frames(1);
        // Starting from hidden proves that the scan itself showed the button.
        preset(false, false);
        scan();
        EXPECT_EQ(UiManager::buttonLabel(buttonOf(c.button)), c.label);
        for (Btn b : {Pick, Place, Doors, Switch, Mirror}) EXPECT_EQ(shown(buttonOf(b)), b == c.button) << b;
        // The crossing button is checked for its label but isn't tapped here.
        if (c.button != Switch) {
            tap(buttonOf(c.button));
            // No scan is requested between the tap and this check, so the tap itself must hide the
            // button. Taking the item hides Pick, whereas opening the drawer leaves Doors shown.
            EXPECT_EQ(shown(buttonOf(c.button)), !c.goesOnTap);
        }
        world.destroy(target);
        frames(1);
        // Scans the emptied view, so the next case doesn't begin with this target as the last one
        // seen.
        scan();
    }
}

TEST_F(ScannerTest, LookingAwayFromATalkHidesIt) {
    engine::GameObject* target = boxInView("MirrorInteract", 1.0f);
    frames(1);
    scan();
    ASSERT_TRUE(shown(ui->mirrorInteract));
    // Same box, same place, new name: the scan must read the name again rather than trust the
    // object it saw before.
    target->setName("Wall");
    scan();
    EXPECT_FALSE(shown(ui->mirrorInteract)) << "the wall behind a spent dialogue offers no talk";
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
    // The extra 0.05 seconds carries the clock just past the moment the tip is due to go.
    seconds(ItemPlacer::ToolTipSeconds + 0.05f);
    EXPECT_FALSE(ui->ItemToolTip->gameObject().activeSelf());
}

// A dependency of None is compared with the kind last picked, so it stops matching once the
// scanner holds BluePaint.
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
    // Both targets carry the same component, so only the object's name decides whether the line
    // plays.
    for (Case c : {Case{"Clock", false}, Case{"ShadowPuzzle", true}}) {
        engine::GameObject* target = boxInView(c.name, 1.0f);
        auto* puzzle = target->addComponent<StandInPuzzle>();
        frames(1);
        // Silenced before the tap, so the later check reports this case's sound and not one left
        // from before.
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
    // The tap disables the target's collider, so the next scan no longer hits it, and that is what
    // keeps the dialogue from starting again.
    EXPECT_FALSE(need(target->getComponent<engine::Collider>()).enabled());
    scan();
    EXPECT_FALSE(shown(ui->mirrorInteract));
}

TEST_F(ScannerTest, LookingFromTheMirrorToANearbyObjectTakesTheCrossingAway) {
    engine::GameObject* mirror = boxInView("Mirror", 2.5f);
    frames(1);
    scan();
    ASSERT_TRUE(shown(ui->SceneSwitch));
    // The mirror is moved out of view instead of destroyed, so the crossing must go because the
    // view changed, not because its target died.
    mirror->transform().setPosition({0, 50, 0});
    boxInView("Vase", 1.0f);
    scan();
    EXPECT_FALSE(shown(ui->SceneSwitch)) << "a vase offers no crossing";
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
    // With the button hidden by hand first, a scan that still offered the painted slot would show
    // it again.
    scan();
    EXPECT_FALSE(shown(ui->OpenDoors));
}

// Sets nothing up itself: tests build the scene with their own options and start with the tutorial
// unfinished.
class ScannerRoutineTest : public InteractionTestWorld {};

TEST_F(ScannerRoutineTest, ScansOnePeriodAfterEnablingOnGameTimeWithTheTutorialDistance) {
    buildScene();
    EXPECT_FLOAT_EQ(scanner->viewDistance, PlayerInteractionWithItems::TutorialViewDistance);
    boxInView("Item", 3.0f)->addComponent<ItemCollector>(); // within 3.2, beyond 1.5
    UiManager::showButton(ui->ItemPick, false);
    // Five frames are too few for a period and seven are enough, which places the first scan on
    // the sixth or seventh frame.
    frames(5);
    EXPECT_FALSE(shown(ui->ItemPick)) << "before the first period";
    frames(2);
    EXPECT_TRUE(shown(ui->ItemPick));

    UiManager::showButton(ui->ItemPick, false);
    engine::Time::setTimeScale(0.0f);
    // Thirty frames would hold several periods at normal speed, so a routine running on real time
    // would show the button here.
    frames(30);
    EXPECT_FALSE(shown(ui->ItemPick)) << "no scans while time stands still";
    engine::Time::setTimeScale(1.0f);
    PreferenceHandler::isTutorialCompleted(true);
    // Seven frames cover a whole period, so a scan is due wherever the timer stopped. That scan
    // also picks up the finished tutorial and changes the distance without a rebuild.
    frames(7);
    EXPECT_TRUE(shown(ui->ItemPick));
    EXPECT_FLOAT_EQ(scanner->viewDistance, PlayerInteractionWithItems::PlayViewDistance);
}

TEST_F(ScannerRoutineTest, ReenablingTheComponentKeepsOneRoutine) {
    buildScene();
    frames(1);
    // Counted once the routine is running; if disabling left the old one alive, the count after
    // enabling would be one higher.
    std::size_t before = world.scheduler().runningRoutines();
    scanner->setEnabled(false);
    scanner->setEnabled(true);
    frames(1);
    EXPECT_EQ(world.scheduler().runningRoutines(), before);
}

TEST_F(ScannerRoutineTest, WithoutAMainCameraOrAMirrorButtonEveryScanIsAQuietMiss) {
    buildScene(false);
    boxInView("Mirror", 1.0f);
    // The main camera is found by its tag, so removing the tag leaves the scanner without one
    // although the camera still exists.
    camera->gameObject().setTag("Untagged");
    // Shown beforehand, so its disappearance proves that scans ran and took the miss path, even
    // with a Mirror box 1.0 ahead.
    UiManager::showButton(ui->SceneSwitch, true);
    engine::LogCapture log;
    frames(12);
    EXPECT_FALSE(shown(ui->SceneSwitch));
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, ""));
}

} // namespace
