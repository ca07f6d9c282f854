/*
 * Measures and places the children of row, column and grid groups, and fits an element to its own
 * content. Layout components put themselves in slots of their rectangle's parts while enabled;
 * layoutSizesOf() reads those slots and recurses through nested groups to collect sizes from the
 * bottom up. arrange() then starts from the group's own rect and writes each child's rectangle
 * through placeChild(). Widths are passed into height queries because text height depends on them.
 * Positions are reckoned from the top left with y growing downward until placeChild() converts
 * them.
 */
#include "engine/ui/LayoutGroup.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/data/Reflection.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

namespace {
int index(RectAxis axis) {
    return axis == RectAxis::Horizontal ? 0 : 1;
}
RectAxis axisOf(int i) {
    return i == 0 ? RectAxis::Horizontal : RectAxis::Vertical;
}
float along(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float paddingAlong(const RectOffset& p, int axis) {
    return axis == 0 ? p.horizontal() : p.vertical();
}
// Where the free space goes along an axis, as a fraction measured from the left or the top.
constexpr float unbounded = std::numeric_limits<float>::infinity();
float alignFromStart(TextAnchor a, int axis) {
    Vector2 f = anchorFraction(a);
    // The vertical fraction is flipped because it is wanted from the top, so an anchor fraction of
    // 1 becomes 0.
    return axis == 0 ? f.x : 1.0f - f.y;
}
} // namespace

// Later sources win: the group's sizes, or else the text's, come first, then the LayoutElement
// overrides single values. The preferred size is raised to the minimum last, so text that prefers
// 18 under a minHeight of 40 reports 40. The width matters only when heights are asked for.
LayoutSizes layoutSizesOf(RectTransform& element, RectAxis axis, float width) {
    LayoutSizes s;
    const ElementParts& parts = element.parts();
    if (parts.layoutGroup) {
        s = parts.layoutGroup->sizes(element, axis, width);
    } else if (auto* text = dynamic_cast<Text*>(parts.graphic)) {
        s.preferred = axis == RectAxis::Horizontal ? text->preferredWidth() : text->preferredHeight(width);
    }
    if (parts.layoutElement) parts.layoutElement->apply(axis, s);
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

// --- LayoutElement ---

void LayoutElement::reflect(TypeBuilder<LayoutElement>& t) {
    t.base<Component>();
    t.field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.field("minWidth", &LayoutElement::minWidth);
    t.field("minHeight", &LayoutElement::minHeight);
    t.field("preferredWidth", &LayoutElement::preferredWidth);
    t.field("preferredHeight", &LayoutElement::preferredHeight);
    t.field("flexibleWidth", &LayoutElement::flexibleWidth);
    t.field("flexibleHeight", &LayoutElement::flexibleHeight);
}

void LayoutElement::apply(RectAxis axis, LayoutSizes& s) const {
    bool h = axis == RectAxis::Horizontal;
    float mn = h ? minWidth : minHeight, pref = h ? preferredWidth : preferredHeight,
          flex = h ? flexibleWidth : flexibleHeight;
    // A negative setting leaves the measured value alone, whereas 0 is a real override.
    if (mn >= 0) s.min = mn;
    if (pref >= 0) s.preferred = pref;
    if (flex >= 0) s.flexible = flex;
}

void LayoutElement::onEnable() {
    requireRectTransform(*this).parts().layoutElement = this;
}

void LayoutElement::onDisable() {
    // The slot may have passed to another LayoutElement enabled later, so it is cleared only if it
    // still points here.
    if (RectTransform* rt = RectTransform::of(gameObject()))
        if (rt->parts().layoutElement == this) rt->parts().layoutElement = nullptr;
}

// --- LayoutGroup ---

void LayoutGroup::reflect(TypeBuilder<LayoutGroup>& t) {
    t.base<Component>();
    t.field("padding", &LayoutGroup::padding);
    t.field("childAlignment", &LayoutGroup::childAlignment);
}

void LayoutGroup::onEnable() {
    requireRectTransform(*this).parts().layoutGroup = this;
}

void LayoutGroup::onDisable() {
    if (RectTransform* rt = RectTransform::of(gameObject()))
        if (rt->parts().layoutGroup == this) rt->parts().layoutGroup = nullptr;
}

// Collects the children that take part in layout, in hierarchy order. The returned reference is to
// children_, which the next call on this group clears and refills, so a caller that may trigger
// another call must copy it.
const std::vector<RectTransform*>& LayoutGroup::layoutChildren(RectTransform& self) {
    children_.clear();
    for (Transform* t : self.transform().children()) {
        GameObject& g = t->gameObject();
        // activeSelf() looks at the child's own flag, so a group under an inactive parent can
        // still be measured.
        if (!g.activeSelf() || g.isBeingDestroyed()) continue;
        RectTransform* rt = RectTransform::of(g);
        if (!rt || (rt->parts().layoutElement && rt->parts().layoutElement->ignoreLayout)) continue;
        children_.push_back(rt);
    }
    return children_;
}

// Pins both anchors to the parent's top-left corner, which makes sizeDelta the child's full size,
// then places the pivot. With a centred pivot, a 100 x 40 child at (10, 20) gets the anchored
// position (60, -40); y is negated because topLeft counts downward.
void LayoutGroup::placeChild(RectTransform& child, Vector2 topLeft, Vector2 size) {
    Vector2 pivot = child.pivot();
    child.setAnchorMin({0.0f, 1.0f});
    child.setAnchorMax({0.0f, 1.0f});
    child.setSizeDelta(size);
    child.setAnchoredPosition({topLeft.x + pivot.x * size.x, -(topLeft.y + (1.0f - pivot.y) * size.y)});
}

// --- HorizontalOrVerticalLayoutGroup ---

void HorizontalOrVerticalLayoutGroup::reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
    t.base<LayoutGroup>();
    t.field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    t.field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    t.field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    t.field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    t.field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
    t.field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}
void VerticalLayoutGroup::reflect(TypeBuilder<VerticalLayoutGroup>& t) {
    t.base<HorizontalOrVerticalLayoutGroup>();
}
void HorizontalLayoutGroup::reflect(TypeBuilder<HorizontalLayoutGroup>& t) {
    t.base<HorizontalOrVerticalLayoutGroup>();
}

// A child whose axis isn't controlled reports its current size as both minimum and preferred, with
// no flexibility, so it neither grows nor shrinks. Force expand gives a controlled child a
// flexible weight of at least 1.
LayoutSizes HorizontalOrVerticalLayoutGroup::childSizes(RectTransform& child, int axis, float width) const {
    if (!controls(axis)) {
        float own = along(currentSize(child), axis);
        return {own, own, 0.0f};
    }
    LayoutSizes s = layoutSizesOf(child, axisOf(axis), width);
    if (expands(axis)) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

// Adds up the children along the group's direction and takes the largest across it. In a column,
// children 30 and 50 high with spacing 10 and padding of 5 at each end need 30 + 50 + 10 + 10 =
// 100.
LayoutSizes HorizontalOrVerticalLayoutGroup::sizes(RectTransform& self, RectAxis axis, float width) {
    int a = index(axis), primary = vertical_ ? 1 : 0;
    float innerWidth = width - padding.horizontal();
    LayoutSizes total;
    const auto& kids = layoutChildren(self);
    std::vector<RectTransform*> copy(kids.begin(), kids.end()); // nested groups reuse the scratch list
    for (RectTransform* kid : copy) {
        float kidWidth = along(currentSize(*kid), 0);
        // Heights need a width first. In a column, a flexible child is measured at the full inner
        // width and any other at its preferred width, capped to the inner width; in a row the
        // preferred width is used. Children with uncontrolled width keep their current one.
        if (a == 1 && controls(0)) {
            LayoutSizes w = childSizes(*kid, 0, 0.0f);
            kidWidth = vertical_ && w.flexible > 0
                           ? innerWidth
                           : std::min(w.preferred, vertical_ ? innerWidth : w.preferred);
        }
        LayoutSizes s = childSizes(*kid, a, kidWidth);
        if (a == primary) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // The empty check matters because size() is unsigned and 0 - 1 would wrap to a huge count.
    float gaps = a == primary && !copy.empty() ? spacing * static_cast<float>(copy.size() - 1) : 0.0f;
    total.min += paddingAlong(padding, a) + gaps;
    total.preferred += paddingAlong(padding, a) + gaps;
    return total;
}

// Sizes each child on its own across the group's direction. Flexible children fill the space and
// the others keep their preferred size within it, but neither goes below its minimum: with a
// minimum of 50 and a preferred size of 120, 200 units give 120 and 30 units give 50.
void HorizontalOrVerticalLayoutGroup::sizeAcross(std::vector<ChildLayout>& kids, int axis, float available) {
    for (ChildLayout& k : kids) {
        // When heights are being sized, size[0] already holds the width chosen for this child or
        // its uncontrolled current width.
        LayoutSizes s = childSizes(*k.rect, axis, k.size[0]);
        float size = along(currentSize(*k.rect), axis);
        if (controls(axis))
            size = s.flexible > 0 ? std::max(available, s.min)
                                  : std::clamp(s.preferred, s.min, std::max(available, s.min));
        k.size[axis] = size;
        k.slot[axis] = available;
    }
}

// Shares the length left after the gaps among the children. All are measured first, because each
// share depends on the totals.
void HorizontalOrVerticalLayoutGroup::sizeAlongPrimary(std::vector<ChildLayout>& kids, int axis,
                                                       float available) {
    std::vector<LayoutSizes>& s = sizesScratch_;
    s.clear();
    LayoutSizes total;
    for (ChildLayout& k : kids) {
        s.push_back(childSizes(*k.rect, axis, k.size[0]));
        total.min += s.back().min;
        total.preferred += s.back().preferred;
        total.flexible += s.back().flexible;
    }
    float gaps = kids.empty() ? 0.0f : spacing * static_cast<float>(kids.size() - 1);
    available -= gaps;
    for (size_t i = 0; i < kids.size(); ++i) {
        float size = s[i].preferred, slot = s[i].preferred;
        if (available >= total.preferred) {
            // Spare room is split by flexible weight: preferred sizes 50 and 100 with equal
            // weights in 240 units have 90 spare, giving 95 and 145. With no weights the room
            // stays free, and arrange() hands it to the alignment.
            if (total.flexible > 0) slot += (available - total.preferred) * s[i].flexible / total.flexible;
            if (controls(axis)) size = slot;
        } else if (controls(axis)) {
            // Not enough room: every child gives up the same share of what it has beyond its minimum.
            float t = total.preferred > total.min
                          ? Mathf::clamp01((available - total.min) / (total.preferred - total.min))
                          : 0.0f;
            // With minimums 20 and 40, preferred sizes 50 and 100 and 105 units, t is (105 - 60) /
            // (150 - 60) = 0.5, giving 35 and 70. Below the total minimum t is 0, so the children
            // keep their minimums and overflow.
            size = slot = Mathf::lerp(s[i].min, s[i].preferred, t);
        }
        kids[i].size[axis] = size;
        kids[i].slot[axis] = slot;
    }
}

// Works in two phases: every child is sized into scratch_, then a cursor walks the slots and
// places them. No child rectangle is written until all sizes are known.
void HorizontalOrVerticalLayoutGroup::arrange(RectTransform& self) {
    Rect r = self.rect();
    float inner[2] = {r.width - padding.horizontal(), r.height - padding.vertical()};
    int primary = vertical_ ? 1 : 0, across = 1 - primary;
    scratch_.clear();
    for (RectTransform* kid : layoutChildren(self)) {
        Vector2 own = currentSize(*kid);
        // Seeds size and slot with the current size, so size[0] is defined before any width has
        // been chosen.
        scratch_.push_back({kid, {own.x, own.y}, {own.x, own.y}});
    }
    // Widths first: wrapped text needs its width to know its height.
    if (vertical_) {
        sizeAcross(scratch_, 0, inner[0]);
        sizeAlongPrimary(scratch_, 1, inner[1]);
    } else {
        sizeAlongPrimary(scratch_, 0, inner[0]);
        sizeAcross(scratch_, 1, inner[1]);
    }
    float used = scratch_.empty() ? 0.0f : spacing * static_cast<float>(scratch_.size() - 1);
    for (const ChildLayout& k : scratch_)
        used += k.slot[primary];
    // Free space goes before the first child according to the alignment: 100 spare units at a
    // fraction of 0.5 start it 50 in. When the children overflow, the clamp to zero holds the
    // first one at the start edge, so the excess runs past the end.
    float cursor = std::max(0.0f, inner[primary] - used) * alignFromStart(childAlignment, primary);
    float start[2] = {padding.left, padding.top};
    for (size_t n = 0; n < scratch_.size(); ++n) {
        // Reversing changes only the visiting order, so the last child takes the first slot while
        // the alignment stays the same.
        const ChildLayout& k = scratch_[reverseArrangement ? scratch_.size() - 1 - n : n];
        float offset[2];
        offset[primary] =
            cursor + (k.slot[primary] - k.size[primary]) * alignFromStart(childAlignment, primary);
        // Not clamped, so a centred child larger than the inner space sticks out equally on both
        // sides.
        offset[across] = (inner[across] - k.size[across]) * alignFromStart(childAlignment, across);
        placeChild(*k.rect, {start[0] + offset[0], start[1] + offset[1]}, {k.size[0], k.size[1]});
        cursor += k.slot[primary] + spacing;
    }
}

// --- GridLayoutGroup ---

void GridLayoutGroup::reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.base<LayoutGroup>();
    t.field("startCorner", &GridLayoutGroup::startCorner);
    t.field("startAxis", &GridLayoutGroup::startAxis);
    t.field("cellSize", &GridLayoutGroup::cellSize);
    t.field("spacing", &GridLayoutGroup::spacing);
    t.field("constraint", &GridLayoutGroup::constraint);
    t.field("constraintCount", &GridLayoutGroup::constraintCount);
}

// Chooses the number of columns and rows for count cells. The side that is fixed or fitted is at
// least 1, and the other follows by rounding up, so it is 0 when there are no children.
void GridLayoutGroup::gridShape(int count, Vector2 inner, int& columns, int& rows) const {
    auto fit = [](float available, float cell, float gap) {
        float step = cell + gap;
        // Returns one cell when the step can't divide the space or the space is unbounded, since
        // infinity can't be converted to an int.
        if (step <= 0 || !std::isfinite(available)) return 1;
        // n cells need only n - 1 gaps, hence the added gap: 320 units with cells of 100 and gaps
        // of 10 give 330 / 110 = 3. The 0.001 stops rounding error from losing a cell that fits
        // exactly.
        return std::max(1, static_cast<int>(std::floor((available + gap + 0.001f) / step)));
    };
    // Division rounded up: 7 cells in 3 columns need 3 rows.
    auto over = [](int n, int d) { return d > 0 ? (n + d - 1) / d : 0; };
    int fixed = std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = fixed;
        rows = over(count, columns);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = fixed;
        columns = over(count, rows);
    } else if (startAxis == GridAxis::Horizontal || !std::isfinite(inner.y)) {
        // Capping at the child count keeps empty columns out of the block that arrange() aligns.
        columns = std::min(fit(inner.x, cellSize.x, spacing.x), std::max(1, count));
        rows = over(count, columns);
    } else {
        rows = std::min(fit(inner.y, cellSize.y, spacing.y), std::max(1, count));
        columns = over(count, rows);
    }
}

// Width comes from the constraint or, for a flexible grid, from a roughly square shape; height
// comes from the rows needed at the given width.
LayoutSizes GridLayoutGroup::sizes(RectTransform& self, RectAxis axis, float width) {
    int count = static_cast<int>(layoutChildren(self).size());
    auto extent = [](int cells, float cell, float gap) {
        return cells > 0 ? cells * cell + (cells - 1) * gap : 0.0f;
    };
    LayoutSizes s;
    if (axis == RectAxis::Horizontal) {
        int columns = 0, rows = 0;
        gridShape(count, {unbounded, unbounded}, columns, rows);
        if (constraint == GridConstraint::Flexible) {
            s.min = extent(std::min(count, 1), cellSize.x, spacing.x);
            // Replaces the single column that gridShape() returns for an unbounded width. Ten
            // children give ceil(3.16) = 4 columns, while the minimum stays at one column.
            columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
            s.preferred = extent(columns, cellSize.x, spacing.x);
        } else {
            s.min = s.preferred = extent(columns, cellSize.x, spacing.x);
        }
        s.min += padding.horizontal();
        s.preferred += padding.horizontal();
    } else {
        int columns = 0, rows = 0;
        gridShape(count, {width - padding.horizontal(), unbounded}, columns, rows);
        s.min = s.preferred = extent(rows, cellSize.y, spacing.y) + padding.vertical();
    }
    return s;
}

// Lays equal cells out as one block, aligns that block inside the padding, then maps each child
// index to a cell. Children's own sizes are ignored; each gets cellSize.
void GridLayoutGroup::arrange(RectTransform& self) {
    const auto& kids = layoutChildren(self);
    Rect r = self.rect();
    Vector2 inner{r.width - padding.horizontal(), r.height - padding.vertical()};
    int count = static_cast<int>(kids.size()), columns = 0, rows = 0;
    gridShape(count, inner, columns, rows);
    // Past this point both columns and rows are at least 1, which the divisions and remainders
    // below rely on.
    if (count == 0) return;
    Vector2 step = cellSize + spacing;
    // Each step includes a gap, so the one after the last cell is taken off: three steps of 110
    // less 10 make 320.
    Vector2 block{columns * step.x - spacing.x, rows * step.y - spacing.y};
    // A block larger than the inner space gives a negative offset here, so a centred grid spills
    // over both sides.
    Vector2 offset{(inner.x - block.x) * alignFromStart(childAlignment, 0),
                   (inner.y - block.y) * alignFromStart(childAlignment, 1)};
    int corner = static_cast<int>(startCorner);
    for (int i = 0; i < count; ++i) {
        // The start axis is the one filled first. Index 4 lands in column 1, row 1 when filling
        // rows of 3, but in column 2, row 0 when filling columns of 2.
        int col = startAxis == GridAxis::Horizontal ? i % columns : i / rows;
        int row = startAxis == GridAxis::Horizontal ? i / columns : i % rows;
        // The corner's number is read as two flags: odd values mirror the columns, and 2 and 3
        // mirror the rows. Reordering that enum would change where grids start. With 3 columns,
        // mirroring moves index 0 from column 0 to column 2.
        if (corner % 2 == 1) col = columns - 1 - col;
        if (corner / 2 == 1) row = rows - 1 - row;
        Vector2 topLeft{padding.left + offset.x + col * step.x, padding.top + offset.y + row * step.y};
        placeChild(*kids[static_cast<size_t>(i)], topLeft, cellSize);
    }
}

// --- ContentSizeFitter ---

void ContentSizeFitter::reflect(TypeBuilder<ContentSizeFitter>& t) {
    t.base<Component>();
    t.field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.field("verticalFit", &ContentSizeFitter::verticalFit);
}

// Resizes the element to its own measured content, horizontal axis first. The rect is read again
// for the vertical pass instead of being kept from before the width was set, because the height of
// wrapped text depends on the width. An unconstrained axis is left as it is.
void ContentSizeFitter::fit(RectTransform& self) const {
    for (int a = 0; a < 2; ++a) {
        FitMode mode = a == 0 ? horizontalFit : verticalFit;
        if (mode == FitMode::Unconstrained) continue;
        LayoutSizes s = layoutSizesOf(self, axisOf(a), self.rect().width);
        self.setSizeWithCurrentAnchors(axisOf(a), mode == FitMode::MinSize ? s.min : s.preferred);
    }
}

void ContentSizeFitter::onEnable() {
    requireRectTransform(*this).parts().fitter = this;
}

void ContentSizeFitter::onDisable() {
    // Clears the slot only while it still points to this fitter, so one enabled later on the same
    // rectangle stays registered.
    if (RectTransform* rt = RectTransform::of(gameObject()))
        if (rt->parts().fitter == this) rt->parts().fitter = nullptr;
}

} // namespace engine
