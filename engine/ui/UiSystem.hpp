#pragma once
// The interface service of a World: lays out every screen-space canvas, keeps the draw list the
// renderer reads (screen mapping, rectangle, colour, clip of every visible graphic, in draw order),
// and routes pointers: each pointer goes to the topmost touch target under it and stays with what took
// it until it lifts; pointers that land on no touch target go to world colliders. It also feeds the
// desktop controls into the on-screen joysticks and look surfaces, so game code sees one set of controls.
//
// Pointers are tested against the layout that was last drawn (what the player sees); after the
// interface's structure changes (elements enabled, disabled or destroyed, canvases added, the screen
// resized) the next pointer routing lays out again first.
#include <memory>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Geometry.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {

class Canvas;
class DragSurface;
class EventSystem;
class Graphic;
class Joystick;
class PointerDispatcher;
class RectTransform;
class Selectable;

// Screen edges the device keeps for itself (notches, rounded corners, the home bar), in pixels.
struct SafeAreaInsets {
    float left = 0, right = 0, top = 0, bottom = 0;
    constexpr bool operator==(const SafeAreaInsets&) const = default;
};

struct UiDrawItem {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    Rect localRect;         // the element's rectangle in its own space
    ScreenTransform screen; // own space -> screen pixels
    Color color;            // colour x tint x the canvas groups' alpha
    Rect clip;              // screen pixels; only when clipped
    bool clipped = false;
    bool raycastable = false; // a touch target no canvas group lets pointers through
    int canvasIndex = 0;      // the canvas's place in draw order
};

class UiSystem : public WorldSystem, public PointerRouter {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    // --- screen ---
    void setSafeAreaInsets(SafeAreaInsets insets);
    const SafeAreaInsets& safeAreaInsets() const { return insets_; }
    // The safe part of the screen, in pixels.
    Rect safeAreaRect() const;

    // --- layout and drawing ---
    // Lays out every canvas now.
    void updateLayout();
    // This frame's draw list, laid out after the game, tweens and animators moved things.
    const std::vector<UiDrawItem>& drawList();
    // Root canvases in draw order, as of the last layout.
    const std::vector<Canvas*>& drawnCanvases() const { return drawnCanvases_; }
    // The interface's structure changed: lay out again before the next pointer test.
    void invalidate() { stale_ = true; }

    // --- hit testing (against the last layout) ---
    // The topmost touch target under the point, or null.
    GameObject* raycast(Vector2 screen);
    const UiDrawItem* raycastItem(Vector2 screen);
    // Every draw item under the point, topmost first (touch targets or not).
    std::vector<const UiDrawItem*> itemsAt(Vector2 screen);

    // --- pointers ---
    // The event data of a pointer that is down on the interface, or null.
    const PointerEventData* pointerData(int pointerId) const;
    float dragThreshold() const;
    EventSystem* eventSystem() const { return eventSystem_; }
    void setEventSystem(EventSystem* system) { eventSystem_ = system; }

    // --- registration (by the components, while enabled) ---
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    void addSelectable(Selectable& s) { selectables_.push_back(&s); }
    void removeSelectable(Selectable& s) { std::erase(selectables_, &s); }
    void addJoystick(Joystick& j) { joysticks_.push_back(&j); }
    void removeJoystick(Joystick& j) { std::erase(joysticks_, &j); }
    void addDragSurface(DragSurface& d) { dragSurfaces_.push_back(&d); }
    void removeDragSurface(DragSurface& d) { std::erase(dragSurfaces_, &d); }
    const std::vector<Joystick*>& joysticks() const { return joysticks_; }
    const std::vector<DragSurface*>& dragSurfaces() const { return dragSurfaces_; }

    void routePointers(const std::vector<PointerEvent>& events) override;
    void render() override;
    void objectsDestroyed(const std::vector<GameObject*>& objects) override;

private:
    void ensureLayout();
    void feedDesktopControls();

    InputSystem& input_;
    std::unique_ptr<PointerDispatcher> dispatcher_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> drawnCanvases_;
    std::vector<UiDrawItem> items_;
    std::vector<Selectable*> selectables_;
    std::vector<Joystick*> joysticks_;
    std::vector<DragSurface*> dragSurfaces_;
    EventSystem* eventSystem_ = nullptr;
    SafeAreaInsets insets_;
    bool stale_ = true;
    int renderedFrame_ = -1;
    int laidOutWidth_ = 0, laidOutHeight_ = 0;
};

} // namespace engine
