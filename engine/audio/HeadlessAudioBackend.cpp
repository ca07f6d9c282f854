/*
 * Plays voices by arithmetic alone: start files a clip under a fresh id, and update moves each
 * voice on by the clock time since its last update, erasing those that run out.
 */
#include "engine/audio/HeadlessAudioBackend.hpp"

#include <cmath>

namespace engine {

VoiceId HeadlessAudioBackend::start(const AudioClipPtr& clip, const VoiceMix& mix, double now) {
    if (!clip) return 0;
    VoiceId id = nextId_++;
    // start returns 0 for a null clip, so the counter skips 0 when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    voices_[id] = Voice{clip, mix, 0.0, now};
    return id;
}

void HeadlessAudioBackend::setMix(VoiceId voice, const VoiceMix& mix) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.mix = mix;
}

void HeadlessAudioBackend::stop(VoiceId voice) { voices_.erase(voice); }

void HeadlessAudioBackend::update(double now) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        const double elapsed = now - v.updatedAt;
        // Stamped while paused too, so resuming does not make up the paused time.
        v.updatedAt = now;
        if (!paused_ && elapsed > 0.0) v.frame += elapsed * v.mix.pitch * v.clip->frequency();
        const auto frames = static_cast<double>(v.clip->frameCount());
        if (v.frame < frames) {
            ++it;
        } else if (v.mix.loop && frames > 0.0) {
            // Keeps the overshoot: frame 1050 of a 1000-frame loop goes on at 50.
            v.frame = std::fmod(v.frame, frames);
            ++it;
        } else {
            it = voices_.erase(it);
        }
    }
}

double HeadlessAudioBackend::position(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0.0;
    return it->second.frame / it->second.clip->frequency();
}

const VoiceMix* HeadlessAudioBackend::mix(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second.mix;
}

} // namespace engine
