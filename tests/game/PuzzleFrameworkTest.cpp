// The puzzle entry point (what each step opens, reports and shows), the per-step scene lists of each
// world with the torch exception, and the scanner opening a puzzle from the pick button.
#include <gtest/gtest.h>

#include "game/puzzles/PuzzlesManager.hpp"
#include "PuzzleTestWorld.hpp"

namespace {

// Drives puzzle handlers and the puzzle manager through a built scene. The current step is stored
// as a preference, then StartPuzzle() or a pick tap opens either the handler's own rig or the
// shared dial panel, and the close button ends it. The fixture counts start and end events and
// compares only the design events logged after a mark. A second fixture gives a manager paired
// lists of objects and colliders to check which step and world apply them, and in what order. The
// step and world flags must be set before the manager is switched on.
class PuzzleFrameworkTest : public PuzzleTestWorld {
protected:
    PuzzleFrameworkTest() {
        PuzzleEvents::puzzleStart.add(engine::Delegate<>::bind(this, [this] { ++starts; }));
        PuzzleEvents::puzzleEnd.add(engine::Delegate<>::bind(this, [this] { ++ends; }));
    }
    // Returns the design events logged after the first `before` ones: with 5 at the mark and 6
    // now, the result holds one. Both iterators must come from the same container, hence the named
    // copy. The mark has to be taken earlier from the same log, so it never exceeds the size.
    static std::vector<std::string> since(std::size_t before) {
        std::vector<std::string> all = designEvents();
        return {all.begin() + static_cast<long>(before), all.end()};
    }
    int starts = 0;
    int ends = 0;
};

TEST_F(PuzzleFrameworkTest, EachStepOpensItsCloseUpWithItsEventAndText) {
    struct Case {
        int step;
        const char* startEvent; // null: none
        bool rig;
        const char* text;
        const char* closeEvent;
    };
    // Steps 0 to 2 open a rig, 3 and 4 the dial panel. Step 2 reports neither start nor close,
    // while step 4 skips the start yet still reports the dial's close.
    const Case cases[] = {
        {0, "Gameplay:Puzzle:ClockPuzzle:Start", true, RigText, "Gameplay:Puzzle:ClockPuzzle:Close"},
        {1, "Gameplay:Puzzle:ShadowPuzzle:Start", true, PuzzleHandler::ShadowText, "Gameplay:Puzzle:ShadowPuzzle:Close"},
        {2, nullptr, true, PuzzleHandler::PinsText, nullptr},
        {3, "Gameplay:Puzzle:DialerPuzzle:Start", false, nullptr, "Gameplay:Puzzle:DialerPuzzle:Close"},
        {4, nullptr, false, nullptr, "Gameplay:Puzzle:DialerPuzzle:Close"},
    };
    // One handler and one panel serve all five rounds, so each round must end with both closed or
    // the next one starts from a wrong state.
    PuzzleHandler* handler = makePuzzleObject("Dial Lock", {0, 1.5f, 3});
    engine::GameObject* panel = makeDialerPanel(*handler);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        PreferenceHandler::currentPuzzle(c.step);
        // The log keeps growing across rounds, so the mark separates this step's events from
        // earlier ones.
        const std::size_t before = designEvents().size();
        starts = ends = 0;
        handler->StartPuzzle();
        frames(1);
        std::vector<std::string> events = since(before);
        EXPECT_EQ(events, c.startEvent ? std::vector<std::string>{c.startEvent} : std::vector<std::string>{});
        EXPECT_EQ(starts, 1);
        EXPECT_FALSE(interfaceShown());
        EXPECT_EQ(handler->openCloseUp() != nullptr, c.rig);
        // Rig and panel exclude each other: a step that opens one must leave the other shut.
        EXPECT_EQ(panel->activeSelf(), !c.rig);
        engine::GameObject* open = c.rig ? handler->openCloseUp() : panel;
        ASSERT_NE(open, nullptr);
        if (c.rig) {
            // The handler itself stands at (0, 1.5, 3), so this position can't have come from its
            // own transform.
            EXPECT_EQ(open->transform().position(), (engine::Vector3{0, 10, 0})) << "placed at the camera view";
            EXPECT_EQ(rigText(*open), c.text);
        }

        closeButton(*open)->onClick.invoke();
        frames(1);
        std::vector<std::string> after = since(before);
        // The mark predates StartPuzzle(), so the start event is still at the front. For step 0
        // the list goes from Start, Close to just Close; steps 2 and 4 have nothing to drop.
        if (c.startEvent) after.erase(after.begin());
        EXPECT_EQ(after, c.closeEvent ? std::vector<std::string>{c.closeEvent} : std::vector<std::string>{});
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(interfaceShown());
        EXPECT_EQ(handler->openCloseUp(), nullptr);
        EXPECT_FALSE(panel->activeSelf());
    }
}

