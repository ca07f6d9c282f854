/*
 * Asks the AudioManager to play soundName at each enable, and does nothing while no AudioManager
 * is registered.
 */
#include "game/audio/NamedSoundOnEnable.hpp"

#include "game/audio/AudioManager.hpp"

void NamedSoundOnEnable::reflect(engine::TypeBuilder<NamedSoundOnEnable>& t) {
    t.base<engine::Component>();
    t.field("soundName", &NamedSoundOnEnable::soundName);
}

void NamedSoundOnEnable::onEnable() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play(soundName, false);
}
