/*
 * Plays clips through OpenAL sources, with each voice in voices_ tying a clip and its mix to one
 * source. Starting a voice takes a source from a recycled pool, then either attaches a buffer
 * shared by all voices of that clip or sets up a queue of buffers of its own. The regular update
 * refills those queues and marks finished voices as ended, but a voice keeps its source until it
 * is stopped. Methods that talk to OpenAL first make this object's context current, and the
 * private helpers rely on their caller having done so.
 */
#include "engine/audio/openal/OpenALBackend.hpp"

#if VITRAK_AUDIO_OPENAL

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

// Clears any earlier error so the next check reports only what follows.
void clearError() { (void)alGetError(); }

// Reading the error also resets it, so call this once, straight after the calls being checked and
// with clearError before them.
bool failed(const char* what) {
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return false;
    Log::warningf("OpenAL: ", what, " failed (error 0x", std::hex, error, ")");
    return true;
}

// Scaling by 32767 keeps both ends symmetric: 1.0 gives 32767, -1.0 gives -32767, 0.5 gives 16384,
// and 1.7 is clamped to 32767.
std::int16_t toPcm16(float s) {
    const float clamped = std::fmax(-1.0f, std::fmin(1.0f, s));
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

} // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::openDefaultDevice() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::warning("OpenAL: no audio output device could be opened; sound is off");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        Log::warningf("OpenAL: no context on the output device (error 0x", std::hex, alcGetError(device),
                      "); sound is off");
        // No backend exists yet to own the device, so it has to be closed here.
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenALBackend>(device, context);
}

OpenALBackend::OpenALBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    // The distance model, Doppler and listener settings below are context state, so this context
    // must be current first.
    alcMakeContextCurrent(context_);
    // The AudioSystem attenuates and works out directions itself; OpenAL is only asked to pan.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerf(AL_GAIN, 1.0f);
}