TEST_F(PuzzleFrameworkTest, AHandlerWithNothingToOpenAtItsStepDoesNothing) {
    struct Case {
        int step;
        bool rig;
        bool panel;
    };
    // The dial's handler before its step (no rig), and a camera puzzle's handler at the dial's step.
    for (Case c : {Case{0, false, true}, Case{1, false, true}, Case{2, false, true}, Case{3, true, false}}) {
        SCOPED_TRACE(c.step);
        PreferenceHandler::currentPuzzle(c.step);
        // Each round gets its own handler, lacking exactly the thing its step would open: the rig
        // at steps 0 to 2, the panel at step 3.
        PuzzleHandler* handler = makePuzzleObject("Handler", {0, 1.5f, 3}, c.rig);
        if (c.panel) makeDialerPanel(*handler);
        const std::size_t before = designEvents().size();
        starts = 0;
        handler->StartPuzzle();
        frames(1);
        EXPECT_EQ(handler->openCloseUp(), nullptr);
        EXPECT_EQ(starts, 0);
        EXPECT_TRUE(interfaceShown()) << "the interface stays: nothing is open that could close it";
        // Step 3 is left out, so the test promises nothing about what the dial's step reports when
        // no panel exists.
        if (c.step < 3) {
            EXPECT_EQ(designEvents().size(), before) << "no start reported for nothing opened";
        }
    }
}

class PuzzleListsTest : public PuzzleFrameworkTest {
protected:
    // A scene with one object and one collider listed on each side for every step, and a manager.
    void build(bool realWorldScene, bool dataRealWorld) {
        StaticManager::Instance().isRealWorld = realWorldScene;
        engine::GameObject* go = world.createGameObject("Puzzles");
        // The object stays off until its lists are filled, so the manager is switched on with
        // complete data.
        go->setActive(false);
        manager = go->addComponent<PuzzlesManager>();
        // Four entries cover steps 0 to 3. Only entry 1 gets lists, so step 0 finds empty ones and
        // step 4 has no entry at all.
        manager->puzzlesData.resize(4);
        for (PuzzlesData& entry : manager->puzzlesData) entry.IsRealWorld = dataRealWorld;
        PuzzlesData& stepOne = manager->puzzlesData[1];
        shown = object("Shown", true, false);
        hidden = object("Hidden", false, true);
        both = object("Both", false, false);
        // `both` sits in the two object lists, as `twice` does in the two collider lists; their
        // final state reveals which list is applied last.
        stepOne.puzzleItemEnable = {shown, both};
        stepOne.puzzleItemDisable = {hidden, both};
        enabled = collider("Enabled", false);
        disabled = collider("Disabled", true);
        twice = collider("Twice", true);
        stepOne.puzzleColliderEnable = {enabled, twice};
        stepOne.puzzleColliderDisable = {disabled, twice};
        scene.push_back(go);
        go->setActive(true);
    }
    // An object flagged `listedOn` starts off whatever `startsOn` says, so being turned on is a
    // visible change.
    engine::GameObject* object(const std::string& name, bool listedOn, bool startsOn) {
        engine::GameObject* go = world.createGameObject(name);
        go->setActive(listedOn ? false : startsOn);
        scene.push_back(go);
        return go;
    }
    engine::Collider* collider(const std::string& name, bool startsOn) {
        engine::GameObject* go = world.createGameObject(name);
        auto* box = go->addComponent<engine::BoxCollider>();
        box->setEnabled(startsOn);
        scene.push_back(go);
        return box;
    }

    PuzzlesManager* manager = nullptr;
    engine::Ref<engine::GameObject> shown, hidden, both;
    engine::Ref<engine::Collider> enabled, disabled, twice;
};

