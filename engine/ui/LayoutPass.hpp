#pragma once
// One layout pass over a root canvas: places every rectangle top-down (drivers, then anchors, then a
// content fitter, then the element's layout group for its children), composes the screen mappings,
// and appends the draw items in hierarchy order (later siblings on top).
#include <vector>

#include "engine/core/Vector.hpp"
#include "engine/ui/Geometry.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

class Canvas;
class GameObject;

class LayoutPass {
public:
    LayoutPass(Vector2 screenSize, std::vector<UiDrawItem>& out) : screen_(screenSize), out_(out) {}

    void layoutCanvas(Canvas& canvas, int canvasIndex);

private:
    struct Branch {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool clipped = false;
        Rect clip;
    };
    void visit(GameObject& object, const ScreenTransform& parentScreen, const Rect& parentRect,
               Branch branch);
    void emit(Graphic& graphic, RectTransform& rect, const Branch& branch);

    Vector2 screen_;
    std::vector<UiDrawItem>& out_;
    Canvas* canvas_ = nullptr;
    int canvasIndex_ = 0;
};

} // namespace engine
