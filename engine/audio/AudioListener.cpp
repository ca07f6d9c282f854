/*
 * Enters a listener into its world's AudioSystem while it is enabled, and holds the process-wide
 * volume and pause, which audio systems read as they mix and render rather than being told of
 * changes.
 */
#include "engine/audio/AudioListener.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Mathf.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/Reflection.hpp"

namespace engine {

namespace {
struct ListenerState {
    float volume = 1.0f;
    bool pause = false;
};
ListenerState& state() {
    static ListenerState s;
    return s;
}
const StaticReset listenerReset("engine.AudioListener", [] { state() = ListenerState{}; });
} // namespace

void AudioListener::reflect(TypeBuilder<AudioListener>& t) { t.base<Component>(); }

float AudioListener::volume() { return state().volume; }
void AudioListener::setVolume(float volume) { state().volume = Mathf::clamp01(volume); }
bool AudioListener::pause() { return state().pause; }
void AudioListener::setPause(bool paused) { state().pause = paused; }

void AudioListener::onEnable() { world().system<AudioSystem>().addListener(*this); }

// Accepts a null system, so the component can be disabled in a world that has no audio.
void AudioListener::onDisable() {
    if (AudioSystem* a = world().findSystem<AudioSystem>()) a->removeListener(*this);
}

} // namespace engine