TEST_F(PuzzleListsTest, TheStepsListsApplyOnlyInTheirWorldAndAtTheirStep) {
    struct Case {
        int step;
        bool realWorldScene;
        bool dataRealWorld;
        bool applied;
    };
    // The lists apply only when the step is 1 and the scene's world equals the entry's. The last
    // two rows match worlds but use a step with empty lists and one past the last entry.
    const Case cases[] = {
        {1, false, false, true}, {1, true, true, true},   {1, true, false, false},
        {1, false, true, false}, {0, false, false, false}, {4, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " real " << c.realWorldScene << " data real "
                                        << c.dataRealWorld);
        leaveScene();
        buildScene();
        // Stored ahead of build(), because build() ends by switching the manager on.
        PreferenceHandler::currentPuzzle(c.step);
        build(c.realWorldScene, c.dataRealWorld);
        frames(1);
        EXPECT_EQ(static_cast<int>(manager->puzzles), c.step);
        EXPECT_EQ(shown->activeSelf(), c.applied);
        EXPECT_EQ(hidden->activeSelf(), !c.applied);
        // Objects run the disable list first and the enable list second; swapping them would leave
        // `both` off.
        EXPECT_EQ(both->activeSelf(), c.applied) << "off, then on";
        EXPECT_EQ(enabled->enabled(), c.applied);
        EXPECT_EQ(disabled->enabled(), !c.applied);
        // Colliders go the other way round, enable before disable, so a collider in both lists
        // ends off.
        EXPECT_EQ(twice->enabled(), !c.applied) << "on, then off";
    }
}

TEST_F(PuzzleListsTest, TheListsApplyAgainWhenACloseUpEndsAndNotOnceTheManagerIsOff) {
    PreferenceHandler::currentPuzzle(1);
    build(false, false);
    frames(1);
    // Undone by hand, so that only a fresh pass over the lists can turn it on again.
    shown->setActive(false);
    // Raised directly with no frame afterwards, so the lists must be applied within the event call
    // itself.
    PuzzleEvents::puzzleEnd();
    EXPECT_TRUE(shown->activeSelf());
    // Only the component is disabled; its object stays active. The next end event must then leave
    // the scene alone.
    manager->setEnabled(false);
    shown->setActive(false);
    PuzzleEvents::puzzleEnd();
    EXPECT_FALSE(shown->activeSelf());
}

TEST_F(PuzzleListsTest, ATorchAlreadyOnItsPlacerIsSwitchedOffInsteadOfOn) {
    for (bool placed : {false, true}) {
        SCOPED_TRACE(placed);
        PreferenceHandler::currentPuzzle(1);
        StaticManager::Instance().isTorchPlaced = placed;
        ItemCollector* torch = makeItem(Items::Torch, {5, 0, 5}, "Torch");
        ItemCollector* paint = makeItem(Items::RedPaint, {6, 0, 5}, "RedPaint");
        // The torch starts in the state it should end in. When placed it starts off, and plain
        // handling of the enable list would turn it on. The paint starts off and must come on in
        // both rounds, which shows the exception covers the torch alone.
        torch->gameObject().setActive(!placed);
        paint->gameObject().setActive(false);
        build(false, false);
        // Replaces the list after build() has switched the manager on, so the test relies on the
        // lists being applied in the following frame.
        manager->puzzlesData[1].puzzleItemEnable = {&torch->gameObject(), &paint->gameObject()};
        frames(1);
        EXPECT_EQ(torch->gameObject().activeSelf(), !placed);
        EXPECT_TRUE(paint->gameObject().activeSelf());
    }
}

TEST_F(PuzzleFrameworkTest, ThePickButtonOpensThePuzzleInViewAndTheShadowPuzzleSpeaks) {
    for (const char* name : {"Clock", "ShadowPuzzle"}) {
        SCOPED_TRACE(name);
        leaveScene();
        buildScene();
        PreferenceHandler::currentPuzzle(std::string(name) == "Clock" ? 0 : 1);
        // Accepts every layer, so the scan can't miss the handler because of the layer it is on.
        scanner->layerContainingObjects = engine::LayerMask::everything();
        PuzzleHandler* handler = makePuzzleObject(name, {0, 0, 0});
        // Puts the handler one unit along z from the view origin, where the scan is expected to
        // find it.
        handler->transform().setPosition(viewOrigin() + engine::Vector3(0, 0, 1.0f));
        scan();
        // This call to shown() works because the test uses PuzzleFrameworkTest; in PuzzleListsTest
        // the field of the same name would hide it.
        ASSERT_TRUE(shown(ui->ItemPick));
        tap(ui->ItemPick);
        frames(1);
        EXPECT_NE(handler->openCloseUp(), nullptr);
        EXPECT_FALSE(interfaceShown());
        // Checked in both rounds: the sound must play for the shadow puzzle and stay silent for
        // the clock.
        EXPECT_EQ(playing(PlayerInteractionWithItems::ShadowPuzzleSound), std::string(name) == "ShadowPuzzle");
        handler->DestoryPuzzle();
        frames(1);
    }
}

} // namespace
