/*
 * Lays the interface out, then reads the draw list to find visible text that is cut off or lies
 * over a control. A first walk gathers the boxes of visible texts and reachable controls in screen
 * pixels; a second tests each text against the screen, its clip and those controls. Since both
 * walks use the same draw list, layout has to run before them and not between them. The multi-size
 * variant repeats this at each size and then puts the world's own size and layout back.
 */
#include "engine/ui/LayoutCheck.hpp"

#include <algorithm>
#include <sstream>

#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {

// Below this alpha a graphic is not seen; above this one it hides what lies under it.
constexpr float Invisible = 0.02f;
constexpr float Opaque = 0.9f;
// Pixels of overlap or overhang that no eye would notice.
constexpr float Slack = 1.0f;

// Maps all four corners, since a turned or flipped rectangle can have its extremes at any of them.
// The result is the upright box around them, which for a turned element is larger than the element
// itself.
Rect screenBox(const ScreenTransform& s, const Rect& local) {
    Vector2 corners[] = {s.apply(local.min()), s.apply({local.xMax(), local.yMin()}), s.apply(local.max()),
                         s.apply({local.xMin(), local.yMax()})};
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (Vector2 c : corners) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    return Rect::minMax(x0, y0, x1, y1);
}

bool within(const Rect& inner, const Rect& outer) {
    return inner.xMin() >= outer.xMin() - Slack && inner.yMin() >= outer.yMin() - Slack &&
           inner.xMax() <= outer.xMax() + Slack && inner.yMax() <= outer.yMax() + Slack;
}

// The shared area must be more than Slack wide and also more than Slack high, so boxes that merely
// touch along an edge do not count.
bool overlaps(const Rect& a, const Rect& b) {
    Rect i = a.intersect(b);
    return i.width > Slack && i.height > Slack;
}

// An object counts as below itself, because the walk starts at its own transform.
bool isBelow(const GameObject& object, const GameObject& ancestor) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

// The box the text's letters take, in the element's own space: each line from its left end over its
// width, from a descender below the baseline to the cap height above it.
Rect inkBox(Text& text) {
    const TextLayout& layout = text.layout();
    const float size = layout.fontSize;
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const TextLine& line : layout.lines) {
        if (line.width <= 0.0f) continue;
        float lx0 = line.x, lx1 = line.x + line.width;
        // With font size 20 and baseline 100 the line spans 96 to 115.
        float ly0 = line.baseline - 0.2f * size, ly1 = line.baseline + 0.75f * size;
        // The first line with any width seeds the box. Starting from the zeros above would stretch
        // it to the element's origin.
        if (!any) x0 = lx0, x1 = lx1, y0 = ly0, y1 = ly1;
        x0 = std::min(x0, lx0), x1 = std::max(x1, lx1), y0 = std::min(y0, ly0), y1 = std::max(y1, ly1);
        any = true;
    }
    return any ? Rect::minMax(x0, y0, x1, y1) : Rect();
}

std::string nameOf(const GameObject& object) {
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return "\"" + path + "\"";
}

// item points into the draw list, so a Drawn must not outlive that list or a rebuild of it.
struct Drawn {
    const UiDrawItem* item;
    Rect box; // on screen
};

// Something opaque drawn later covers the whole box.
bool hidden(const std::vector<UiDrawItem>& items, size_t at, const Rect& box) {
    for (size_t i = at + 1; i < items.size(); ++i) {
        const UiDrawItem& over = items[i];
        // Text never counts as a cover, since the background shows between its letters.
        if (over.color.a < Opaque || dynamic_cast<Text*>(over.graphic)) continue;
        Rect covered = screenBox(over.screen, over.localRect);
        if (over.clipped) covered = covered.intersect(over.clip);
        // A single item has to cover the whole box; two that hide half each leave it counted as
        // visible.
        if (within(box, covered)) return true;
    }
    return false;
}

} // namespace

std::vector<std::string> layoutProblems(World& world) {
    UiSystem& ui = world.system<UiSystem>();
    ui.updateLayout();
    const std::vector<UiDrawItem>& items = ui.drawList();
    const Rect screen(0, 0, static_cast<float>(world.screenWidth()), static_cast<float>(world.screenHeight()));

    std::vector<Drawn> controls, texts;
    for (size_t i = 0; i < items.size(); ++i) {
        const UiDrawItem& item = items[i];
        if (!item.graphic || item.color.a < Invisible) continue;
        GameObject& object = item.graphic->gameObject();
        if (auto* text = dynamic_cast<Text*>(item.graphic)) {
            // Text made up only of spaces and line breaks has no letters to check.
            if (text->text.find_first_not_of(" \n") == std::string::npos) continue;
            Rect ink = screenBox(item.screen, inkBox(*text));
            if (!hidden(items, i, ink)) texts.push_back({&item, ink});
        } else if (item.raycastable && (object.getComponent<Selectable>() || object.getComponent<Joystick>())) {
            // Reachable: a finger on its middle meets it (or a part of it) first, words aside.
            Rect box = screenBox(item.screen, item.localRect);
            GameObject* top = nullptr;
            for (const UiDrawItem* under : ui.itemsAt(box.center()))
                if (under->raycastable && under->graphic && !dynamic_cast<Text*>(under->graphic)) {
                    top = &under->graphic->gameObject();
                    break;
                }
            // The hit may be a part of the control or an object the control sits in. If something
            // unrelated is on top, or nothing is hit, the control is left out.
            if (top && (isBelow(*top, object) || isBelow(object, *top))) controls.push_back({&item, box});
        }
    }

    std::vector<std::string> problems;
    auto report = [&](const Text& text, const std::string& what) {
        std::ostringstream line;
        line << nameOf(text.gameObject()) << " (\"" << text.text << "\") " << what
             << " at " << world.screenWidth() << "x" << world.screenHeight();
        problems.push_back(line.str());
    };
    for (const Drawn& t : texts) {
        auto* text = dynamic_cast<Text*>(t.item->graphic);
        GameObject& object = text->gameObject();
        // The chain reports at most one cut-off per text, with dropped lines taking precedence
        // over the screen edge and the mask. The control test below runs either way and adds a
        // line for each control overlapped.
        if (text->layout().truncated) report(*text, "is cut off: its lines do not fit its box");
        else if (!within(t.box, screen)) report(*text, "runs off the screen");
        else if (t.item->clipped && !within(t.box, t.item->clip)) report(*text, "is cut off by the mask around it");
        for (const Drawn& c : controls) {
            GameObject& control = c.item->graphic->gameObject();
            // A label inside a button is meant to lie over it, so text below the control in the
            // hierarchy is skipped.
            if (isBelow(object, control) || !overlaps(t.box, c.box)) continue;
            std::ostringstream what;
            what << "lies over the control " << nameOf(control);
            report(*text, what.str());
        }
    }
    return problems;
}

std::vector<std::string> layoutProblemsAt(World& world, const std::vector<std::pair<int, int>>& sizes) {
    const int width = world.screenWidth(), height = world.screenHeight();
    std::vector<std::string> all;
    for (auto [w, h] : sizes) {
        world.setScreenSize(w, h);
        std::vector<std::string> found = layoutProblems(world);
        // A fault present at two sizes is listed twice; the size at the end of each line tells
        // them apart.
        all.insert(all.end(), found.begin(), found.end());
    }
    world.setScreenSize(width, height);
    // Lays out again at the restored size, so later readers do not see rectangles from the last
    // size tried.
    world.system<UiSystem>().updateLayout();
    return all;
}

} // namespace engine
