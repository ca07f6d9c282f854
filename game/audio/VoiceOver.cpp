/*
 * Passes a sound name on to the registered AudioManager, and does nothing when there is none.
 */
#include "game/audio/VoiceOver.hpp"

#include "game/audio/AudioManager.hpp"

void VoiceOver::reflect(engine::TypeBuilder<VoiceOver>& t) {
    t.base<engine::Component>();
    t.method("Say", &VoiceOver::Say);
}

void VoiceOver::Say(const std::string& soundName) {
    if (AudioManager::instance) AudioManager::instance->Play(soundName, false);
}
