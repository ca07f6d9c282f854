/*
 * Keeps the list of voices and steers the backend that sounds them. play() checks the request,
 * frees a slot if the limit is reached, starts the voice and records it with its source; render()
 * advances the backend, applies pause, prunes finished voices and sends fresh mixes for the rest.
 * Voice ids belong to the backend that issued them, so list and backend must change together.
 * Priority and volume scale are fixed when a voice starts, while volume, pitch, loop and position
 * are read again in render().
 */
#include "engine/audio/AudioSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Mathf.hpp"

namespace engine {

namespace {

constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 3.0f;
constexpr int kLeastImportant = 256;

// Volumes from scene data or game code: anything odd counts as silence rather than poisoning the mix.
float unitOrZero(float v) { return std::isfinite(v) ? Mathf::clamp01(v) : 0.0f; }

// The bounds are repaired before use: near is at least 0.0001, so the division is defined, and far
// is at least near, so the clamp range is valid. With near 1 and far 5, distance 3 gives 1 - 2/4 =
// 0.5 in Linear mode and 1/3 in Logarithmic.
float attenuation(const AudioSource& s, float distance) {
    const float near = std::isfinite(s.minDistance) ? std::max(s.minDistance, 1e-4f) : 1.0f;
    const float far = std::isfinite(s.maxDistance) ? std::max(s.maxDistance, near) : near;
    const float d = Mathf::clamp(distance, near, far);
    if (s.rolloffMode == AudioRolloffMode::Linear) return far > near ? 1.0f - (d - near) / (far - near) : 1.0f;
    return near / d;
}

} // namespace

AudioSystem::AudioSystem(World& world) : WorldSystem(world), backend_(createAudioBackend(defaultAudioBackend())) {}

AudioSystem::~AudioSystem() { stopAll(); }

// Voices stop on the old backend, since their ids mean nothing to the new one. The pause state is
// handed over here because applyPause() passes on changes alone.
void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    stopAll();
    backend_ = backend ? std::move(backend) : createAudioBackend(AudioBackendKind::Headless);
    backend_->setPaused(paused_);
}

void AudioSystem::stopAll() {
    for (const Voice& v : voices_) backend_->stop(v.id);
    voices_.clear();
}

// Stored priorities are 0 or more, so a request at 0 is not refused and each turn removes a voice
// until the limit holds.
void AudioSystem::setMaxVoices(int count) {
    maxVoices_ = std::max(0, count);
    while (static_cast<int>(voices_.size()) > maxVoices_) makeRoomFor(0);
}

void AudioSystem::applyPause() {
    const bool wanted = AudioListener::pause() || world_.applicationPaused();
    if (wanted == paused_) return;
    paused_ = wanted;
    backend_->setPaused(paused_);
}

void AudioSystem::render() {
    // Changes made this frame take effect from this frame's time: the update runs on the previous settings.
    backend_->update(world_.time().unscaledTime);
    applyPause();
    checkListenerCount();
    // Must run before the mix loop, which dereferences v.source: a voice whose source is gone is
    // stopped here.
    std::erase_if(voices_, [this](const Voice& v) {
        if (v.source && backend_->isPlaying(v.id)) return false;
        backend_->stop(v.id);
        return true;
    });
    for (const Voice& v : voices_) {
        VoiceMix mix = mixFor(*v.source, v.volumeScale);
        // mixFor copies the source's loop flag, which a one-shot must ignore.
        mix.loop = !v.oneShot && v.source->loop;
        backend_->setMix(v.id, mix);
    }
}

VoiceMix AudioSystem::mixFor(const AudioSource& source, float volumeScale) const {
    VoiceMix mix;
    mix.pitch = std::isfinite(source.pitch) ? Mathf::clamp(source.pitch, kMinPitch, kMaxPitch) : 1.0f;
    mix.loop = source.loop;
    const AudioListener* ears = listener();
    if (!ears || source.mute) {
        mix.gain = 0.0f;
        return mix;
    }
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    // Volumes of 0.5 and 0.5 with scale 1 give 0.25; a blend of 0.5 with attenuation 0.5 then
    // multiplies by 0.75, giving 0.1875. The scale has no upper bound, so gain may pass 1.
    mix.gain = unitOrZero(source.volume) * scale * unitOrZero(AudioListener::volume());
    const float blend = unitOrZero(source.spatialBlend);
    if (blend <= 0.0f) return mix;
    const Vector3 offset = source.transform().position() - ears->transform().position();
    mix.gain *= Mathf::lerp(1.0f, attenuation(source, offset.magnitude()), blend);
    // Normalising drops the distance, already counted in the gain, and leaves the blend as the
    // length.
    mix.direction = ears->transform().inverseTransformDirection(offset).normalized() * blend;
    return mix;
}

