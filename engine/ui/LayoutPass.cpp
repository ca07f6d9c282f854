/*
 * Walks a root canvas's hierarchy depth first and fixes each rectangle before visiting the
 * children, which are placed against it and composed onto its screen mapping. Opacity, input flags
 * and clip travel down in a Branch passed by value, so what one element changes reaches its
 * descendants but not its siblings. layoutCanvas starts each walk, storing the canvas and index
 * that visit and emit read.
 */
#include "engine/ui/LayoutPass.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

namespace {
ScreenTransform localPose(const Transform& t) {
    Quaternion q = t.localRotation();
    Vector3 s = t.localScale();
    // Most interface elements never turn: skip the three rotations.
    if (q == Quaternion::identity()) return {{s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}, t.localPosition()};
    return ScreenTransform::fromPose(t.localPosition(), q, s);
}
} // namespace

void LayoutPass::layoutCanvas(Canvas& canvas, int canvasIndex) {
    canvas_ = &canvas;
    canvasIndex_ = canvasIndex;
    GameObject& root = canvas.gameObject();
    RectTransform& rt = requireRectTransform(canvas);
    const CanvasScaler* scaler = root.getComponent<CanvasScaler>();
    float scale = scaler && scaler->isActiveAndEnabled() ? scaler->scaleFor(screen_) : 1.0f;
    // A 1920 by 1080 screen at scale 2 gives a canvas of 960 by 540 units; the root's local scale
    // of 2 turns them back into pixels.
    Vector2 size = screen_ / scale;
    // An overlay canvas covers the screen whatever its parent: pivot in the middle, one canvas unit
    // per `scale` pixels, so every element's world position is its place on screen in pixels.
    rt.place(Rect());
    rt.setAll({0, 0}, {0, 0}, {0.5f, 0.5f}, screen_ * 0.5f, size);
    Transform& t = root.transform();
    t.setLocalRotation(Quaternion::identity());
    t.setLocalScale({scale, scale, 1.0f});
    // Comes before the walk, in which nested canvases take over this canvas's scale factor.
    canvas.setLaidOut(scale, size);
    visit(root, ScreenTransform(), Rect(), Branch());
}

void LayoutPass::visit(GameObject& object, const ScreenTransform& parentScreen, const Rect& parentRect,
                       Branch branch) {
    Transform& t = object.transform();
    RectTransform* rt = RectTransform::of(object);
    ScreenTransform screen;
    Rect own;
    if (rt) {
        ElementParts& parts = rt->parts();
        // Drivers run before place, so anchors they set already count in this pass.
        for (size_t i = 0; i < parts.drivers.size(); ++i)
            parts.drivers[i]->driveLayout(*rt);
        rt->place(parentRect);
        if (parts.fitter) parts.fitter->fit(*rt);
        // Taken only after place, which rewrites the local position for the current parent
        // rectangle.
        screen = parentScreen.then(localPose(t));
        rt->setScreenTransform(screen);
        own = rt->rect();
        if (parts.canvas && parts.canvas != canvas_)
            parts.canvas->setLaidOut(canvas_->scaleFactor(), own.size());
        if (const CanvasGroup* g = parts.group) {
            // The clip is carried over: a group that ignores its parents is still cut by the masks
            // above it.
            if (g->ignoreParentGroups) branch = Branch{1.0f, true, true, branch.clipped, branch.clip};
            // Opacity multiplies down the tree: 0.5 inside 0.5 gives 0.25.
            branch.alpha *= g->alpha;
            branch.interactable = branch.interactable && g->interactable;
            branch.blocksRaycasts = branch.blocksRaycasts && g->blocksRaycasts;
        }
        if (parts.selectable) parts.selectable->setGroupsAllowInteraction(branch.interactable);
        // Emitted before the mask below narrows the clip, so a mask cuts its descendants but not
        // its own graphic.
        if (parts.graphic) emit(*parts.graphic, *rt, branch);
        if (parts.mask) {
            Rect r = rt->screenRect();
            branch.clip = branch.clipped ? branch.clip.intersect(r) : r;
            branch.clipped = true;
        }
        // Must precede the visits to the children, whose place calls use the positions and sizes
        // set here.
        if (parts.layoutGroup) parts.layoutGroup->arrange(*rt);
    } else {
        // A plain transform among interface elements: a point that carries its children along.
        screen = parentScreen.then(localPose(t));
    }
    // Below a plain transform `own` is still a default Rect, so anchors there do not refer to the
    // nearest element further up.
    const std::vector<Transform*>& children = t.children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject& child = children[i]->gameObject();
        if (child.activeInHierarchy() && !child.isBeingDestroyed()) visit(child, screen, own, branch);
    }
}

void LayoutPass::emit(Graphic& graphic, RectTransform& rect, const Branch& branch) {
    UiDrawItem item;
    item.graphic = &graphic;
    item.rect = &rect;
    item.localRect = rect.rect();
    item.screen = rect.screenTransform();
    item.color = graphic.drawColor() * Color(1, 1, 1, branch.alpha);
    item.clip = branch.clip;
    item.clipped = branch.clipped;
    item.raycastable = graphic.raycastTarget && branch.blocksRaycasts;
    item.canvasIndex = canvasIndex_;
    out_.push_back(item);
}

} // namespace engine
