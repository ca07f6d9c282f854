/*
 * Checks where UI elements land on screen, what gets drawn and hit, and how text and filled images
 * are shaped. Layout tests build a canvas tree in a World, run UiSystem::updateLayout() or a world
 * step, then compare screenRect() with pixels worked out by hand, y running up from the
 * bottom-left corner. The fixture's screen is 1920x1080, where the canvas scale is 1, so canvas
 * units equal pixels until a test resizes it. Text tests call layoutText() on a plain rect and
 * rely on fixed character widths; the image test needs no world at all.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/SafeArea.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTypes.hpp"

using namespace engine;

namespace {

// gtest builds a new fixture for each test, so objects, screen size and safe-area insets never
// carry over from one test to the next.
class UiLayout : public ::testing::Test {
protected:
    // Registration runs again for each test in the process, so registerUiTypes() has to tolerate
    // repeated calls.
    UiLayout() {
        registerUiTypes();
        world.setScreenSize(1920, 1080);
    }

    // match picks the side that sets the scale: 0 takes screen width / 1920, 1 takes height /
    // 1080, and values between blend the two. The reference size is CanvasScaler's default, so
    // changing that default shifts the numbers in these tests.
    GameObject* canvas(float match = 0.0f, int sortingOrder = 0) {
        GameObject* g = world.createGameObject("Canvas");
        g->addComponent<Canvas>()->sortingOrder = sortingOrder;
        g->addComponent<CanvasScaler>()->matchWidthOrHeight = match;
        return g;
    }
    // size is added to the span between the anchors. With equal anchors it is the element's whole
    // size; with anchors 0 to 1 it is the difference from the parent, so -100 leaves a margin of
    // 50 on both sides. parent is dereferenced and must not be null.
    RectTransform* rect(GameObject* parent, const std::string& name, Vector2 aMin, Vector2 aMax,
                        Vector2 pivot, Vector2 position, Vector2 size) {
        GameObject* g = world.createGameObject(name, &parent->transform());
        auto* rt = g->addComponent<RectTransform>();
        rt->setAll(aMin, aMax, pivot, position, size);
        return rt;
    }
    // position is the offset from the parent's centre, so directly under a canvas at scale 1 {0,
    // 0} is screen point (960, 540).
    RectTransform* centred(GameObject* parent, const std::string& name, Vector2 position, Vector2 size) {
        return rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    }
    UiSystem& ui() { return world.system<UiSystem>(); }

    World world;
};

// Uses EXPECT, so a mismatch does not stop the test and all four fields get reported. The failure
// points into this helper; inside a loop a SCOPED_TRACE is what tells which case it came from.
void expectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << actual << " vs " << expected;
}

// One placement to check. position and size are in canvas units, while expected is in pixels after
// the canvas scale.
struct AnchorCase {
    const char* what;
    int screenW, screenH;
    float match;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Rect expected; // screen pixels
};

} // namespace

// Phones of several aspects against the 1920x1080 reference: where anchored elements land on screen.
TEST_F(UiLayout, AnchorsPivotAndSizePlaceElementsOnScreensOfAnyAspect) {
    // 1.25 pixels per canvas unit. In the "width kept" case the 200-unit button becomes 250 pixels
    // and its 50-unit margin 62.5, so its left edge is at 2400 - 62.5 - 250 = 2087.5.
    const float s125 = 2400.0f / 1920.0f; // 20:9 phone, canvas keeps the reference width
    // The quarter span, traced: anchors 0.25 to 0.75 across 1920 give 480 to 1440, and 0.25 to 0.5
    // up 1080 give 270 to 540. A size of 0 keeps that span of 960 x 270, and position 10 moves it
    // right to x = 490.
    const AnchorCase cases[] = {
        {"centred at the reference",
         1920,
         1080,
         0,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {860, 490, 200, 100}},
        {"centred at twice the reference",
         3840,
         2160,
         0,
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {1720, 980, 400, 200}},
        {"bottom-right corner, height kept",
         2400,
         1080,
         1,
         {1, 0},
         {1, 0},
         {1, 0},
         {-50, 50},
         {200, 200},
         {2150, 50, 200, 200}},
        {"bottom-right corner, width kept",
         2400,
         1080,
         0,
         {1, 0},
         {1, 0},
         {1, 0},
         {-50, 50},
         {200, 200},
         {2400 - 50 * s125 - 200 * s125, 50 * s125, 200 * s125, 200 * s125}},
        {"top-left with a top-left pivot",
         1920,
         1080,
         0,
         {0, 1},
         {0, 1},
         {0, 1},
         {20, -30},
         {100, 40},
         {20, 1010, 100, 40}},
        {"stretched with a margin, half-size screen",
         960,
         540,
         0.5f,
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-100, -100},
         {25, 25, 910, 490}},
        {"stretched across the bottom, off-centre pivot",
         1920,
         1080,
         0,
         {0, 0},
         {1, 0},
         {0.25f, 0},
         {0, 10},
         {0, 120},
         {0, 10, 1920, 120}},
        {"anchored to a quarter span",
         1920,
         1080,
         0,
         {0.25f, 0.25f},
         {0.75f, 0.5f},
         {.5f, .5f},
         {10, 0},
         {0, 0},
         {490, 270, 960, 270}},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A world per case keeps a single canvas in play, so no earlier element or screen size can
        // affect the result.
        World w;
        w.setScreenSize(c.screenW, c.screenH);
        GameObject* root = w.createGameObject("Canvas");
        root->addComponent<Canvas>();
        root->addComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
        GameObject* g = w.createGameObject("Element", &root->transform());
        RectTransform* rt = g->addComponent<RectTransform>();
        rt->setAll(c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
        g->addComponent<Image>();
        // Runs the layout alone, without a frame, so nothing else can move the element before it
        // is measured.
        w.system<UiSystem>().updateLayout();
        expectRect(rt->screenRect(), c.expected);
        EXPECT_EQ(rt->anchoredPosition(), c.position) << "layout keeps the anchored position";
        // Elements' world positions are their pivots' places on screen.
        Vector2 pivotOnScreen{c.expected.x + c.pivot.x * c.expected.width,
                              c.expected.y + c.pivot.y * c.expected.height};
        // Worked for the doubled screen: 1720 + 0.5 * 400 = 1920 and 980 + 0.5 * 200 = 1080, the
        // middle of 3840x2160.
        EXPECT_NEAR(rt->transform().position().x, pivotOnScreen.x, 1e-3f);
        EXPECT_NEAR(rt->transform().position().y, pivotOnScreen.y, 1e-3f);
    }
}

// The expected scale is (w / 1920)^(1 - match) * (h / 1080)^match. For 2960x1440 at match 0.5 that
// is sqrt(1.5417 * 1.3333), about 1.4337. A plain average would be 1.4375, which the 1e-4
// tolerance tells apart.
TEST_F(UiLayout, CanvasScaleBlendsWidthAndHeightLogarithmically) {
    struct Case {
        int w, h;
        float match, expected;
    } cases[] = {
        {1920, 1080, 0.5f, 1.0f},
        {2960, 1440, 0.0f, 2960.0f / 1920.0f},
        {2960, 1440, 1.0f, 1440.0f / 1080.0f},
        // Half way the scale is the geometric mean of the two ratios.
        {2960, 1440, 0.5f, std::sqrt(2960.0f / 1920.0f * 1440.0f / 1080.0f)},
        {1280, 960, 0.25f, std::pow(1280.0f / 1920.0f, 0.75f) * std::pow(960.0f / 1080.0f, 0.25f)},
    };
    for (const Case& c : cases) {
        World w;
        w.setScreenSize(c.w, c.h);
        GameObject* root = w.createGameObject("Canvas");
        Canvas* cv = root->addComponent<Canvas>();
        root->addComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
        w.system<UiSystem>().updateLayout();
        EXPECT_NEAR(cv->scaleFactor(), c.expected, 1e-4f) << c.w << "x" << c.h << " match " << c.match;
        // size() is in canvas units, so it shrinks as the scale grows: at scale 1.5417 a
        // 2960-pixel screen is 1920 units wide.
        EXPECT_NEAR(cv->size().x * cv->scaleFactor(), static_cast<float>(c.w), 1e-2f)
            << "the canvas covers the screen";
    }
}

TEST_F(UiLayout, ResizingTheScreenKeepsAnchoredPositionsAndMovesElements) {
    // Matching the height keeps the scale at 1 on both screens, since both are 1080 high; only the
    // right edge the button is anchored to moves.
    GameObject* root = canvas(1.0f);
    RectTransform* button = rect(root, "Button", {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {160, 160});
    button->gameObject().addComponent<Image>();
    // Here the layout runs as part of an ordinary frame, with no direct call to updateLayout().
    world.step(1.0f / 60);
    // The right margin of 40 plus the width of 160 puts the left edge 200 pixels in from the
    // screen's right side.
    expectRect(button->screenRect(), {1920 - 200, 40, 160, 160});
    world.setScreenSize(2400, 1080);
    world.step(1.0f / 60);
    expectRect(button->screenRect(), {2400 - 200, 40, 160, 160});
    EXPECT_EQ(button->anchoredPosition(), Vector2(-40, 40));
}

TEST_F(UiLayout, SafeAreaKeepsPanelsClearOfTheNotch) {
    world.setScreenSize(2400, 1080);
    GameObject* root = canvas(1.0f);
    // Anchored to all four sides with size 0, the panel fills the canvas until SafeArea pulls it
    // in.
    RectTransform* safe = rect(root, "Safe", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    safe->gameObject().addComponent<SafeArea>();
    RectTransform* pause = rect(&safe->gameObject(), "Pause", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {100, 100});
    // The first inset comes off the left and the last off the bottom: 2400 - 88 = 2312 wide and
    // 1080 - 30 = 1050 high, starting at (88, 30).
    ui().setSafeAreaInsets({88, 0, 0, 30});
    ui().updateLayout();
    expectRect(safe->screenRect(), {88, 30, 2312, 1050});
    expectRect(pause->screenRect(), {88, 980, 100, 100});
    // Clearing the insets must bring the panel back to the full screen, so SafeArea has to work
    // from the present insets and not add to its last result.
    ui().setSafeAreaInsets({});
    ui().updateLayout();
    expectRect(pause->screenRect(), {0, 980, 100, 100});
}

TEST_F(UiLayout, TransformMovesAreAnchoredPositionsAndBack) {
    GameObject* root = canvas();
    // Anchor and pivot are both at the top centre, so an anchored y of -20 means the tip's top
    // edge is 20 units below the top of the screen.
    RectTransform* tip = rect(root, "Tip", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {400, 80});
    ui().updateLayout();
    // A tween sliding the tool tip moves its transform; the layout reads that as its anchored position.
    Vector3 local = tip->transform().localPosition();
    // No layout runs between this move and the next check, so the anchored position must follow
    // the transform at once: -20 - 100 = -120.
    tip->transform().setLocalPosition(local + Vector3(0, -100, 0));
    EXPECT_EQ(tip->anchoredPosition(), Vector2(0, -120));
    ui().updateLayout();
    expectRect(tip->screenRect(), {760, 1080 - 120 - 80, 400, 80});
    // The other direction is immediate too: moving the anchored x from 0 to 50 shifts the local x
    // by the same 50 before any layout.
    tip->setAnchoredPosition({50, -20});
    EXPECT_EQ(tip->transform().localPosition().x, local.x + 50);
    // Scale-up tweens scale about the pivot.
    tip->transform().setLocalScale({2, 2, 1});
    ui().updateLayout();
    // Doubled about the top-centre pivot at (1010, 1060), the tip grows 400 to both sides and 160
    // downwards; the top edge stays where it was.
    expectRect(tip->screenRect(), {960 + 50 - 400, 1080 - 20 - 160, 800, 160});
}

TEST_F(UiLayout, RotatedElementsAreHitWhereTheyAreDrawn) {
    GameObject* root = canvas();
    RectTransform* dial = centred(root, "Dial", {0, 0}, {400, 40}); // a long thin bar
    dial->gameObject().addComponent<Image>();
    dial->transform().setLocalEulerAngles({0, 0, 90});
    ui().updateLayout();
    // screenRect() is the upright box around the turned corners, so a quarter turn about the
    // centre swaps 400 x 40 to 40 x 400.
    expectRect(dial->screenRect(), {940, 340, 40, 400});
    // Unturned, the bar would cover x 760 to 1160 and y 520 to 560. (960, 500) lies outside that
    // and (1100, 540) inside, so both checks fail if the raycast ignores the rotation.
    EXPECT_EQ(ui().raycast({960, 500}), &dial->gameObject()) << "along the turned bar";
    EXPECT_EQ(ui().raycast({1100, 540}), nullptr) << "where the bar lay before it turned";
}

TEST_F(UiLayout, DrawOrderFollowsCanvasOrderThenHierarchy) {
    // The canvases are created in the order 0, 10, -5, so creation order cannot pass for sorting
    // order.
    GameObject* hud = canvas(0, 0);
    GameObject* popup = canvas(0, 10);
    GameObject* back = canvas(0, -5);
    // All panels share the same centre and size, which leaves the draw order alone to decide which
    // of them a raycast meets.
    auto add = [&](GameObject* parent, const char* name) {
        RectTransform* rt = centred(parent, name, {0, 0}, {100, 100});
        rt->gameObject().addComponent<Image>();
        return rt;
    };
    // Added first but expected last: the canvas order outranks the order in which elements were
    // made.
    add(popup, "PopupPanel");
    RectTransform* hudA = add(hud, "HudA");
    add(&hudA->gameObject(), "HudAChild");
    add(hud, "HudB");
    add(back, "Backdrop");
    // Asked for without a layout call first, so drawList() has to pick up the new elements by
    // itself.
    const auto& items = ui().drawList();
    std::vector<std::string> names;
    for (const UiDrawItem& item : items)
        names.push_back(item.graphic->name());
    // Within a canvas a parent comes before its children, and a whole subtree before the next
    // sibling, hence HudAChild between HudA and HudB. Later entries paint over earlier ones.
    EXPECT_EQ(names, (std::vector<std::string>{"Backdrop", "HudA", "HudAChild", "HudB", "PopupPanel"}));
    // The raycast goes by the reverse of the draw order: the element painted last takes the
    // pointer.
    EXPECT_EQ(ui().raycast({960, 540})->name(), "PopupPanel");
}

TEST_F(UiLayout, CanvasGroupsAndMasksShapeWhatIsDrawnAndHit) {
    GameObject* root = canvas();
    // Panel carries the group and the mask but no graphic, so it adds no draw item of its own and
    // cannot be hit.
    RectTransform* panel = centred(root, "Panel", {0, 0}, {400, 400});
    CanvasGroup* group = panel->gameObject().addComponent<CanvasGroup>();
    group->alpha = 0.5f;
    panel->gameObject().addComponent<RectMask2D>();
    // Spans x 1010 to 1210 on screen, while the mask ends at 1160, so the last 50 pixels are cut
    // off.
    RectTransform* inner = centred(&panel->gameObject(), "Inner", {150, 0}, {200, 100}); // sticks out right
    Image* image = inner->gameObject().addComponent<Image>();
    image->setColor({1, 0, 0, 0.8f});
    RectTransform* hidden = centred(&panel->gameObject(), "Hidden", {0, 0}, {50, 50});
    hidden->gameObject().addComponent<Image>();
    hidden->gameObject().setActive(false);

    const auto& items = ui().drawList();
    ASSERT_EQ(items.size(), 1u) << "inactive elements are not drawn";
    // The group's alpha multiplies the image's own: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(items[0].color.a, 0.4f);
    EXPECT_TRUE(items[0].clipped);
    expectRect(items[0].clip, {760, 340, 400, 400});
    EXPECT_EQ(ui().raycast({1100, 540}), &inner->gameObject());
    EXPECT_EQ(ui().raycast({1200, 540}), nullptr) << "the part outside the mask takes no pointer";
    // Set on the parent's group, yet it takes the child out of raycasts; the layout runs again
    // before the check.
    group->blocksRaycasts = false;
    ui().updateLayout();
    EXPECT_EQ(ui().raycast({1100, 540}), nullptr);
}

TEST_F(UiLayout, VerticalGroupStacksChildrenAndFitterGrowsTheContent) {
    GameObject* root = canvas();
    // The pivot is at the top-left, so when the fitter raises the height from 0 the top edge stays
    // put and the content grows downwards.
    RectTransform* content = rect(root, "Content", {0, 1}, {0, 1}, {0, 1}, {100, -100}, {500, 0});
    auto* group = content->gameObject().addComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the results show: rows start at 100 + 10, are 500
    // - 20 = 480 wide, and the 20 comes off the top.
    group->padding = {10, 10, 20, 30};
    group->spacing = 5;
    // Lets the group set the heights from what the children prefer; without it the rows would keep
    // the 10 units they were made with.
    group->childControlHeight = true;
    group->childForceExpandHeight = false;
    // The fitter sizes the content from the group's total, so both components must sit on the same
    // object.
    content->gameObject().addComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        RectTransform* row = rect(&content->gameObject(), "Hint" + std::to_string(i), {.5f, .5f}, {.5f, .5f},
                                  {.5f, .5f}, {0, 0}, {10, 10});
        // An empty rect has no preferred height of its own, so LayoutElement supplies it.
        row->gameObject().addComponent<LayoutElement>()->preferredHeight = 60;
        rows.push_back(row);
    }
    // A wrapping line of text: 480 units wide at 20 units per character holds 24 characters a line.
    RectTransform* textRow =
        rect(&content->gameObject(), "Line", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10});
    // Has no LayoutElement: its height comes from the wrapped text, which can be known only after
    // the group has fixed the width at 480.
    Text* text = textRow->gameObject().addComponent<Text>();
    text->fontSize = 40;
    text->text = "Someone kept a note in the bedroom drawer.";
    ui().updateLayout();

    // The upper edge of the first row, 960. Row i has its bottom at 960 - 60 * (i + 1) - 5 * i, so
    // the three rows sit at 900, 835 and 770.
    float top = 1080 - 100 - 20;
    for (int i = 0; i < 3; ++i)
        expectRect(rows[i]->screenRect(), {110, top - 60 * (i + 1) - 5 * i, 480, 60});
    // 43 characters wrap to two lines of 40 units: "Someone kept a note in" / "the bedroom drawer."
    expectRect(textRow->screenRect(), {110, top - 180 - 15 - 80, 480, 80});
    // The first line holds 22 characters; adding " the" would make 26, over the limit of 24.
    EXPECT_EQ(text->layout().lines.size(), 2u);
    // 20 + 180 + 80 + 15 + 30 = 325: four children have three gaps between them, and both paddings
    // count.
    EXPECT_FLOAT_EQ(content->rect().height, 20 + 3 * 60 + 80 + 3 * 5 + 30)
        << "content grows to hold its rows";
}

TEST_F(UiLayout, GridPlacesLevelButtonsRowByRow) {
    GameObject* root = canvas();
    RectTransform* grid = rect(root, "Levels", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {1000, 600});
    auto* layout = grid->gameObject().addComponent<GridLayoutGroup>();
    layout->cellSize = {150, 150};
    layout->spacing = {20, 10};
    // Left 15 and top 5, so the first cell's top-left corner is at (15, 1075).
    layout->padding = {15, 0, 5, 0};
    layout->constraint = GridConstraint::FixedColumnCount;
    layout->constraintCount = 5;
    std::vector<RectTransform*> cells;
    // The 1 x 1 size given here must not survive: the grid imposes cellSize on its children.
    for (int i = 0; i < 28; ++i)
        cells.push_back(centred(&grid->gameObject(), "Level" + std::to_string(i + 2), {}, {1, 1}));
    cells[3]->gameObject().setActive(false); // hidden entries leave no gap
    ui().updateLayout();
    // Columns are 150 + 20 = 170 apart and rows 150 + 10 = 160.
    expectRect(cells[0]->screenRect(), {15, 1080 - 5 - 150, 150, 150});
    // With index 3 hidden, index 4 takes the fourth place, index 5 the fifth, and index 6 opens
    // the second row.
    expectRect(cells[4]->screenRect(), {15 + 3 * 170, 1080 - 5 - 150, 150, 150});
    expectRect(cells[5]->screenRect(), {15 + 4 * 170, 1080 - 5 - 150, 150, 150});
    expectRect(cells[6]->screenRect(), {15, 1080 - 5 - 160 - 150, 150, 150});

    layout->startCorner = GridCorner::UpperRight;
    ui().updateLayout();
    // The order is mirrored inside the block of five columns, which starts at the left padding:
    // the first cell goes to 15 + 4 * 170 = 695, not to the right edge of the 1000-wide grid.
    expectRect(cells[0]->screenRect(), {15 + 4 * 170, 1080 - 5 - 150, 150, 150});
}

TEST_F(UiLayout, HorizontalGroupSharesSpaceByFlexibleWeight) {
    GameObject* root = canvas();
    RectTransform* bar = rect(root, "Bar", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 100});
    auto* row = bar->gameObject().addComponent<HorizontalLayoutGroup>();
    // Must be off here, so that the spare width is shared by flexibleWidth alone and a weight of 0
    // means no growth.
    row->childForceExpandWidth = false;
    row->spacing = 10;
    auto cell = [&](const char* name, float preferred, float flexible) {
        RectTransform* rt = centred(&bar->gameObject(), name, {}, {1, 1});
        auto* le = rt->gameObject().addComponent<LayoutElement>();
        le->preferredWidth = preferred;
        le->flexibleWidth = flexible;
        return rt;
    };
    RectTransform* fixed = cell("Fixed", 200, 0);
    RectTransform* one = cell("One", 100, 1);
    RectTransform* three = cell("Three", 100, 3);
    ui().updateLayout();
    // 1000 - 20 spacing - 400 preferred = 580 spare: a quarter and three quarters.
    expectRect(fixed->screenRect(), {0, 0, 200, 100});
    // 580 / 4 = 145 per unit of weight, so One is 100 + 145 and Three 100 + 435. The last cell
    // ends at 465 + 535 = 1000, filling the bar exactly.
    expectRect(one->screenRect(), {210, 0, 245, 100});
    expectRect(three->screenRect(), {465, 0, 535, 100});
}

namespace {
// lines is the exact text expected on each line, with the spaces at a break left out.
struct WrapCase {
    const char* text;
    float width;
    HorizontalWrapMode mode;
    std::vector<std::string> lines;
};
} // namespace

// Fixed advances: 10 units per character at size 20, so widths are character counts x 10.
TEST(UiTextLayout, WrapsAtSpacesBreaksLongWordsAndKeepsParagraphs) {
    // "Find the" is 8 characters, so it fits 80 exactly but not 79. At 30 a word longer than three
    // characters is cut, and its remainder stays on a line of its own because "d the" would need
    // 50. An empty text gives no lines, not one empty line.
    const WrapCase cases[] = {
        {"Find the clock", 1000, HorizontalWrapMode::Wrap, {"Find the clock"}},
        {"Find the clock", 80, HorizontalWrapMode::Wrap, {"Find the", "clock"}},
        {"Find the clock", 79, HorizontalWrapMode::Wrap, {"Find", "the", "clock"}},
        {"Find the clock", 30, HorizontalWrapMode::Wrap, {"Fin", "d", "the", "clo", "ck"}},
        {"GET\n50", 1000, HorizontalWrapMode::Wrap, {"GET", "50"}},
        {"a  b", 30, HorizontalWrapMode::Wrap, {"a", "b"}},
        {"Find the clock", 30, HorizontalWrapMode::Overflow, {"Find the clock"}},
        {"", 100, HorizontalWrapMode::Wrap, {}},
    };
    for (const WrapCase& c : cases) {
        TextSettings s;
        s.fontSize = 20;
        s.horizontalOverflow = c.mode;
        // Keeps the rect's height from dropping lines, so that the width alone decides the
        // outcome.
        s.verticalOverflow = VerticalWrapMode::Overflow;
        std::string_view text = c.text;
        TextLayout layout = layoutText(text, s, {0, 0, c.width, 100});
        std::vector<std::string> lines;
        // A line stores offsets into the source text, end being one past its last character, so
        // slicing the same text gives back what is shown.
        for (const TextLine& l : layout.lines)
            lines.emplace_back(text.substr(l.begin, l.end - l.begin));
        EXPECT_EQ(lines, c.lines) << '"' << c.text << "\" in " << c.width;
    }
}

TEST(UiTextLayout, AlignsLinesAndTruncatesToWholeLines) {
    TextSettings s;
    s.fontSize = 20; // advance 10, ascent 16, descent 4, line height 20
    s.alignment = TextAnchor::MiddleCenter;
    TextLayout layout = layoutText("ab\nabcd", s, {0, 0, 100, 100});
    ASSERT_EQ(layout.lines.size(), 2u);
    // "ab" is 20 wide, leaving (100 - 20) / 2 = 40 on its left; "abcd" is 40 wide and starts at
    // 30.
    EXPECT_FLOAT_EQ(layout.lines[0].x, 40);
    EXPECT_FLOAT_EQ(layout.lines[1].x, 30);
    // A 40-unit block in the middle of 100: top at 70, first baseline 16 below.
    EXPECT_FLOAT_EQ(layout.lines[0].baseline, 54);
    EXPECT_FLOAT_EQ(layout.lines[1].baseline, 34);
    // Two and four characters; the newline produces no glyph, so index 2 is the first character of
    // the second line.
    EXPECT_EQ(layout.glyphs.size(), 6u);
    EXPECT_EQ(layout.glyphs[2].position, Vector2(30, 34));
    EXPECT_EQ(layout.glyphs[3].position, Vector2(40, 34));

    s.alignment = TextAnchor::LowerRight;
    // 45 units hold two lines of 20; the third would need 60 and is dropped whole.
    TextLayout cut = layoutText("one\ntwo\nthree", s, {0, 0, 100, 45});
    EXPECT_TRUE(cut.truncated);
    ASSERT_EQ(cut.lines.size(), 2u) << "only lines that fit whole are kept";
    // The kept lines rest on the bottom edge, so the last baseline is the descent, 4. "two" is 30
    // wide and ends at 100, hence x = 70.
    EXPECT_FLOAT_EQ(cut.lines[1].baseline, 4);
    EXPECT_FLOAT_EQ(cut.lines[1].x, 70);
}

// Fixed advances: half the size per character, lines one size high.
TEST(UiTextLayout, BestFitSetsTheLargestWholeSizeThatFitsDownToItsMinimum) {
    // minSize 0 turns the fitting off; fits is what fitsRect() must say of the finished layout.
    struct Case {
        const char* text;
        HorizontalWrapMode mode;
        float minSize, width, height;
        float size;      // the size it is set at
        bool fits;
    };
    // EINSTELLUNGEN has 13 letters, so its width is 6.5 times the size: 195 at 30 but 201.5 at 31.
    // ZUM HAUS in 100 x 70 would reach 25 on one line, but broken at the space the height allows
    // 35, and HAUS is then 70 wide.
    const Case cases[] = {
        {"CROSS", HorizontalWrapMode::Overflow, 20, 200, 100, 40, true},     // 100 wide at 40: as asked
        {"OVERQUEREN", HorizontalWrapMode::Overflow, 20, 200, 100, 40, true}, // 10 letters: exactly 200
        {"EINSTELLUNGEN", HorizontalWrapMode::Overflow, 20, 200, 100, 30, true},
        {"EINSTELLUNGEN", HorizontalWrapMode::Wrap, 20, 200, 100, 30, true},  // not cut between letters
        {"EINSTELLUNGEN", HorizontalWrapMode::Wrap, 34, 200, 100, 34, false}, // the minimum holds
        {"ZUM HAUS", HorizontalWrapMode::Wrap, 20, 100, 70, 35, true},        // two lines at 35
        {"ZUM HAUS", HorizontalWrapMode::Wrap, 20, 100, 50, 25, true},        // one line at 25
        {"ZUM HAUS", HorizontalWrapMode::Wrap, 0, 50, 20, 40, false},         // no best fit
    };
    for (const Case& c : cases) {
        TextSettings s;
        s.fontSize = 40;
        s.horizontalOverflow = c.mode;
        s.bestFitMinSize = c.minSize;
        // The same rect goes to layoutText() and fitsRect(), so the verdict concerns the space the
        // text was set for.
        Rect rect{0, 0, c.width, c.height};
        TextLayout layout = layoutText(c.text, s, rect);
        EXPECT_FLOAT_EQ(layout.fontSize, c.size) << c.text << " in " << c.width << "x" << c.height;
        EXPECT_EQ(fitsRect(layout, rect), c.fits) << c.text << " in " << c.width << "x" << c.height;
    }
}

TEST_F(UiLayout, ATextSetsItsBestFitAndTheSizeItChoseIsLaidOut) {
    GameObject* root = canvas();
    // Equal anchors make the rect 100 x 40 whatever the parent's size, so the text can be laid out
    // here without running UiSystem.
    RectTransform* label = rect(root, "Label", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 40});
    Text& text = *label->gameObject().addComponent<Text>();
    text.fontSize = 40;
    text.horizontalOverflow = HorizontalWrapMode::Overflow;
    text.setText("ABCDEFGH"); // 160 wide at 40, 100 at 25
    // Also makes sure a layout at size 40 exists before the settings change.
    EXPECT_FLOAT_EQ(text.layout().fontSize, 40);
    // These fields are written directly, with no setter to announce it, so layout() itself has to
    // notice that its earlier result is out of date.
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 20;
    EXPECT_FLOAT_EQ(text.layout().fontSize, 25) << "a change of the setting lays out again";
    EXPECT_FLOAT_EQ(text.layout().size.x, 100);
}

// The input has characters of one, two, three and four bytes, then two kinds of damage. A lead
// byte followed by "z" yields one replacement and leaves "z" intact; the last three bytes encode a
// surrogate, which UTF-8 forbids, and yield one replacement per byte.
TEST(UiTextLayout, DecodesUtf8AndReplacesMalformedBytes) {
    std::vector<DecodedChar> chars = decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3z\xED\xA0\x80");
    std::vector<char32_t> codepoints;
    for (const DecodedChar& c : chars)
        codepoints.push_back(c.codepoint);
    EXPECT_EQ(codepoints,
              (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, U'z', 0xFFFD, 0xFFFD, 0xFFFD}));
    // Offsets count bytes, not characters: 1 + 2 + 3 + 4 = 10 come before the broken lead byte.
    EXPECT_EQ(chars[4].offset, 10u);
}

TEST(UiImageFill, FilledRectsAndRadialSweeps) {
    Image image;
    image.type = ImageType::Filled;
    // A quarter of the 100 x 40 rect: 25 units across or 10 units up.
    image.fillAmount = 0.25f;
    Rect r{-50, -20, 100, 40};
    image.fillMethod = FillMethod::Horizontal;
    EXPECT_EQ(image.filledRect(r), Rect(-50, -20, 25, 40));
    // Origin 1 fills from the far side: the right edge here, 50 - 25 = 25, and the top edge in the
    // vertical case, 20 - 10 = 10.
    image.fillOrigin = 1;
    EXPECT_EQ(image.filledRect(r), Rect(25, -20, 25, 40));
    image.fillMethod = FillMethod::Vertical;
    EXPECT_EQ(image.filledRect(r), Rect(-50, 10, 100, 10));

    // Angles are in degrees, counter-clockwise from the right, so a clockwise sweep is negative.
    // The sweep is the fill amount times the method's full angle: 0.25 of 360, 180 and 90 gives
    // 90, 45 and 22.5. The centre is the rect's middle, the middle of an edge, or a corner.
    struct Case {
        FillMethod method;
        int origin;
        bool clockwise;
        Vector2 center;
        float start, sweep;
    } cases[] = {
        {FillMethod::Radial360, 0, true, {0, 0}, 270, -90},   // from the bottom towards the left
        {FillMethod::Radial360, 2, false, {0, 0}, 90, 90},    // from the top towards the left
        {FillMethod::Radial180, 0, true, {0, -20}, 180, -45}, // over the top from the left
        {FillMethod::Radial90, 0, true, {-50, -20}, 90, -22.5f},
        {FillMethod::Radial90, 2, false, {50, 20}, 180, 22.5f},
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        RadialFill f = image.radialFill(r);
        EXPECT_EQ(f.center, c.center);
        EXPECT_FLOAT_EQ(f.startAngle, c.start);
        EXPECT_FLOAT_EQ(f.sweep, c.sweep);
    }
}
