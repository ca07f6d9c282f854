#pragma once
// The World's audio: every sound playing on a source, the voice limit, and the listener. It updates in
// the render phase on unscaled time, so a time scale of 0 (a paused game) does not stop sounds; the
// listener's pause and the application being paused do.
//
// Voice limit: when every voice is taken, a new sound replaces the least important one playing (highest
// priority number; the oldest among equals), unless it is itself less important than all of them, in
// which case it is dropped.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Object.hpp"
#include "engine/scene/World.hpp"

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem : public WorldSystem {
public:
    static constexpr int kDefaultMaxVoices = 32;

    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    void render() override;

    // Swaps the output; whatever was playing stops.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    void setMaxVoices(int count);
    int maxVoices() const { return maxVoices_; }
    // Sounds playing now, over every source.
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    // The backend's voices playing for this source, oldest first (tests, debugging overlays).
    std::vector<VoiceId> voicesOf(const AudioSource& source) const;
    // The mix a sound of this source gets now, from its fields and the listener.
    VoiceMix mixFor(const AudioSource& source, float volumeScale = 1.0f) const;
    // The listener sounds are heard through: the first enabled one, or null.
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

    // Called by AudioSource and AudioListener.
    bool play(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool oneShot);
    void stop(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;
    double time(const AudioSource& source) const;
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);

private:
    struct Voice {
        VoiceId id;
        Ref<AudioSource> source;
        float volumeScale;
        bool oneShot;
        int priority;
        std::uint64_t serial; // start order, for ties
    };

    bool makeRoomFor(int priority);
    void applyPause();
    void checkListenerCount();
    void stopAll();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::vector<AudioListener*> listeners_;
    int maxVoices_ = kDefaultMaxVoices;
    std::uint64_t nextSerial_ = 0;
    bool paused_ = false;
    bool warnedNoListener_ = false;
    bool warnedManyListeners_ = false;
    int manyListenerFrames_ = 0; // frames in a row that ended with more than one listener
};

} // namespace engine