// The order matters: destroying the voices detaches their buffers and returns their sources to
// freeSources_, so the shared buffers can then be deleted and that one list holds every source.
// The context goes before its device.
OpenALBackend::~OpenALBackend() {
    bind();
    for (auto& [id, voice] : voices_) destroyVoice(voice);
    voices_.clear();
    for (auto& [clip, shared] : shared_) alDeleteBuffers(1, &shared.buffer);
    if (!freeSources_.empty()) alDeleteSources(static_cast<ALsizei>(freeSources_.size()), freeSources_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void OpenALBackend::bind() const {
    // Several Worlds may each hold a backend; OpenAL talks to one current context at a time.
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

// Returns 0 when kMaxSources are already in use or OpenAL cannot create another.
ALuint OpenALBackend::acquireSource() {
    if (!freeSources_.empty()) {
        ALuint source = freeSources_.back();
        freeSources_.pop_back();
        return source;
    }
    if (sourceCount_ >= kMaxSources) return 0;
    ALuint source = 0;
    clearError();
    alGenSources(1, &source);
    if (failed("creating a source")) return 0;
    ++sourceCount_;
    // Set once per source; releaseSource leaves these two settings alone, so they survive reuse.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    return source;
}

void OpenALBackend::releaseSource(ALuint source) {
    // Must come first, as OpenAL refuses to change the buffer of a playing source.
    alSourceStop(source);
    // Detaches the shared buffer or unqueues every streamed one.
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    freeSources_.push_back(source);
}

// Samples are interleaved, so frame counts are multiplied by the channel count: 100 stereo frames
// from frame 50 read 200 floats starting at index 100.
void OpenALBackend::upload(ALuint buffer, const AudioClip& clip, std::size_t firstFrame, std::size_t frames) {
    const auto channels = static_cast<std::size_t>(clip.channels());
    std::vector<std::int16_t> pcm(frames * channels);
    const float* from = clip.samples().data() + firstFrame * channels;
    std::transform(from, from + pcm.size(), pcm.begin(), toPcm16);
    alBufferData(buffer, clip.channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.frequency());
}

// The map is keyed by address, which may be reused after a clip dies, so the weak pointer confirms
// it is still the same clip. Returns 0 on failure and then stores nothing.
ALuint OpenALBackend::sharedBuffer(const AudioClipPtr& clip) {
    auto it = shared_.find(clip.get());
    if (it != shared_.end()) {
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // A clip that died, its address now taken by another: nothing plays the old buffer any more.
        alDeleteBuffers(1, &it->second.buffer);
        shared_.erase(it);
    }
    ALuint buffer = 0;
    clearError();
    alGenBuffers(1, &buffer);
    if (failed("creating a buffer")) return 0;
    upload(buffer, *clip, 0, clip->frameCount());
    if (failed("uploading a clip")) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    shared_[clip.get()] = SharedBuffer{clip, buffer};
    return buffer;
}

bool OpenALBackend::startStream(Voice& voice) {
    auto stream = std::make_unique<Stream>();
    stream->buffers.resize(kStreamBuffers);
    clearError();
    alGenBuffers(kStreamBuffers, stream->buffers.data());
    if (failed("creating stream buffers")) return false;
    // All buffers begin as spare, so the refill below queues the opening of the clip before
    // playback starts.
    stream->spare = stream->buffers;
    voice.stream = std::move(stream);
    refill(voice);
    return true;
}

// Queues the next chunk, or returns false once a clip that does not loop is fully read. At 44100
// Hz a chunk is 11025 frames, so a 450000-frame clip gives 40 full buffers and one of 9000; a loop
// then starts again from frame 0.
bool OpenALBackend::fill(Voice& voice, ALuint buffer) {
    Stream& s = *voice.stream;
    const AudioClip& clip = *voice.clip;
    const std::size_t total = clip.frameCount();
    const auto chunk = static_cast<std::size_t>(std::max(1.0, std::round(kStreamChunkSeconds * clip.frequency())));
    if (s.readFrame >= total) {
        if (!voice.mix.loop) return false;
        s.readFrame = 0;
    }
    // One buffer holds one stretch of the clip; a loop's wrap starts the next buffer.
    const std::size_t frames = std::min(chunk, total - s.readFrame);
    upload(buffer, clip, s.readFrame, frames);
    s.readFrame += frames;
    alSourceQueueBuffers(voice.source, 1, &buffer);
    s.queued.push_back(frames);
    return true;
}

void OpenALBackend::refill(Voice& voice) {
    Stream& s = *voice.stream;
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    // Buffers leave the source in the order they were queued, so the front of queued is the length
    // of the one just returned.
    for (; processed > 0 && !s.queued.empty(); --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice.source, 1, &buffer);
        s.consumedFrames += s.queued.front();
        s.queued.pop_front();
        s.spare.push_back(buffer);
    }
    while (!s.spare.empty() && fill(voice, s.spare.back())) s.spare.pop_back();
}

void OpenALBackend::applyMix(const Voice& voice) {
    const VoiceMix& mix = voice.mix;
    alSourcef(voice.source, AL_GAIN, std::max(mix.gain, 0.0f));
    // OpenAL accepts only a pitch above zero.
    alSourcef(voice.source, AL_PITCH, std::max(mix.pitch, 0.01f));
    // A stream loops by wrapping its read position in fill; looping the source itself would repeat
    // just the queued buffers.
    alSourcei(voice.source, AL_LOOPING, !voice.stream && mix.loop ? AL_TRUE : AL_FALSE);
    // A centred sound sits straight ahead; a partly 3D one between there and its true direction.
    const float placed = std::min(mix.direction.magnitude(), 1.0f);
    // A direction of length 0.5 is topped up with half of forward; length 1 or more gets none.
    const Vector3 at = mix.direction + Vector3::forward() * (1.0f - placed);
    // OpenAL is right-handed and looks down -Z.
    alSource3f(voice.source, AL_POSITION, at.x, at.y, -at.z);
}

// Returns 0 if nothing could be started. An empty clip still gets an id, but its voice has already
// ended and holds no source.
VoiceId OpenALBackend::start(const AudioClipPtr& clip, const VoiceMix& mix, double /*now*/) {
    if (!clip) return 0;
    bind();
    Voice voice;
    voice.clip = clip;
    voice.mix = mix;
    if (clip->frameCount() == 0) {
        voice.ended = true;
    } else {
        voice.source = acquireSource();
        if (!voice.source) {
            Log::warningf("OpenAL: no free voice for \"", clip->name(), "\"");
            return 0;
        }
        const bool ready = clip->length() > kStreamAboveSeconds ? startStream(voice) : [&] {
            const ALuint buffer = sharedBuffer(clip);
            if (buffer) alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
            return buffer != 0;
        }();
        if (!ready) {
            destroyVoice(voice);
            return 0;
        }
        applyMix(voice);
        if (!paused_) alSourcePlay(voice.source);
    }
    VoiceId id = nextId_++;
    // Skips 0 on wrap-around, since 0 means no voice.
    if (nextId_ == 0) nextId_ = 1;
    voices_.emplace(id, std::move(voice));
    return id;
}

void OpenALBackend::setMix(VoiceId id, const VoiceMix& mix) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // Stored even without a source; a stream also reads the loop flag from here at its next
    // refill.
    it->second.mix = mix;
    if (it->second.source) {
        bind();
        applyMix(it->second);
    }
}

void OpenALBackend::destroyVoice(Voice& voice) {
    // The source lets go of its buffers first, because OpenAL will not delete a buffer still in
    // use by a source.
    if (voice.source) releaseSource(voice.source);
    voice.source = 0;
    if (voice.stream) alDeleteBuffers(static_cast<ALsizei>(voice.stream->buffers.size()), voice.stream->buffers.data());
    voice.stream.reset();
}

void OpenALBackend::stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    bind();
    destroyVoice(it->second);
    voices_.erase(it);
}

