#pragma once
// The backend for tests and the headless front end: no sound, but every voice keeps an exact play
// position on the unscaled clock it is given, so when a sound ends is known to the sample.
#include <unordered_map>

#include "engine/audio/AudioBackend.hpp"

namespace engine {

class HeadlessAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "headless"; }
    VoiceId start(const AudioClipPtr& clip, const VoiceMix& mix, double now) override;
    void setMix(VoiceId voice, const VoiceMix& mix) override;
    void stop(VoiceId voice) override;
    void update(double now) override;
    bool isPlaying(VoiceId voice) const override { return voices_.count(voice) != 0; }
    double position(VoiceId voice) const override;
    void setPaused(bool paused) override { paused_ = paused; }

    // What a playing voice was last told, for tests; null when it is not playing.
    const VoiceMix* mix(VoiceId voice) const;
    std::size_t voiceCount() const { return voices_.size(); }

private:
    struct Voice {
        AudioClipPtr clip;
        VoiceMix mix;
        double frame = 0.0; // play position in sample frames
        double updatedAt = 0.0;
    };

    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
    bool paused_ = false;
};

} // namespace engine
