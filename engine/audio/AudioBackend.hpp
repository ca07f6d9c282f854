#pragma once
// Where voices actually sound. The AudioSystem decides what plays, how loud and from where (sources,
// the listener, the voice limit); a backend only turns that into sound and reports when a voice ends.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/core/Vector.hpp"

namespace engine {

using VoiceId = std::uint32_t; // 0: no voice

// How one voice should sound right now, worked out by the AudioSystem.
struct VoiceMix {
    // Final linear gain: volume, volume scale, mute, listener volume and distance attenuation.
    float gain = 1.0f;
    // Playback rate; 1 plays as recorded. Always positive.
    float pitch = 1.0f;
    // Where the sound comes from, in the listener's frame (x right, y up, z forward). Length 0 is
    // centred (a 2D sound), length 1 fully placed; anything between blends the two.
    Vector3 direction;
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;

    // Starts a clip from its beginning at unscaled time `now`. Returns 0 when it cannot (no voice left,
    // no device), after logging why.
    virtual VoiceId start(const AudioClipPtr& clip, const VoiceMix& mix, double now) = 0;
    virtual void setMix(VoiceId voice, const VoiceMix& mix) = 0;
    virtual void stop(VoiceId voice) = 0;
    // Brings every voice up to unscaled time `now`: positions move on, voices that reached the end of
    // their clip stop, streams refill.
    virtual void update(double now) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Seconds into the clip (wrapped for looping voices); 0 for a voice that is not playing.
    virtual double position(VoiceId voice) const = 0;
    // While paused nothing sounds and no voice moves on or ends.
    virtual void setPaused(bool paused) = 0;
};

enum class AudioBackendKind { Headless, OpenAL };

// True when this build has the backend (OpenAL needs its headers at build time).
bool isAudioBackendAvailable(AudioBackendKind kind);
// A backend of that kind; falls back to the headless one, with a warning, when the kind is not built in
// or has no device.
std::unique_ptr<AudioBackend> createAudioBackend(AudioBackendKind kind);
// What each new AudioSystem starts with: headless unless a front end asks for more. Statics::resetAll()
// sets it back to headless.
void setDefaultAudioBackend(AudioBackendKind kind);
AudioBackendKind defaultAudioBackend();

} // namespace engine
