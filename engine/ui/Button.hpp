#pragma once
// A control that runs its click actions when tapped: pointer down and up on it with no drag taking the
// pointer in between, while it is interactable. The click actions are an EventList: the calls set up in
// the scene stay, listeners the game adds at run time can be removed with removeAllListeners.
#include "engine/scene/EventList.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

template <typename T> class TypeBuilder;

class Button : public Selectable, public PointerClickHandler {
public:
    static void reflect(TypeBuilder<Button>& t);

    EventList onClick;

    void onPointerClick(PointerEventData& e) override;
};

} // namespace engine
