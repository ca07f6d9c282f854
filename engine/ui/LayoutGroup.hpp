#pragma once
// Automatic layout: groups that place their children in a column, a row or a grid, the sizes elements
// ask for (LayoutElement overrides them), and a fitter that sizes an element to its content (a scroll
// view's content growing with its entries). Children that a group places get top-left anchors; the
// group sets their anchored position and size every layout pass.
#include <vector>

#include "engine/core/Vector.hpp"
#include "engine/data/Codec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/Geometry.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLayout.hpp"

namespace engine {

template <typename T> class TypeBuilder;

struct LayoutSizes {
    float min = 0.0f, preferred = 0.0f, flexible = 0.0f;
};

// What an element asks of a group along one axis. For the vertical axis `width` is the width the
// element gets, which wrapped text needs to know its height.
LayoutSizes layoutSizesOf(RectTransform& element, RectAxis axis, float width);

// Overrides the sizes an element asks for; negative values leave them as they are.
class LayoutElement : public Component {
public:
    static void reflect(TypeBuilder<LayoutElement>& t);

    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    void apply(RectAxis axis, LayoutSizes& sizes) const;
    void onEnable() override;
    void onDisable() override;
};

class LayoutGroup : public Component {
public:
    static void reflect(TypeBuilder<LayoutGroup>& t);

    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The group's own sizes, from its children.
    virtual LayoutSizes sizes(RectTransform& self, RectAxis axis, float width) = 0;
    // Places the children inside the group's current rectangle.
    virtual void arrange(RectTransform& self) = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    // Active children that take part in layout, in sibling order.
    const std::vector<RectTransform*>& layoutChildren(RectTransform& self);
    // Puts a child's top-left corner at (x, yFromTop) of the group's rectangle, with the given size.
    static void placeChild(RectTransform& child, Vector2 topLeftOffset, Vector2 size);
    static Vector2 currentSize(const RectTransform& child) { return child.rect().size(); }

private:
    std::vector<RectTransform*> children_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    static void reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);

    float spacing = 0.0f;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    LayoutSizes sizes(RectTransform& self, RectAxis axis, float width) override;
    void arrange(RectTransform& self) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    struct ChildLayout {
        RectTransform* rect;
        float size[2];
        float slot[2];
    };
    bool controls(int axis) const { return axis == 0 ? childControlWidth : childControlHeight; }
    bool expands(int axis) const { return axis == 0 ? childForceExpandWidth : childForceExpandHeight; }
    LayoutSizes childSizes(RectTransform& child, int axis, float width) const;
    void sizeAlongPrimary(std::vector<ChildLayout>& kids, int axis, float available);
    void sizeAcross(std::vector<ChildLayout>& kids, int axis, float available);

    bool vertical_;
    std::vector<ChildLayout> scratch_;
    std::vector<LayoutSizes> sizesScratch_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void reflect(TypeBuilder<VerticalLayoutGroup>& t);
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    static void reflect(TypeBuilder<HorizontalLayoutGroup>& t);
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
public:
    static void reflect(TypeBuilder<GridLayoutGroup>& t);

    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    LayoutSizes sizes(RectTransform& self, RectAxis axis, float width) override;
    void arrange(RectTransform& self) override;
    // Columns and rows for `count` cells in a rectangle of the given inner size.
    void gridShape(int count, Vector2 innerSize, int& columns, int& rows) const;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter : public Component {
public:
    static void reflect(TypeBuilder<ContentSizeFitter>& t);

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Sets the element's size on the fitted axes, width first.
    void fit(RectTransform& self) const;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine

// Scene files name these by value name.
VITRAK_ENUM_NAMES(engine::GridCorner,
                  {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}});
VITRAK_ENUM_NAMES(engine::GridAxis, {{"Horizontal", 0}, {"Vertical", 1}});
VITRAK_ENUM_NAMES(engine::GridConstraint, {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
VITRAK_ENUM_NAMES(engine::FitMode, {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
