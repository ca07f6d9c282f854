#pragma once
// What the player hears of the Vitrak while a countdown runs: steps, breath and a scrape along a wall,
// each a looping positioned source beyond the doorway of the player's room, growing louder and quicker
// (volume and pitch) as the countdown runs down. It only listens to the pursuer: nothing here changes
// when or where a catch happens, and it draws no random numbers.
//
// At the start of each countdown the doorway nearest the listener among those of the player's room is
// chosen and kept until the countdown ends. A sound joins once `from` of the countdown has gone; over the
// rest it comes in from `farDistance` to `nearDistance` metres beyond the doorway (along the doorway's
// forward axis, which points out of its room), from `sweep` metres along the doorway's right axis to in
// line with the doorway, and goes from its quiet to its loud volume and pitch. Everything is silent while
// no countdown runs, outside the rooms, and once the run has ended.
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/flow/Items.hpp"

struct ApproachSound {
    engine::Ref<engine::AudioSource> source;
    float from = 0.0f;
    float farDistance = 4.0f;
    float nearDistance = 1.0f;
    float sweep = 0.0f;
    float quietVolume = 0.1f;
    float loudVolume = 1.0f;
    float slowPitch = 1.0f;
    float fastPitch = 1.0f;

    static void reflect(engine::TypeBuilder<ApproachSound>& t);
};

struct ApproachDoorway {
    engine::Ref<engine::GameObject> marker;
    RoomType room = RoomType::None;

    static void reflect(engine::TypeBuilder<ApproachDoorway>& t);
};

class PursuerApproach : public engine::Component {
public:
    std::vector<ApproachDoorway> doorways;
    std::vector<ApproachSound> sounds;
    // Where the player hears from (the player camera); nearest doorway is measured from here.
    engine::Ref<engine::GameObject> listener;

    void update() override;
    void onDisable() override;

    // How much of the running countdown has gone, 0 at its start to 1 at its last tick, moving smoothly
    // between ticks; 0 when none runs.
    float progress() const { return progress_; }
    const ApproachDoorway* doorway() const { return doorway_ < doorways.size() ? &doorways[doorway_] : nullptr; }

    static void reflect(engine::TypeBuilder<PursuerApproach>& t);

private:
    bool Hunting() const;
    void Follow(float seconds, float dt);
    void ChooseDoorway(RoomType room);
    void Place(ApproachSound& sound) const;
    void Silence();

    float length_ = 0.0f;     // the running countdown's length in seconds
    float lastSeconds_ = 0.0f;
    float sinceTick_ = 0.0f;  // game time since the countdown last ticked
    float progress_ = 0.0f;
    std::size_t doorway_ = static_cast<std::size_t>(-1);
    bool following_ = false;
};