bool AudioSystem::play(AudioSource& source, const AudioClipPtr& clip, float volumeScale, bool oneShot) {
    const char* call = oneShot ? "playOneShot" : "play";
    if (!clip) {
        Log::warningf("AudioSource on \"", source.name(), "\": ", call, " without a clip");
        return false;
    }
    if (!source.isActiveAndEnabled()) {
        Log::warningf("AudioSource on \"", source.name(), "\": cannot ", call, " while the source is disabled");
        return false;
    }
    if (!listener() && !warnedNoListener_) {
        warnedNoListener_ = true;
        Log::warning("no AudioListener is enabled: sounds play silently");
    }
    // Done before makeRoomFor, so the slot this frees can take the new sound.
    if (!oneShot)
        std::erase_if(voices_, [&](const Voice& v) {
            if (v.source != &source || v.oneShot) return false;
            backend_->stop(v.id);
            return true;
        });
    const int priority = Mathf::clamp(source.priority, 0, kLeastImportant);
    if (!makeRoomFor(priority)) return false;
    VoiceMix mix = mixFor(source, oneShot ? volumeScale : 1.0f);
    mix.loop = !oneShot && source.loop;
    const VoiceId id = backend_->start(clip, mix, world_.time().unscaledTime);
    if (id == 0) return false;
    voices_.push_back(Voice{id, Ref<AudioSource>(&source), oneShot ? volumeScale : 1.0f, oneShot, priority,
                            nextSerial_++});
    return true;
}

// Finished voices go first, as they may linger until the next render(). With a limit of 2 and two
// voices at 128, a new 128 replaces the older one, while a new 200 is refused because both matter
// more.
bool AudioSystem::makeRoomFor(int priority) {
    std::erase_if(voices_, [this](const Voice& v) { return !backend_->isPlaying(v.id); });
    if (static_cast<int>(voices_.size()) < maxVoices_) return true;
    if (voices_.empty()) return false;
    // The least important: highest priority number, then the oldest.
    auto victim = std::max_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
        return a.priority != b.priority ? a.priority < b.priority : a.serial > b.serial;
    });
    if (victim->priority < priority) return false;
    backend_->stop(victim->id);
    voices_.erase(victim);
    return true;
}

void AudioSystem::stop(AudioSource& source) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (v.source != &source) return false;
        backend_->stop(v.id);
        return true;
    });
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == &source && backend_->isPlaying(v.id); });
}

std::vector<VoiceId> AudioSystem::voicesOf(const AudioSource& source) const {
    std::vector<VoiceId> out;
    for (const Voice& v : voices_)
        if (v.source == &source && backend_->isPlaying(v.id)) out.push_back(v.id);
    return out;
}

// A source has at most one voice that is not a one-shot, because play() removes the former one, so
// the first match is the answer.
double AudioSystem::time(const AudioSource& source) const {
    for (const Voice& v : voices_)
        if (v.source == &source && !v.oneShot) return backend_->position(v.id);
    return 0.0;
}

void AudioSystem::addListener(AudioListener& ears) {
    if (std::find(listeners_.begin(), listeners_.end(), &ears) != listeners_.end()) return;
    listeners_.push_back(&ears);
}

// A scene's first frame may hold two listeners while its controller switches one camera off; several
// still enabled a frame later are a mistake in the scene, worth one line.
void AudioSystem::checkListenerCount() {
    // Counts frames in a row: two listeners give 1, then 2 and the warning; a frame with one or
    // none starts again at 0.
    manyListenerFrames_ = listeners_.size() > 1 ? manyListenerFrames_ + 1 : 0;
    if (manyListenerFrames_ < 2 || warnedManyListeners_) return;
    warnedManyListeners_ = true;
    Log::warningf(listeners_.size(), " AudioListeners are enabled: sounds are heard through the one on \"",
                  listeners_.front()->name(), "\"");
}

void AudioSystem::removeListener(AudioListener& ears) { std::erase(listeners_, &ears); }

} // namespace engine
