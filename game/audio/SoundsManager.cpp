/*
 * Plays background music, one-shot cues and dialogue through three separate sources, each of them
 * optional. start() registers the first instance, applies the preferences and builds the cue map.
 * From then on state changes swap the music track and cut off dialogue, while PlaySound and
 * PlayDialogue look at the sound preference on each call.
 */
#include "game/audio/SoundsManager.hpp"

#include "engine/core/Statics.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace {

const engine::StaticReset soundsManagerReset("game.SoundsManager", [] { SoundsManager::resetToLaunchDefaults(); });

// Stops the source before swapping the clip, so that OnGameStateChange finds it not playing and
// goes on to start the new track.
void setClip(engine::AudioSource& source, const engine::AudioClipPtr& clip) {
    source.stop();
    source.clip = clip;
}

} // namespace

void SoundsManager::resetToLaunchDefaults() { Instance = nullptr; }

void SoundsManager::reflect(engine::TypeBuilder<SoundsManager>& t) {
    t.base<engine::Component>();
    t.field("bgMusicAudioSource", &SoundsManager::bgMusicAudioSource);
    t.field("soundEffectAudioSource", &SoundsManager::soundEffectAudioSource);
    t.field("dialoguesAudioSource", &SoundsManager::dialoguesAudioSource);
    t.field("menuAudioClip", &SoundsManager::menuAudioClip);
    t.field("gameplayAudioClip", &SoundsManager::gameplayAudioClip);
    t.field("soundClipsData", &SoundsManager::soundClipsData);
    t.method("StopDialogue", &SoundsManager::StopDialogue);
    t.method("CheckSoundMusicStatus", &SoundsManager::CheckSoundMusicStatus);
}

void SoundsManager::start() {
    if (!Instance) {
        Instance = this;
        world().dontDestroyOnLoad(&gameObject());
        GameStateManager::OnGameStateChangedEvent.add(this, &SoundsManager::OnGameStateChange);
    }
    CheckSoundMusicStatus();
    clipsData.clear();
    // If two entries name the same cue, the later one replaces the earlier.
    for (const SoundData& d : soundClipsData) clipsData[d.clipName] = d.clip;
}

void SoundsManager::onDestroy() {
    // The registered instance lives as long as the application; one destroyed any earlier (a test, a
    // broken scene) must not leave the notification calling into freed memory.
    GameStateManager::OnGameStateChangedEvent.remove(this, &SoundsManager::OnGameStateChange);
    // Destroying a later, unregistered instance must leave the first one in place.
    if (Instance == this) Instance = nullptr;
}

void SoundsManager::CheckSoundMusicStatus() {
    if (bgMusicAudioSource) {
        bgMusicAudioSource->mute = !PreferenceHandler::IsMusicOn();
        // With music off the source is muted here but not stopped.
        if (!bgMusicAudioSource->mute) bgMusicAudioSource->play();
    }
    bool soundOff = !PreferenceHandler::IsSoundOn();
    if (soundEffectAudioSource) soundEffectAudioSource->mute = soundOff;
    if (dialoguesAudioSource) dialoguesAudioSource->mute = soundOff;
}

void SoundsManager::StopDialogue() {
    if (dialoguesAudioSource && dialoguesAudioSource->isPlaying()) dialoguesAudioSource->stop();
}

void SoundsManager::PlaySound(SoundClipName clipName) {
    if (!PreferenceHandler::IsSoundOn() || !soundEffectAudioSource) return;
    auto it = clipsData.find(clipName);
    // A cue that was not configured, a null clip or a disabled source is passed over silently.
    if (it == clipsData.end() || !it->second || !soundEffectAudioSource->isActiveAndEnabled()) return;
    soundEffectAudioSource->playOneShot(it->second);
}

void SoundsManager::PlayDialogue(const engine::AudioClipPtr& clip) {
    if (!PreferenceHandler::IsSoundOn() || !dialoguesAudioSource || !clip) return;
    // Without a registered state manager no line is played.
    if (!GameStateManager::Instance || GameStateManager::Instance->GetCurrentGameState() != GameState::GAMEPLAY) return;
    if (!dialoguesAudioSource->isActiveAndEnabled()) return;
    // There is one dialogue source, so a new line cuts off the one still being spoken.
    setClip(*dialoguesAudioSource, clip);
    dialoguesAudioSource->play();
}

void SoundsManager::OnGameStateChange(GameState state) {
    if (!PreferenceHandler::IsMusicOn() || !bgMusicAudioSource) return;
    // A GAMEPLAY or MAINMENU notification restarts its track even if that clip is already set;
    // other states leave the clip alone.
    if (state == GameState::GAMEPLAY) setClip(*bgMusicAudioSource, gameplayAudioClip);
    if (state == GameState::MAINMENU) setClip(*bgMusicAudioSource, menuAudioClip);
    StopDialogue();
    bool usable = bgMusicAudioSource->isActiveAndEnabled() && bgMusicAudioSource->clip;
    if (usable && !bgMusicAudioSource->isPlaying()) bgMusicAudioSource->play();
    // Has to come last: the play() above does not look at the state and may just have started the
    // track for a result screen.
    if (state == GameState::LEVEL_COMPLETE || state == GameState::LEVEL_FAILED) bgMusicAudioSource->stop();
}
