/*
 * Drives toggles, a slider and a scroll view through synthetic pointer input, and loads an
 * interface from scene JSON. Each test builds its widgets under the fixture's canvas, steps the
 * world so that they are laid out, sends presses and drags in screen pixels, then reads back the
 * widget's value, its callbacks and the placing of its parts. Pointer positions depend on the
 * 1920x1080 screen, where the canvas scale is 1.
 */
#include <gtest/gtest.h>

#include "engine/input/SyntheticInput.hpp"
#include "engine/loader/SceneReader.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTypes.hpp"
#include "tests/Need.hpp"

using namespace engine;

namespace {

class UiWidgets : public ::testing::Test {
protected:
    UiWidgets() : input(world) {
        registerUiTypes();
        world.setScreenSize(1920, 1080);
        root = world.createGameObject("Canvas");
        root->addComponent<Canvas>();
        root->addComponent<CanvasScaler>();
    }
    // The pivot is always the centre. Pass image = false for plain containers, which then have
    // nothing to draw or to catch the pointer.
    RectTransform* element(const std::string& name, GameObject* parent, Vector2 aMin, Vector2 aMax,
                           Vector2 position, Vector2 size, bool image = true) {
        GameObject* g = world.createGameObject(name, &parent->transform());
        auto* rt = g->addComponent<RectTransform>();
        rt->setAll(aMin, aMax, {0.5f, 0.5f}, position, size);
        if (image) g->addComponent<Image>();
        return rt;
    }
    // Turns an offset from the canvas centre into pixels: (150, 30) becomes (1110, 570). Holds
    // only while the screen stays 1920x1080.
    static Vector2 screen(Vector2 canvasPosition) { return canvasPosition + Vector2(960, 540); }

    // Must stay declared above input, which is constructed from it; members are built in
    // declaration order.
    World world;
    SyntheticInput input;
    GameObject* root = nullptr;
};

} // namespace

TEST_F(UiWidgets, TogglesFlipOnTapAndAGroupKeepsExactlyOneOn) {
    GameObject* groupObject = world.createGameObject("Group", &root->transform());
    groupObject->addComponent<RectTransform>();
    ToggleGroup* group = groupObject->addComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<bool> changes;
    for (int i = 0; i < 3; ++i) {
        RectTransform* rt = element("Option" + std::to_string(i), groupObject, {.5f, .5f}, {.5f, .5f},
                                    {-300.0f + 300.0f * i, 0}, {100, 100});
        Toggle* t = rt->gameObject().addComponent<Toggle>();
        // Sets the starting state, with the first option on, before the toggle joins the group and
        // without calling listeners.
        t->setIsOnWithoutNotify(i == 0);
        t->group = group;
        RectTransform* check = element("Check", &rt->gameObject(), {0, 0}, {1, 1}, {}, {}, true);
        // The check mark covers the whole option and is drawn above it; taking it out of raycasts
        // lets taps land on the option's own image.
        need(check->gameObject().getComponent<Image>()).raycastTarget = false;
        t->graphic = check->gameObject().getComponent<Image>();
        toggles.push_back(t);
    }
    // Listens to the middle toggle alone, the one that all three taps hit.
    toggles[1]->valueChanged.add(Delegate<bool>::bind(this, [&](bool on) { changes.push_back(on); }));
    world.stepFrames(2);
    input.tap(screen({0, 0}));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_FALSE(toggles[2]->isOn());
    // A second tap on the toggle that is on would leave none on, which the group refuses while
    // allowSwitchOff is false.
    input.tap(screen({0, 0}));
    EXPECT_TRUE(toggles[1]->isOn()) << "the last one on stays on";
    group->allowSwitchOff = true;
    input.tap(screen({0, 0}));
    EXPECT_FALSE(toggles[1]->isOn());
    // Three taps but two changes: the refused one must not notify.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // Gives the fade time to finish; the tint is gradual, although isOn() changes at once.
    input.frames(10);
    EXPECT_FLOAT_EQ(toggles[1]->graphic->tint().a, 0.0f) << "the check mark fades out";
    EXPECT_FLOAT_EQ(toggles[2]->graphic->tint().a, 0.0f);
}

