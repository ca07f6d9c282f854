/*
 * Turns a trigger exit into a delayed invokeSounds call, made by the name that reflect registers.
 */
#include "game/player/PlaySoundOnTrigger.hpp"

void PlaySoundOnTrigger::reflect(engine::TypeBuilder<PlaySoundOnTrigger>& t) {
    t.base<engine::Component>();
    t.field("TriggerExit", &PlaySoundOnTrigger::TriggerExit);
    t.field("audioSource", &PlaySoundOnTrigger::audioSource);
    t.method("invokeSounds", &PlaySoundOnTrigger::invokeSounds);
}

void PlaySoundOnTrigger::onTriggerExit(engine::Collider&) { invoke("invokeSounds", SoundDelay); }

// The source is tested when the delay ends, not at the exit.
void PlaySoundOnTrigger::invokeSounds() {
    if (audioSource && !audioSource->isPlaying()) audioSource->play();
}
