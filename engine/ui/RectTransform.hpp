#pragma once
// The rectangle of an interface element, placed against its parent's rectangle by anchors (fractions
// of the parent), a pivot (fraction of itself), an anchored position (pivot offset from the anchor
// reference point) and a size delta (size beyond the anchors' span). All in canvas units.
//
// The element's position lives in its Transform's local position, as the Transform of any object does,
// so tweens and animators that move transforms move interface elements too; the anchored position is
// read from it. The layout pass keeps the anchored position when the parent's rectangle changes.
// Rotation and scale come from the Transform as well. Results of the last layout (screen mapping,
// screen rectangle) are what was drawn and what pointers are tested against.
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/ui/Geometry.hpp"

namespace engine {

template <typename T> class TypeBuilder;
class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class RectMask2D;
class Selectable;
class RectTransform;

// Something that sets rectangles (its own or its children's) just before the element is laid out.
class LayoutDriver {
public:
    virtual ~LayoutDriver() = default;
    virtual void driveLayout(RectTransform& self) = 0;
};

// The interface components on the same object, registered by them while enabled so the layout pass
// does not search for them every frame.
struct ElementParts {
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Graphic* graphic = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    LayoutElement* layoutElement = nullptr;
    ContentSizeFitter* fitter = nullptr;
    RectMask2D* mask = nullptr;
    Selectable* selectable = nullptr;
    std::vector<LayoutDriver*> drivers;
};

enum class RectAxis { Horizontal, Vertical };

class RectTransform final : public Component {
public:
    static void reflect(TypeBuilder<RectTransform>& t);

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v) { anchorMin_ = v; }
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v) { anchorMax_ = v; }
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v) { pivot_ = v; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v) { sizeDelta_ = v; }
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 p);
    // Edges relative to the anchors: lower-left and upper-right corner offsets.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void setOffsetMin(Vector2 v);
    void setOffsetMax(Vector2 v);
    void setSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors, pivot, position and size in one go, e.g. a full-stretch panel:
    // setAll({0,0},{1,1},{.5,.5},{},{}).
    void setAll(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                Vector2 sizeDelta);

    // Own rectangle in own space (the pivot at the origin), against the parent's last laid-out rectangle.
    Rect rect() const;
    // The parent's rectangle as the last layout saw it.
    const Rect& parentRect() const { return parentRect_; }

    // --- results of the last layout pass ---
    const ScreenTransform& screenTransform() const { return screen_; }
    // The corners on screen: bottom-left, top-left, top-right, bottom-right.
    void screenCorners(Vector2 out[4]) const;
    // The screen-aligned box around the corners.
    Rect screenRect() const;
    // The pivot's place on screen.
    Vector2 screenPosition() const { return screen_.origin.xy(); }
    bool containsScreenPoint(Vector2 screen) const;
    // False until a layout pass has placed the element (or after it left every canvas).
    bool isLaidOut() const { return laidOut_; }

    ElementParts& parts() { return parts_; }
    const ElementParts& parts() const { return parts_; }

    // Called by the layout pass: places the element against its parent's rectangle.
    void place(const Rect& parentRect);
    void setScreenTransform(const ScreenTransform& s) {
        screen_ = s;
        laidOut_ = true;
    }

    // The RectTransform of an object, or null; cheaper than getComponent on the per-frame path.
    static RectTransform* of(const GameObject& object);

private:
    Vector2 anchorFor(const Rect& parent, Vector2 anchor) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 anchorReference_; // where anchoredPosition (0, 0) puts the pivot, in the parent's space
    Rect parentRect_;
    ScreenTransform screen_;
    bool laidOut_ = false;
    ElementParts parts_;
};

// The element's RectTransform, added when the object has none (interface components need one).
RectTransform& requireRectTransform(Component& component);

} // namespace engine
