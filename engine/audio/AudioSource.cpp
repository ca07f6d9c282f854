/*
 * Passes a source's calls on to its world's AudioSystem, which keeps the voices; the component
 * itself holds settings. play() and playOneShot() share one system call and differ in the last
 * argument, which decides whether the earlier sound is replaced. Enabling may start the clip, and
 * disabling stops all the source's sounds.
 */
#include "engine/audio/AudioSource.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/data/Reflection.hpp"

namespace engine {

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.base<Component>();
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("mute", &AudioSource::mute);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("priority", &AudioSource::priority);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.field("rolloffMode", &AudioSource::rolloffMode);
    t.method("play", &AudioSource::play);
    t.method("stop", &AudioSource::stop);
}

// Used by stop and the queries: with no system nothing can be playing, so they treat null as
// silence.
AudioSystem* AudioSource::audio() const { return world().findSystem<AudioSystem>(); }

void AudioSource::play() { world().system<AudioSystem>().play(*this, clip, 1.0f, false); }

void AudioSource::playOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    world().system<AudioSystem>().play(*this, oneShot, volumeScale, true);
}

void AudioSource::stop() {
    if (AudioSystem* a = audio()) a->stop(*this);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* a = audio();
    return a && a->isPlaying(*this);
}

float AudioSource::time() const {
    const AudioSystem* a = audio();
    return a ? static_cast<float>(a->time(*this)) : 0.0f;
}

// The clip test keeps a source without a clip from logging the warning play() would give.
void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

} // namespace engine