void OpenALBackend::updateVoice(Voice& voice) {
    if (voice.ended || !voice.source) return;
    if (voice.stream) refill(voice);
    ALint state = AL_INITIAL;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return;
    if (voice.stream && !voice.stream->queued.empty()) {
        // Starved by a long frame: the refill above queued more, so carry on.
        if (!paused_) alSourcePlay(voice.source);
        return;
    }
    // A stream gets here only with its queue empty and nothing left to read.
    voice.ended = true;
}

void OpenALBackend::update(double /*now*/) {
    bind();
    for (auto& [id, voice] : voices_) updateVoice(voice);
    if (++updatesSinceCollect_ >= 600) {
        updatesSinceCollect_ = 0;
        collectUnusedBuffers();
    }
}

// Voices own their clip, so an expired entry cannot belong to a buffer still being played.
void OpenALBackend::collectUnusedBuffers() {
    for (auto it = shared_.begin(); it != shared_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = shared_.erase(it);
        } else {
            ++it;
        }
    }
}

bool OpenALBackend::isPlaying(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && !it->second.ended;
}

double OpenALBackend::position(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || it->second.ended || !it->second.source) return 0.0;
    const Voice& voice = it->second;
    bind();
    ALint offset = 0;
    alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
    std::size_t frame = static_cast<std::size_t>(std::max(offset, 0));
    // The source's offset counts only from the oldest buffer still queued. With 461025 frames
    // consumed and an offset of 500, a looping 450000-frame clip is at frame 11525.
    if (voice.stream) frame = (frame + voice.stream->consumedFrames) % voice.clip->frameCount();
    return static_cast<double>(frame) / voice.clip->frequency();
}

void OpenALBackend::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    bind();
    for (auto& [id, voice] : voices_) {
        if (voice.ended || !voice.source) continue;
        ALint state = AL_INITIAL;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(voice.source);
        if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(voice.source);
    }
}

} // namespace engine

#endif
