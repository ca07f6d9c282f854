#pragma once
// Sound through OpenAL 1.1 (OpenAL Soft on the desktop, the browser's Web Audio under Emscripten).
//
// Short clips are uploaded once into a shared buffer and played from it; clips longer than
// kStreamAboveSeconds are streamed to each voice through a small queue of buffers refilled every update,
// so music does not sit on the device twice. Every source is listener-relative: the AudioSystem has
// already attenuated the gain and worked out the direction, and OpenAL only pans.
//
// Built only when OpenAL's headers are found (VITRAK_AUDIO_OPENAL).
#if VITRAK_AUDIO_OPENAL

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/AudioBackend.hpp"

namespace engine {

class OpenALBackend : public AudioBackend {
public:
    static constexpr double kStreamAboveSeconds = 10.0;
    static constexpr double kStreamChunkSeconds = 0.25;
    static constexpr int kStreamBuffers = 4;
    static constexpr int kMaxSources = 64;

    // On the default output device; null, after logging why, when there is none.
    static std::unique_ptr<OpenALBackend> openDefaultDevice();
    // Takes over a device and a context made on it (tests hand in a loopback device) and closes both
    // when destroyed.
    OpenALBackend(ALCdevice* device, ALCcontext* context);
    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    const char* name() const override { return "OpenAL"; }
    VoiceId start(const AudioClipPtr& clip, const VoiceMix& mix, double now) override;
    void setMix(VoiceId voice, const VoiceMix& mix) override;
    void stop(VoiceId voice) override;
    void update(double now) override;
    bool isPlaying(VoiceId voice) const override;
    double position(VoiceId voice) const override;
    void setPaused(bool paused) override;

private:
    struct Stream {
        std::vector<ALuint> buffers;    // owned by this voice
        std::deque<std::size_t> queued; // frames in each queued buffer, oldest first
        std::vector<ALuint> spare;      // buffers not queued
        std::size_t readFrame = 0;      // next frame of the clip to upload
        std::size_t consumedFrames = 0; // frames played from buffers already unqueued
    };
    struct Voice {
        AudioClipPtr clip;
        VoiceMix mix;
        ALuint source = 0;
        std::unique_ptr<Stream> stream; // null for a clip played from its shared buffer
        bool ended = false;
    };
    struct SharedBuffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    void bind() const;
    ALuint acquireSource();
    void releaseSource(ALuint source);
    ALuint sharedBuffer(const AudioClipPtr& clip);
    bool startStream(Voice& voice);
    bool fill(Voice& voice, ALuint buffer);
    void refill(Voice& voice);
    void upload(ALuint buffer, const AudioClip& clip, std::size_t firstFrame, std::size_t frames);
    void applyMix(const Voice& voice);
    void updateVoice(Voice& voice);
    void collectUnusedBuffers();
    void destroyVoice(Voice& voice);

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::unordered_map<const AudioClip*, SharedBuffer> shared_;
    std::vector<ALuint> freeSources_;
    int sourceCount_ = 0;
    VoiceId nextId_ = 1;
    bool paused_ = false;
    int updatesSinceCollect_ = 0;
};

} // namespace engine

#endif
