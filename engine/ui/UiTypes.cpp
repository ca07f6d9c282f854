/*
 * Enters the interface components in the type registry, so that data naming a component by string
 * can be matched to its C++ class. The work sits in a single call_once block: the engine's own
 * types go in first, then the interface types, each under a string equal to its class name.
 */
#include "engine/ui/UiTypes.hpp"

#include <mutex>

#include "engine/data/Reflection.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/DragSurface.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/SafeArea.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"

namespace engine {

void registerUiTypes() {
    static std::once_flag once;
    // A caller that arrives while another thread is inside the block waits for it to finish, so
    // the types are present once the call returns. If the block throws, the flag stays unset and
    // the next call starts again from the top.
    std::call_once(once, [] {
        TypeRegistry::registerEngineTypes();
        // Scene files use these strings, so a class renamed in C++ must keep its old string here
        // or existing scenes stop matching it.
        TypeRegistry::add<RectTransform>("RectTransform");
        TypeRegistry::add<Canvas>("Canvas");
        TypeRegistry::add<CanvasScaler>("CanvasScaler");
        TypeRegistry::add<CanvasGroup>("CanvasGroup");
        TypeRegistry::add<SafeArea>("SafeArea");
        TypeRegistry::add<RectMask2D>("RectMask2D");
        TypeRegistry::add<Graphic>("Graphic");
        TypeRegistry::add<Image>("Image");
        TypeRegistry::add<Text>("Text");
        TypeRegistry::add<Selectable>("Selectable");
        TypeRegistry::add<Button>("Button");
        TypeRegistry::add<ToggleGroup>("ToggleGroup");
        TypeRegistry::add<Toggle>("Toggle");
        TypeRegistry::add<Slider>("Slider");
        TypeRegistry::add<ScrollRect>("ScrollRect");
        TypeRegistry::add<LayoutElement>("LayoutElement");
        TypeRegistry::add<LayoutGroup>("LayoutGroup");
        TypeRegistry::add<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup");
        TypeRegistry::add<VerticalLayoutGroup>("VerticalLayoutGroup");
        TypeRegistry::add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
        TypeRegistry::add<GridLayoutGroup>("GridLayoutGroup");
        TypeRegistry::add<ContentSizeFitter>("ContentSizeFitter");
        TypeRegistry::add<EventSystem>("EventSystem");
        TypeRegistry::add<Joystick>("Joystick");
        TypeRegistry::add<DragSurface>("DragSurface");
    });
}

} // namespace engine
