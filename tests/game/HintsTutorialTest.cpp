// The hint panel (instruction, lines revealed per press, newest on top, the button off after the last
// line, the count kept across a crossing) and the tutorial's arrival in each world.
#include <gtest/gtest.h>

#include "engine/core/Quaternion.hpp"
#include "game/mirror/TutorialScript.hpp"
#include "PuzzleTestWorld.hpp"

namespace {

// Clicks through the hint panel and reads its lines back, then checks where the tutorial puts the
// player and when it speaks. The saved puzzle step picks the instruction and its hint lines, and
// CurrentHint in the StaticManager remembers how many were revealed. Both live outside the scene,
// which is how a count survives a crossing, so tests set them before the manager or the tutorial
// starts. A frame is stepped after each change before the panel is read.
class HintsTest : public PuzzleTestWorld {
protected:
    bool buttonOn() const { return ui->HintsBtn->interactable; }
    // Fires the click event directly, with no check of interactable here.
    void press() { ui->HintsBtn->onClick.invoke(); }
    // A world crossing: the scene goes and a new one with its own hint manager starts.
    HintManager* cross() {
        // The old manager goes with the scene, so a caller must go on with the returned one.
        leaveScene();
        buildScene();
        HintManager* manager = makeHintManager(levelHints());
        frames(1);
        return manager;
    }
};

TEST_F(HintsTest, EachPressRevealsTheNextLineNewestOnTopUntilTheLast) {
    HintManager* manager = makeHintManager(levelHints());
    frames(1);
    EXPECT_EQ(manager->panelLines(), std::vector<std::string>{"Find out what time the clock must show."});
    EXPECT_EQ(ui->ItemToolTip->text, "Find out what time the clock must show.");
    EXPECT_TRUE(ui->ItemToolTip->gameObject().activeSelf()) << "shown when the manager starts";
    EXPECT_TRUE(buttonOn());
    struct Press {
        std::vector<std::string> panel;
        int count;
        bool buttonOn;
    };
    // The third press shows the last line and switches the button off, but the stored count stays
    // at 2.
    const Press presses[] = {
        {{"note", "Find out what time the clock must show."}, 1, true},
        {{"drawer", "note", "Find out what time the clock must show."}, 2, true},
        {{"tap", "drawer", "note", "Find out what time the clock must show."}, 2, false},
    };
    for (const Press& p : presses) {
        press();
        frames(1);
        EXPECT_EQ(manager->panelLines(), p.panel);
        EXPECT_EQ(ui->ItemToolTip->text, p.panel.front());
        EXPECT_EQ(StaticManager::Instance().CurrentHint, p.count);
        EXPECT_EQ(buttonOn(), p.buttonOn);
    }

    // A count of 2 brings back the instruction, "note" and "drawer"; "tap" has to be asked for
    // again, so the button is on.
    manager = cross();
    EXPECT_EQ(manager->panelLines(),
              (std::vector<std::string>{"drawer", "note", "Find out what time the clock must show."}))
        << "the count survives the crossing; the last line is held back";
    EXPECT_TRUE(buttonOn());
    press();
    frames(1);
    EXPECT_EQ(manager->panelLines().front(), "tap");
    EXPECT_FALSE(buttonOn());
}

TEST_F(HintsTest, OlderLinesFoldAwayAndTheToolTipFadesUntilTheNextPress) {
    HintManager* manager = makeHintManager(levelHints());
    // Set before the first frame, so it holds for every rebuild of the panel.
    manager->visibleLines = 3;
    frames(1);
    press();
    press();
    press();
    frames(1);
    // Three presses over the instruction make four lines, and with a limit of 3 the oldest, the
    // instruction, is folded.
    EXPECT_EQ(manager->shownLines(), (std::vector<std::string>{"tap", "drawer", "note"})) << "the newest three";
    EXPECT_EQ(manager->panelLines().size(), 4u) << "the instruction is folded, not gone";

    ASSERT_TRUE(ui->ItemToolTip->gameObject().activeSelf());
    // The full showing time plus the fade, with 0.1 s to spare.
    seconds(ui->toolTipSeconds + ui->toolTipFadeSeconds + 0.1f);
    EXPECT_FALSE(ui->ItemToolTip->gameObject().activeSelf()) << "the tool tip leaves the view";
    // The new step is saved before the renewal, which reads it to choose the instruction.
    PreferenceHandler::currentPuzzle(1);
    HintManager::RenewForNewStep();
    frames(1);
    EXPECT_TRUE(ui->ItemToolTip->gameObject().activeSelf()) << "a new step's instruction comes on screen";
    EXPECT_EQ(ui->ItemToolTip->text, "Light the room beyond the mirror.");
    // The fade lowered the alpha, so bringing the tool tip back has to restore it to 1 as well as
    // activate the object.
    EXPECT_FLOAT_EQ(ui->ItemToolTip->color().a, 1.0f);
    // Waits until the tool tip has gone again, so that only the press can bring it back.
    seconds(ui->toolTipSeconds + ui->toolTipFadeSeconds + 0.1f);
    press();
    frames(1);
    EXPECT_TRUE(ui->ItemToolTip->gameObject().activeSelf()) << "a hint press brings it back";
    EXPECT_EQ(ui->ItemToolTip->text, "torch");
}

TEST_F(HintsTest, AStepWithoutLinesOrBeyondTheListLeavesTheButtonOff) {
    struct Case {
        int step;
        std::vector<std::string> panel;
    };
    // The list below has two entries: step 1 has an instruction without lines, while steps 2 and 4
    // lie past its end and give an empty panel.
    const Case cases[] = {{1, {"Nothing to tell."}}, {2, {}}, {4, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        leaveScene();
        buildScene();
        PreferenceHandler::currentPuzzle(c.step);
        // A count left over from elsewhere: no line may be drawn for it, and the extra press must
        // leave it at 1.
        StaticManager::Instance().CurrentHint = 1;
        HintManager* manager = makeHintManager({{"First.", {"a", "b"}}, {"Nothing to tell.", {}}});
        frames(1);
        EXPECT_EQ(manager->panelLines(), c.panel);
        EXPECT_FALSE(buttonOn());
        manager->UpdateHint(); // a press that reaches it anyway reads nothing past a list
        frames(1);
        EXPECT_EQ(manager->panelLines(), c.panel);
        EXPECT_EQ(StaticManager::Instance().CurrentHint, 1);
    }
}

TEST_F(HintsTest, ARenewalEmptiesThePanelDownToTheNewStepsInstruction) {
    HintManager* manager = makeHintManager(levelHints());
    // The entry template kept inside the panel survives every rebuild.
    manager->HintPrefab->transform().setParent(manager->ContentHolder.get(), false);
    frames(1);
    press();
    press();
    PreferenceHandler::currentPuzzle(1);
    HintManager::RenewForNewStep();
    frames(1);
    // The template sits in the same holder but is not counted as a line, and the two revealed
    // lines are gone.
    EXPECT_EQ(manager->panelLines(), std::vector<std::string>{"Light the room beyond the mirror."});
    EXPECT_EQ(ui->ItemToolTip->text, "Light the room beyond the mirror.");
    EXPECT_EQ(StaticManager::Instance().CurrentHint, 0);
    EXPECT_TRUE(buttonOn());
    // Clearing the holder must spare the template, since the press below needs it for a new entry.
    EXPECT_TRUE(manager->HintPrefab);
    press();
    frames(1);
    EXPECT_EQ(manager->panelLines(), (std::vector<std::string>{"torch", "Light the room beyond the mirror."}));
}

// Works on the same puzzle world as the hints, but with a tutorial object that each test adds once
// the step and the world are set.
class TutorialTest : public PuzzleTestWorld {
protected:
    TutorialScript* makeTutorial() {
        engine::GameObject* go = world.createGameObject("Tutorial");
        scene.push_back(go);
        return go->addComponent<TutorialScript>();
    }
};

TEST_F(TutorialTest, ArrivingInTheRealWorldAfterTheClockPutsThePlayerAtTheMirror) {
    struct Case {
        int step;
        bool placed;
    };
    for (Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{4, true}}) {
        SCOPED_TRACE(c.step);
        leaveScene();
        buildScene();
        PreferenceHandler::currentPuzzle(c.step);
        // Somewhere other than the mirror spot, so that equality afterwards proves a move and step
        // 0 can show that none happened.
        gm->Player->transform().setLocalPosition({1, 0.927f, 2});
        TutorialScript* tutorial = makeTutorial();
        frames(2);
        const engine::Transform& player = gm->Player->transform();
        // Compared both ways: step 0 must leave the player where they stood, and the later steps
        // must move them.
        EXPECT_EQ(player.localPosition() == TutorialScript::RealWorldSpot, c.placed);
        if (c.placed) {
            EXPECT_LT(engine::Quaternion::angle(player.localRotation(), engine::Quaternion::euler(0, 80, 0)), 0.01f);
        }
        EXPECT_EQ(tutorial->gameObject().activeSelf(), !c.placed);
        EXPECT_EQ(PreferenceHandler::currentPuzzle(), c.step) << "hiding it past step 0 keeps the step";
        // The tutorial stays registered even when it has hidden itself.
        EXPECT_EQ(TutorialScript::Instance.get(), tutorial);
    }
}

TEST_F(TutorialTest, TheMirrorWorldGreetsTheFirstArrivalAndTheTutorialGoesAfterTenSeconds) {
    StaticManager::Instance().isRealWorld = false;
    // Step 1 in the mirror world is the one arrival that is greeted; the next test covers other
    // steps.
    PreferenceHandler::currentPuzzle(1);
    TutorialScript* tutorial = makeTutorial();
    using Sounds = TutorialScript;
    frames(1);
    // The checks sit on either side of each moment: about 1.92 and 2.12 s for the first line, 5.42
    // and 5.62 s for the second, 9.92 and 10.12 s for the end.
    seconds(1.9f);
    EXPECT_FALSE(playing(Sounds::FirstLine));
    seconds(0.2f);
    EXPECT_TRUE(playing(Sounds::FirstLine)) << "2 s after the scene start";
    seconds(3.3f);
    EXPECT_FALSE(playing(Sounds::SecondLine));
    seconds(0.2f);
    EXPECT_TRUE(playing(Sounds::SecondLine)) << "3.5 s later";
    seconds(4.3f);
    EXPECT_TRUE(tutorial->gameObject().activeSelf());
    seconds(0.2f);
    EXPECT_FALSE(tutorial->gameObject().activeSelf()) << "10 s after the scene start";
    // The tutorial leaves without moving the saved step on.
    EXPECT_EQ(PreferenceHandler::currentPuzzle(), 1);
}

TEST_F(TutorialTest, OtherArrivalsInTheMirrorWorldAreNotGreeted) {
    StaticManager::Instance().isRealWorld = false;
    for (int step : {0, 2, 3}) {
        SCOPED_TRACE(step);
        PreferenceHandler::currentPuzzle(step);
        TutorialScript* tutorial = makeTutorial();
        // Past the 10 s at which a greeted tutorial would have gone, so one still active was never
        // put on that timer.
        seconds(11);
        EXPECT_FALSE(playing(TutorialScript::FirstLine));
        EXPECT_TRUE(tutorial->gameObject().activeSelf());
    }
}

} // namespace
