#pragma once
// An on/off control: a tap flips it, its graphic (the check mark) shows while it is on. Toggles in a
// group are exclusive: turning one on turns the others off, and unless the group allows it the last
// one on cannot be turned off by a tap.
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/scene/EventList.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

template <typename T> class TypeBuilder;
class Toggle;

class ToggleGroup : public Component {
public:
    static void reflect(TypeBuilder<ToggleGroup>& t);

    bool allowSwitchOff = false;

    void registerToggle(Toggle& toggle);
    void unregisterToggle(Toggle& toggle);
    // Turns every other toggle of the group off.
    void notifyToggleOn(Toggle& toggle);
    bool anyTogglesOn() const;
    const std::vector<Toggle*>& toggles() const { return toggles_; }

    void onDisable() override;

private:
    std::vector<Toggle*> toggles_;
};

class Toggle : public Selectable, public PointerClickHandler {
public:
    static void reflect(TypeBuilder<Toggle>& t);

    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    // The scene's actions when the value changes; code listens to valueChanged, which carries it.
    EventList onValueChanged;
    Event<bool> valueChanged;

    bool isOn() const { return isOn_; }
    // Sends the change notifications when the value changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void onPointerClick(PointerEventData& e) override;
    // Also catches up with a group or graphic assigned since the last frame.
    void refreshState() override;
    void onEnable() override;
    void onDisable() override;

private:
    void set(bool on, bool notify);
    void showGraphic(bool instant);
    void syncGroup();

    bool isOn_ = true;
    ToggleGroup* registeredGroup_ = nullptr;
};

} // namespace engine