TEST_F(UiWidgets, SliderTakesItsValueFromWhereItIsPressedAndDragged) {
    // Centred and 400 wide, the bar runs from -200 to 200 in the coordinates that screen() takes.
    RectTransform* bar = element("Volume", root, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 40});
    Slider* slider = bar->gameObject().addComponent<Slider>();
    RectTransform* fillArea = element("FillArea", &bar->gameObject(), {0, 0}, {1, 1}, {}, {}, false);
    RectTransform* fill = element("Fill", &fillArea->gameObject(), {0, 0}, {1, 1}, {}, {});
    RectTransform* handleArea = element("HandleArea", &bar->gameObject(), {0, 0}, {1, 1}, {}, {}, false);
    // Anchored to the left edge over the full height and 20 wide; the slider moves it along the
    // area.
    RectTransform* handle = element("Handle", &handleArea->gameObject(), {0, 0}, {0, 1}, {}, {20, 0});
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> values;
    slider->valueChanged.add(Delegate<float>::bind(this, [&](float v) { values.push_back(v); }));
    world.step(1.0f / 60);

    // The press at -100 is 100 / 400 = 25% of the way, 2.5 on the 0 to 10 range, and rounds to 3.
    // The drag ends at 350 / 400 = 87.5%, 8.75, and rounds to 9. Its end is 30 above the middle,
    // outside the 40-high bar, so the slider must keep following a drag that has left it.
    input.drag(screen({-100, 0}), screen({150, 30}), 4);
    EXPECT_FLOAT_EQ(slider->value(), 9.0f) << "150 of 200 to the right of the middle is 87.5%, rounded";
    EXPECT_EQ(values.front(), 3.0f) << "a quarter of the way along on the press";
    world.step(1.0f / 60);
    // The parts show the rounded value: 9 of 10 is 90% of 400, which is 360, and the handle's
    // centre sits at that same point.
    EXPECT_NEAR(fill->screenRect().width, 360.0f, 1e-3f);
    EXPECT_NEAR(handle->screenRect().center().x, screen({-200 + 360, 0}).x, 1e-3f);

    slider->interactable = false;
    world.step(1.0f / 60);
    // 10 units from the left end, this tap would bring the value down to 0 if the slider still
    // reacted.
    input.tap(screen({-190, 0}));
    EXPECT_FLOAT_EQ(slider->value(), 9.0f);
    // interactable blocks the pointer, not the code: setValue() still works, and 42 is cut to
    // maxValue.
    slider->setValue(42);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f) << "values are kept within the range";
}

TEST_F(UiWidgets, AScrollViewGlidesAfterReleaseAndSpringsBackFromItsEdges) {
    RectTransform* view = element("Hints", root, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 400});
    ScrollRect* scroll = view->gameObject().addComponent<ScrollRect>();
    RectTransform* content = element("Content", &view->gameObject(), {0, 1}, {1, 1}, {}, {0, 2000}, false);
    // With anchors and pivot at the top, an anchored y of 0 shows the start of the content, and
    // scrolling on raises y up to 2000 - 400 = 1600.
    content->setPivot({0.5f, 1});
    scroll->content = content;
    scroll->horizontal = false;
    world.step(1.0f / 60);

    // The pointer is moved by hand, not with drag(), so that position and velocity can be read
    // while it is still down.
    int id = input.newPointer();
    input.down(id, screen({0, -100}));
    // Lets the press be handled in a frame of its own before the first move.
    input.frames(1);
    for (int i = 1; i <= 4; ++i) { // 60 px a frame upwards
        input.move(id, screen({0, -100.0f + 60.0f * i}));
        input.frames(1);
    }
    float released = content->anchoredPosition().y;
    EXPECT_FLOAT_EQ(released, 240.0f) << "the content follows the finger from the press";
    EXPECT_GT(scroll->velocity().y, 1000.0f) << "the flick is remembered";
    // Released exactly where the last move ended, so the lift itself adds no distance.
    input.up(id, screen({0, 140}));
    input.frames(30);
    float glided = content->anchoredPosition().y;
    EXPECT_GT(glided, released + 100.0f);
    input.frames(600);
    EXPECT_EQ(scroll->velocity(), Vector2::zero()) << "and it comes to rest";
    // Runs from 1 at the top to 0 at the bottom over the 1600 units of travel; y = 400 would give
    // 0.75.
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1.0f - content->anchoredPosition().y / 1600.0f);

    scroll->setNormalizedPosition({0, 1});
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f) << "1 shows the top";
    // With game time stopped, both the drag and the spring must run on unscaled time.
    world.time().timeScale = 0.0f;
    input.drag(screen({0, 0}), screen({0, -300}), 3); // pulled down past the top
    EXPECT_LT(content->anchoredPosition().y, 0.0f);
    EXPECT_GT(content->anchoredPosition().y, -300.0f)
        << "past the edge the content follows less than the finger";
    input.frames(120);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f) << "springs back, also while paused";
}

