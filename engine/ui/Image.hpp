#pragma once
// A coloured rectangle, optionally with a sprite, drawn whole (simple), nine-sliced by its border, or
// filled to a fraction horizontally, vertically or radially (a progress bar, a countdown ring).
// Sprites are named assets the renderer resolves; headless they are only names.
#include <string>

#include "engine/core/Vector.hpp"
#include "engine/data/Codec.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

template <typename T> class TypeBuilder;

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: the corner 0 bottom-left,
// 1 top-left, 2 top-right, 3 bottom-right. Radial180 and Radial360: the edge 0 bottom, 1 left (180) or
// right (360), 2 top, 3 right (180) or left (360).
using FillOrigin = int;

// A radial fill: the pie of the element's rectangle around `center` from `startAngle` over `sweep`
// degrees (counter-clockwise positive, 0 along +x), clipped to the rectangle.
struct RadialFill {
    Vector2 center;
    float startAngle = 0.0f;
    float sweep = 0.0f;
};

class Image : public Graphic {
public:
    static void reflect(TypeBuilder<Image>& t);

    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    FillOrigin fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;
    // Nine-slice border in canvas units: left, bottom, right, top.
    Vector4 border;

    bool isFilled() const { return type == ImageType::Filled; }
    bool isRadialFill() const {
        return isFilled() && fillMethod != FillMethod::Horizontal && fillMethod != FillMethod::Vertical;
    }
    // The drawn part of `rect` for a horizontal or vertical fill (the whole rect otherwise).
    Rect filledRect(const Rect& rect) const;
    RadialFill radialFill(const Rect& rect) const;
    // For animators that fade images.
    void setFillAmount(float amount) { fillAmount = amount; }
};

} // namespace engine

// Scene files name these by value name.
VITRAK_ENUM_NAMES(engine::ImageType, {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}});
VITRAK_ENUM_NAMES(engine::FillMethod,
                  {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
