/*
 * Lays the root canvases out into one flat list of draw items, and answers both drawing and hit
 * tests from that list. Changes to canvases, insets or objects only mark the layout stale; the
 * rebuild waits until the list is next needed. In the input phase routePointers() dispatches
 * events, feeds the desktop controls and then refreshes the selectables. Item pointers handed out
 * point into items_, so they hold only until the next layout.
 */
#include "engine/ui/UiSystem.hpp"

#include <algorithm>

#include "engine/ui/Canvas.hpp"
#include "engine/ui/DragSurface.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/LayoutPass.hpp"
#include "engine/ui/PointerDispatcher.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

UiSystem::UiSystem(World& world)
    : WorldSystem(world), input_(world.system<InputSystem>()),
      dispatcher_(std::make_unique<PointerDispatcher>(*this, input_)) {
    // The input service exists before this one, so its input phase (which calls routePointers) runs
    // with this frame's events.
    input_.setPointerRouter(this);
}

// The input service dies with the same World; it never calls a router while being torn down.
UiSystem::~UiSystem() = default;

void UiSystem::setSafeAreaInsets(SafeAreaInsets insets) {
    if (insets == insets_) return;
    insets_ = insets;
    invalidate();
}

Rect UiSystem::safeAreaRect() const {
    float w = static_cast<float>(world_.screenWidth()), h = static_cast<float>(world_.screenHeight());
    // The far edge is clamped to no less than the near one, so oversized insets give an empty
    // rectangle, not an inverted one. With width 100, left 80 and right 40, x0 is 80 and x1 rises
    // from 60 to 80.
    float x0 = std::clamp(insets_.left, 0.0f, w), x1 = std::clamp(w - insets_.right, x0, w);
    float y0 = std::clamp(insets_.bottom, 0.0f, h), y1 = std::clamp(h - insets_.top, y0, h);
    return Rect::minMax(x0, y0, x1, y1);
}

void UiSystem::addCanvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
    invalidate();
}

void UiSystem::removeCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    // Also dropped from the last layout's list, so drawnCanvases() does not return it before the
    // next rebuild.
    std::erase(drawnCanvases_, &canvas);
    invalidate();
}

void UiSystem::updateLayout() {
    // Cleared before the pass, so an invalidate() made while laying out still causes another
    // layout.
    stale_ = false;
    laidOutWidth_ = world_.screenWidth();
    laidOutHeight_ = world_.screenHeight();
    drawnCanvases_.clear();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) drawnCanvases_.push_back(c);
    // A stable sort keeps canvases of equal sortingOrder in the order they were added.
    std::stable_sort(drawnCanvases_.begin(), drawnCanvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    items_.clear();
    LayoutPass pass({static_cast<float>(laidOutWidth_), static_cast<float>(laidOutHeight_)}, items_);
    for (size_t i = 0; i < drawnCanvases_.size(); ++i)
        pass.layoutCanvas(*drawnCanvases_[i], static_cast<int>(i));
}

void UiSystem::ensureLayout() {
    if (stale_ || laidOutWidth_ != world_.screenWidth() || laidOutHeight_ != world_.screenHeight())
        updateLayout();
}

const std::vector<UiDrawItem>& UiSystem::drawList() {
    // The first call in a frame lays out even when nothing is stale, since an element that merely
    // moved need not have called invalidate(). Later calls in that frame reuse the list unless it
    // is stale or the screen was resized.
    if (renderedFrame_ != world_.time().frameCount) {
        updateLayout();
        renderedFrame_ = world_.time().frameCount;
    } else {
        ensureLayout();
    }
    return items_;
}

// Issues no drawing itself; it only makes the list current for the frame.
void UiSystem::render() {
    drawList();
}

void UiSystem::objectsDestroyed(const std::vector<GameObject*>&) {
    // The draw list may point into them.
    invalidate();
}

const UiDrawItem* UiSystem::raycastItem(Vector2 screen) {
    ensureLayout();
    // Items are in draw order, so walking backwards meets the topmost first. The clip is tested in
    // screen pixels, the rectangle in the element's own space; an item whose mapping cannot be
    // inverted is passed over.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!it->raycastable || (it->clipped && !it->clip.contains(screen))) continue;
        Vector2 local;
        if (it->screen.inverse(screen, local) && it->localRect.contains(local)) return &*it;
    }
    return nullptr;
}

GameObject* UiSystem::raycast(Vector2 screen) {
    const UiDrawItem* item = raycastItem(screen);
    return item ? &item->graphic->gameObject() : nullptr;
}

std::vector<const UiDrawItem*> UiSystem::itemsAt(Vector2 screen) {
    ensureLayout();
    std::vector<const UiDrawItem*> out;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->clipped && !it->clip.contains(screen)) continue;
        Vector2 local;
        if (it->screen.inverse(screen, local) && it->localRect.contains(local)) out.push_back(&*it);
    }
    return out;
}

const PointerEventData* UiSystem::pointerData(int pointerId) const {
    return dispatcher_->find(pointerId);
}

float UiSystem::dragThreshold() const {
    // Without an event system the threshold is 10 pixels; a negative setting counts as 0.
    return eventSystem_ ? static_cast<float>(std::max(0, eventSystem_->pixelDragThreshold)) : 10.0f;
}

void UiSystem::routePointers(const std::vector<PointerEvent>& events) {
    ensureLayout();
    dispatcher_->route(events);
    feedDesktopControls();
    // Only colours change here, never the registry.
    for (size_t i = 0; i < selectables_.size(); ++i)
        selectables_[i]->refreshState();
}

void UiSystem::feedDesktopControls() {
    Vector2 move = input_.moveAxes();
    // The axes are sent on every routing pass, zero included, so a joystick also hears when the
    // keys are let go.
    for (size_t i = 0; i < joysticks_.size(); ++i)
        joysticks_[i]->setExternalInput(move);
    Vector2 look = input_.lookDelta();
    // Look handlers may switch things on and off; walk a copy and skip what left meanwhile.
    std::vector<DragSurface*> surfaces = dragSurfaces_;
    for (DragSurface* d : surfaces)
        if (std::find(dragSurfaces_.begin(), dragSurfaces_.end(), d) != dragSurfaces_.end())
            d->feedLookStick(look);
}

} // namespace engine
