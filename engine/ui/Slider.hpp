#pragma once
// A value between minValue and maxValue picked by pressing or dragging along the slider. The fill
// rectangle stretches from the start to the value and the handle sits at the value; both are placed
// by anchors, so they follow any size the slider gets.
#include "engine/core/Event.hpp"
#include "engine/data/Codec.hpp"
#include "engine/scene/EventList.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

template <typename T> class TypeBuilder;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable,
               public InitializePotentialDragHandler,
               public DragHandler,
               public LayoutDriver {
public:
    static void reflect(TypeBuilder<Slider>& t);

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    EventList onValueChanged;
    Event<float> valueChanged;

    float value() const;
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float v);

    void onPointerDown(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void driveLayout(RectTransform& self) override;
    void onEnable() override;
    void onDisable() override;

private:
    float clampValue(float v) const;
    void set(float v, bool notify);
    void updateVisuals();
    void valueFromPointer(const PointerEventData& e);
    bool isReversed() const {
        return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    }
    int axis() const {
        return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    }

    float value_ = 0.0f;
};

} // namespace engine

// Scene files name these by value name.
VITRAK_ENUM_NAMES(engine::SliderDirection,
                  {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
