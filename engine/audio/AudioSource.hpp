#pragma once
// A sound emitter on a game object. Changes to its fields reach every sound it is playing at the next
// frame's audio update. A disabled source (component disabled or object inactive) is silent: disabling
// stops its sounds and play calls on it are refused with a warning.
#include "engine/audio/AudioClip.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

template <typename T> class TypeBuilder;
class AudioSystem;

// How a 3D sound fades with distance: Logarithmic as minDistance / distance (real-world), Linear from
// full volume at minDistance to silence at maxDistance. Both stop changing beyond maxDistance.
enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Component {
public:
    static void reflect(TypeBuilder<AudioSource>& t);

    AudioClipPtr clip;
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // playback rate, clamped to 0.01..3 when played
    bool loop = false;
    bool mute = false;    // keeps playing, silently
    bool playOnAwake = true; // plays the clip whenever the source becomes enabled
    // 0: important, never dropped while anything less important plays; 256: first to go. Default 128.
    int priority = 128;
    float spatialBlend = 0.0f; // 0: 2D, same everywhere; 1: fully 3D, placed and attenuated
    float minDistance = 1.0f;  // full volume within this distance
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    // Plays the clip from the start, replacing what play() started before (one-shots carry on).
    void play();
    // An extra, non-looping sound at volume * volumeScale; does not interrupt anything.
    void playOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    // Stops everything the source plays, one-shots included.
    void stop();
    // True while anything started on this source still sounds, one-shots included.
    bool isPlaying() const;
    // Seconds into the clip of the sound play() started; 0 when it is not playing.
    float time() const;

    void onEnable() override;
    void onDisable() override;

private:
    AudioSystem* audio() const;
};

} // namespace engine

VITRAK_ENUM_NAMES(engine::AudioRolloffMode, {{"Logarithmic", 0}, {"Linear", 1}});
