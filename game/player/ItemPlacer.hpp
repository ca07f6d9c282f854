#pragma once
// A target on which the player places the item in hand (the torch on its lamp stand, for one). The
// placement completes on the noOfInteractions-th tap of the place button: it fires the start events,
// takes the placer out of the scanner's reach, runs its activation lists, fires the done events
// PlacementTime seconds later, and consumes the item in hand through the drop button.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EventList.hpp"
#include "engine/scene/Routine.hpp"
#include "game/flow/Items.hpp"

class ItemPlacer : public engine::Component {
public:
    // A completed placer moves to this layer, which the scanner's mask leaves out.
    static constexpr int PlacedLayer = 1;
    static constexpr float ToolTipSeconds = 3.0f;
    static constexpr const char* TapSound = "ButtonTapSound";
    static constexpr const char* TorchPlacedEvent = "Gameplay:Puzzle:ShadowPuzzle:TorchPlaced";

    Items DependentItem = Items::None;
    std::vector<engine::Ref<engine::GameObject>> objectsToEnable;
    std::vector<engine::Ref<engine::GameObject>> objectsToDisable;
    std::vector<float> objectsEnableTime;
    std::vector<float> objectsDisableTime;
    float PlacementTime = 4.0f;
    engine::EventList OnitemPlacementStart;
    engine::EventList OnitemPlacementDone;
    engine::EventList IsItemPlacedForTorch;
    int32_t noOfInteractions = 1;
    std::string itemToolTip;

    // Reports activation lists whose delay list is too short.
    void awake() override;
    // Repeats the done events when the mirror world loads with the torch already placed.
    void start() override;

    void PlaceItem();
    bool CheckDepenDancy(Items items) const { return items == DependentItem; }
    // Shows itemToolTip on the gameplay interface's tool tip for a while.
    engine::Routine ShowToolTip();
    void InteractionFalse();
    void ActivationObjects();
    void DeActivationObjects();
    void CallForPlacementEvent();

    engine::Routine ObjectManipulation(engine::Ref<engine::GameObject> object, float delay, bool enable);

    int32_t interactionsSoFar() const { return tempInteraction; }

    static void reflect(engine::TypeBuilder<ItemPlacer>& t);

private:
    int32_t tempInteraction = 0;
};
