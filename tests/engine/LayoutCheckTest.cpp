// The layout check: what it reports (text cut off, off the screen, over a control) and what it leaves
// alone (a button's own label, text under an opaque panel, an unreachable control), on a small canvas.
#include <gtest/gtest.h>

#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutCheck.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTypes.hpp"

using namespace engine;

namespace {

// Builds a canvas of 800 by 400 whose units are pixels, so the numbers in the tests are screen
// distances: the middle is 0, the side edges are at -400 and 400, the top and bottom at 200 and
// -200.
class LayoutCheck : public ::testing::Test {
protected:
    LayoutCheck() {
        registerUiTypes();
        world.setScreenSize(800, 400);
        root = world.createGameObject("Canvas");
        root->addComponent<Canvas>();
        auto* scaler = root->addComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
    }
    // An element centred at `at` (pixels from the middle of the screen).
    GameObject* element(const std::string& name, Vector2 at, Vector2 size, GameObject* parent = nullptr) {
        // With a parent given, the offset counts from that parent's middle, since anchors and
        // pivot are all at one half.
        GameObject* g = world.createGameObject(name, &(parent ? parent : root)->transform());
        g->addComponent<RectTransform>()->setAll({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, at, size);
        return g;
    }
    Text* text(const std::string& name, Vector2 at, Vector2 size, const std::string& words, GameObject* parent = nullptr) {
        auto* t = element(name, at, size, parent)->addComponent<Text>();
        t->text = words;
        t->fontSize = 20;
        return t;
    }
    Button* button(const std::string& name, Vector2 at, Vector2 size) {
        GameObject* g = element(name, at, size);
        g->addComponent<Image>();
        return g->addComponent<Button>();
    }
    // Runs a frame first, so that the check sees elements made or changed since the last one.
    std::vector<std::string> problems() {
        world.step(1.0f / 60);
        return layoutProblems(world);
    }

    World world;
    GameObject* root = nullptr;
};

TEST_F(LayoutCheck, ReportsTextCutOffOffScreenOrOverAControl) {
    struct Case {
        const char* what;
        Vector2 at, size;
        const char* words;
        const char* found; // part of the report, or "" for none
    };
    // Worked positions: the third text spans 440 - 100 = 340 to 540 while the screen ends at 400,
    // and the fourth spans 100 to 300 across the button's 150 to 250.
    const Case cases[] = {
        {"fits", {-200, 0}, {200, 60}, "Two short lines of text", ""},
        {"too many lines for its box", {-200, 0}, {120, 24}, "one two three four five six seven", "is cut off"},
        {"past the right edge", {440, 0}, {200, 60}, "Sticks out", "runs off the screen"},
        {"over the button", {200, 0}, {200, 60}, "Right on top", "lies over the control \"Canvas/Go\""},
    };
    button("Go", {200, 0}, {100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text* t = text("Words", c.at, c.size, c.words);
        // Words must break at the box's width for the second case, where the lines then need more
        // than the 24 pixels of height.
        t->horizontalOverflow = HorizontalWrapMode::Wrap;
        std::vector<std::string> found = problems();
        if (*c.found == '\0') {
            // The message is built just on failure, when the list has a front to show.
            EXPECT_TRUE(found.empty()) << found.front();
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_NE(found.front().find(c.found), std::string::npos) << found.front();
        }
        // destroy waits for the end of a frame, so a step follows; otherwise the next case would
        // find this text too.
        world.destroy(&t->gameObject());
        world.step(1.0f / 60);
    }
}

TEST_F(LayoutCheck, LeavesAButtonsOwnLabelAndWhatNoOneSees) {
    Button* go = button("Go", {200, 0}, {100, 100});
    text("Label", {0, 0}, {100, 40}, "GO", &go->gameObject());
    // Under an opaque panel drawn later: neither the words nor the button are seen.
    text("Hidden", {-200, 0}, {200, 60}, "Under the panel");
    // The panel below covers -350 to -50 across and so takes in both the words and this button; it
    // is made after them and so drawn on top.
    button("Covered", {-200, 0}, {60, 60});
    GameObject* panel = element("Panel", {-200, 0}, {300, 200});
    Image* cover = panel->addComponent<Image>();
    cover->raycastTarget = false; // drawn over them, but lets fingers through
    EXPECT_TRUE(problems().empty());
    cover->setColor(Color(0, 0, 0, 0.5f));
    std::vector<std::string> found = problems();
    ASSERT_EQ(found.size(), 1u) << "a see-through panel hides nothing";
    EXPECT_NE(found.front().find("\"Canvas/Hidden\" (\"Under the panel\") lies over the control \"Canvas/Covered\""),
              std::string::npos)
        << found.front();
}

TEST_F(LayoutCheck, ChecksEachScreenSizeAndRestoresTheScreen) {
    // The text spans 225 to 375: inside the edge at 400 for a width of 800, past the edge at 250
    // for a width of 500.
    text("Words", {300, 0}, {150, 60}, "Near the edge");
    EXPECT_TRUE(layoutProblemsAt(world, {{800, 400}}).empty());
    std::vector<std::string> found = layoutProblemsAt(world, {{800, 400}, {500, 400}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found.front().find("at 500x400"), std::string::npos) << found.front();
    EXPECT_EQ(world.screenWidth(), 800);
}

} // namespace