TEST_F(UiWidgets, SceneFilesBuildInterfacesWithTheirFields) {
    // The click action refers to the bar by its id, 2. Label lies over Pause and is drawn after
    // it, so its raycastTarget must be false for the tap below to reach the button.
    const char* scene = R"({"objects": [
        {"id": 1, "name": "Canvas", "components": [
            {"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 3}},
            {"type": "CanvasScaler", "fields": {"matchWidthOrHeight": 1}}],
         "children": [
            {"id": 2, "name": "Bar", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                     "anchoredPosition": [20, 30], "sizeDelta": [300, 40]}},
                {"type": "Image", "fields": {"color": "#FF000080", "type": "Filled", "fillMethod": "Horizontal",
                                             "fillAmount": 0.5, "raycastTarget": false}}]},
            {"id": 3, "name": "Pause", "components": [
                {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0]}},
                {"type": "Image"},
                {"type": "Button", "fields": {"interactable": false, "colors": {"fadeDuration": 0.25},
                                              "onClick": [{"target": {"ref": 2}, "component": "GameObject",
                                                           "method": "SetActive", "arg": false}]}}]},
            {"id": 4, "name": "Label", "components": [
                {"type": "RectTransform"},
                {"type": "Text", "fields": {"text": "Paused", "fontSize": 48, "alignment": "MiddleCenter",
                                            "raycastTarget": false}}]}]}]})";
    nlohmann::json document = parseContentJson(scene, "Scenes/UiTest.json");
    BatchBuild batch(world);
    auto roots = SceneReader(world, "Scenes/UiTest.json").readScene(document);
    // The batch is committed before the first step, so the world runs with the whole tree in
    // place.
    batch.commit();
    ASSERT_EQ(roots.size(), 1u);
    world.step(1.0f / 60);
    GameObject* bar = world.find("Canvas/Bar");
    ASSERT_NE(bar, nullptr);
    // Anchors and pivot at 0 and a canvas scale of 1 make the anchored position and size the
    // screen rect itself.
    EXPECT_EQ(RectTransform::of(*bar)->screenRect(), Rect(20, 30, 300, 40));
    Image* image = bar->getComponent<Image>();
    EXPECT_EQ(image->type, ImageType::Filled);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_FLOAT_EQ(image->color().a, 128.0f / 255.0f);
    EXPECT_FALSE(image->raycastTarget);
    Button* pause = world.find("Canvas/Pause")->getComponent<Button>();
    EXPECT_FALSE(pause->interactable);
    EXPECT_FLOAT_EQ(pause->colors.fadeDuration, 0.25f);
    EXPECT_EQ(pause->targetGraphic.get(), pause->getComponent<Image>())
        << "the object's own image by default";
    // The file loads the button disabled, so it has to be enabled before the tap can trigger the
    // click.
    pause->interactable = true;
    world.step(1.0f / 60);
    input.tap(screen({0, 0}));
    // SetActive(false) ran on the bar, which shows the id was resolved to the object and the
    // argument passed on.
    EXPECT_FALSE(bar->activeSelf()) << "the scene's click action ran";
    EXPECT_EQ(need(need(world.find("Canvas/Label")).getComponent<Text>()).alignment, TextAnchor::MiddleCenter);

    // "Middle" is not an alignment name, unlike "MiddleCenter" above; the reader must refuse it
    // and not fall back to a default.
    nlohmann::json bad = parseContentJson(R"({"objects": [{"name": "C", "components": [
        {"type": "Text", "fields": {"alignment": "Middle"}}]}]})",
                                          "Scenes/Bad.json");
    // Never committed, because readScene() is expected to throw.
    BatchBuild failing(world);
    try {
        SceneReader(world, "Scenes/Bad.json").readScene(bad);
        ADD_FAILURE() << "an unknown alignment name loaded";
    } catch (const LoadError& e) {
        // The message has to name both the file and the field, so that a mistake in a scene can be
        // found.
        EXPECT_NE(std::string(e.what()).find("Scenes/Bad.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("alignment"), std::string::npos) << e.what();
    }
}
