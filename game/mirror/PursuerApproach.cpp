/*
 * Turns the pursuer's ticking countdown into a smooth progress value and drives the sounds from
 * it. update() first asks Hunting(); if that fails, Silence() resets the state and stops the
 * sources. Otherwise Follow() updates progress_, ChooseDoorway() picks a doorway if none is held,
 * and Place() sets position, volume and pitch. Follow() must come first, because that is where a
 * new countdown drops the held doorway.
 */
#include "game/mirror/PursuerApproach.hpp"

#include <algorithm>
#include <limits>

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"
#include "game/mirror/VitrakAi.hpp"

void ApproachSound::reflect(engine::TypeBuilder<ApproachSound>& t) {
    t.field("source", &ApproachSound::source);
    t.field("from", &ApproachSound::from);
    t.field("farDistance", &ApproachSound::farDistance);
    t.field("nearDistance", &ApproachSound::nearDistance);
    t.field("sweep", &ApproachSound::sweep);
    t.field("quietVolume", &ApproachSound::quietVolume);
    t.field("loudVolume", &ApproachSound::loudVolume);
    t.field("slowPitch", &ApproachSound::slowPitch);
    t.field("fastPitch", &ApproachSound::fastPitch);
}

void ApproachDoorway::reflect(engine::TypeBuilder<ApproachDoorway>& t) {
    t.field("marker", &ApproachDoorway::marker);
    t.field("room", &ApproachDoorway::room);
}

void PursuerApproach::reflect(engine::TypeBuilder<PursuerApproach>& t) {
    t.base<engine::Component>();
    t.field("doorways", &PursuerApproach::doorways);
    t.field("sounds", &PursuerApproach::sounds);
    t.field("listener", &PursuerApproach::listener);
}

// Also serves as the null check for update(), which dereferences Instance once this returns true.
bool PursuerApproach::Hunting() const {
    const VitrakAi* pursuer = VitrakAi::Instance.get();
    return pursuer && pursuer->isCountingDown() && !pursuer->isHalted() &&
           pursuer->currentRoomType != RoomType::None;
}

void PursuerApproach::update() {
    if (!Hunting()) {
        Silence();
        return;
    }
    const VitrakAi& pursuer = *VitrakAi::Instance;
    Follow(pursuer.countdownTime(), engine::Time::deltaTime());
    if (!doorway()) ChooseDoorway(pursuer.currentRoomType);
    if (!doorway()) return;
    for (ApproachSound& sound : sounds) Place(sound);
}

// A countdown is new when none was followed or its seconds went up (the next one starts at once after the
// last tick); between ticks the seconds stand still, so game time since the tick fills the gap.
void PursuerApproach::Follow(float seconds, float dt) {
    if (!following_ || seconds > lastSeconds_) {
        length_ = seconds;
        sinceTick_ = 0.0f;
        doorway_ = static_cast<std::size_t>(-1);
        following_ = true;
    } else if (seconds < lastSeconds_) {
        sinceTick_ = 0.0f;
    } else {
        // Capped at one second, so a late tick holds the progress still instead of letting it run
        // ahead.
        sinceTick_ = std::min(sinceTick_ + dt, 1.0f);
    }
    lastSeconds_ = seconds;
    // With a length of 20, 17 seconds left and 0.5 since the tick, this is (20 - 17 + 0.5) / 20 =
    // 0.175. A zero length counts as finished, which avoids the division.
    progress_ = length_ > 0.0f ? std::clamp((length_ - seconds + sinceTick_) / length_, 0.0f, 1.0f) : 1.0f;
}

void PursuerApproach::ChooseDoorway(RoomType room) {
    if (!listener) return;
    const engine::Vector3 at = listener->transform().position();
    float best = std::numeric_limits<float>::max();
    bool bestInRoom = false;
    for (std::size_t i = 0; i < doorways.size(); ++i) {
        if (!doorways[i].marker) continue;
        const bool inRoom = doorways[i].room == room;
        const float d = (doorways[i].marker->transform().position() - at).sqrMagnitude();
        // A doorway of the room beats any other, however near; distance decides only between
        // equals. Doorways of other rooms are the fallback when the room has no marked one.
        if ((inRoom && !bestInRoom) || (inRoom == bestInRoom && d < best)) {
            best = d;
            bestInRoom = inRoom;
            doorway_ = i;
        }
    }
}

void PursuerApproach::Place(ApproachSound& sound) const {
    if (!sound.source) return;
    engine::AudioSource& source = *sound.source;
    const float span = 1.0f - sound.from;
    // Rescales progress to the sound's own span: with from 0.25 and progress 0.625, k is 0.5,
    // which puts a source going from 4 to 1 at 2.5 metres. A negative k means the sound is not due
    // yet.
    const float k = span > 0.0f ? (progress_ - sound.from) / span : 1.0f;
    if (k < 0.0f) {
        if (source.isPlaying()) source.stop();
        return;
    }
    const engine::Transform& door = doorways[doorway_].marker->transform();
    const float beyond = sound.farDistance + (sound.nearDistance - sound.farDistance) * k;
    const float along = sound.sweep * (1.0f - k);
    source.transform().setPosition(door.position() + door.forward() * beyond + door.right() * along);
    source.volume = sound.quietVolume + (sound.loudVolume - sound.quietVolume) * k;
    source.pitch = sound.slowPitch + (sound.fastPitch - sound.slowPitch) * k;
    if (!source.isPlaying() && source.isActiveAndEnabled()) source.play();
}

void PursuerApproach::Silence() {
    // Makes the next countdown count as new even if its seconds are lower than the last ones seen.
    following_ = false;
    progress_ = 0.0f;
    doorway_ = static_cast<std::size_t>(-1);
    for (ApproachSound& sound : sounds)
        if (sound.source && sound.source->isPlaying()) sound.source->stop();
}

// update() no longer runs while disabled, so looping sources would otherwise play on.
void PursuerApproach::onDisable() { Silence(); }
