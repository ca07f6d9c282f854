#pragma once
// A screen-space canvas: the root of an interface hierarchy, drawn over the 3D view and covering the
// whole screen. Its CanvasScaler turns screen pixels into canvas units: with the 1920x1080 reference
// and a match of 0 the canvas is always 1920 units wide, with 1 always 1080 high, and in between the
// scale blends the two logarithmically, so a phone of any aspect keeps its buttons where thumbs expect.
// Canvases draw in ascending sortingOrder (ties in the order they were enabled); the last one drawn is
// the first one a pointer meets.
#include "engine/core/Vector.hpp"
#include "engine/data/Codec.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;

enum class RenderMode { ScreenSpaceOverlay };

class Canvas : public Component {
public:
    static void reflect(TypeBuilder<Canvas>& t);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    // Canvas units per screen pixel inverse: screen pixels = canvas units x scaleFactor. As of the last
    // layout.
    float scaleFactor() const { return scaleFactor_; }
    // The canvas size in canvas units, as of the last layout.
    Vector2 size() const { return size_; }
    // A canvas inside another canvas is just a part of it.
    bool isRootCanvas() const;
    // The root canvas above (or at) the object, or null.
    static Canvas* rootOf(const GameObject& object);

    void setLaidOut(float scale, Vector2 size) {
        scaleFactor_ = scale;
        size_ = size;
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    float scaleFactor_ = 1.0f;
    Vector2 size_;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How ScaleWithScreenSize fits the reference: a blend of width and height (matchWidthOrHeight), or
// Expand: the canvas is never smaller than the reference on either side (on a screen held upright the
// whole width of the reference still fits, and the height grows), or Shrink: never larger.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
public:
    static void reflect(TypeBuilder<CanvasScaler>& t);

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920.0f, 1080.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 keeps the width, 1 the height, in between a blend.
    float matchWidthOrHeight = 0.0f;
    // The scale in ConstantPixelSize mode.
    float scaleFactor = 1.0f;
    // On a screen taller than it is wide, the reference stands upright too (1080 x 1920 for 1920 x 1080),
    // so its short side still meets the screen's short side: controls keep their size to the thumb
    // whichever way the phone is held. For canvases laid out to the corners (the gameplay controls).
    bool uprightOnTallScreens = false;

    float scaleFor(Vector2 screenSize) const;
};

} // namespace engine

// Scene files name these by value name.
VITRAK_ENUM_NAMES(engine::RenderMode, {{"ScreenSpaceOverlay", 0}});
VITRAK_ENUM_NAMES(engine::ScaleMode, {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
VITRAK_ENUM_NAMES(engine::ScreenMatchMode, {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
