/*
 * Gives every entry of the sound table an AudioSource on the manager's own object and works the
 * entries by name through those sources. awake makes the sources and ties the voice language to
 * the text language; start, which needs them, then applies the sound and music settings. Play is
 * the path a request takes: it picks the clip, announces a spoken line's subtitle, starts the
 * source and lowers the music, and update raises the music again once that line ends.
 */
#include "game/audio/AudioManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/Translation.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"
#include "game/audio/VoiceLines.hpp"
#include "game/audio/VoiceRecordings.hpp"
#include "game/flow/PreferenceHandler.hpp"

namespace {
const engine::StaticReset audioManagerReset("game.AudioManager", [] { AudioManager::resetToLaunchDefaults(); });
} // namespace

// Both members are static and outlive any one manager, so a reset has to drop the instance and the
// subtitle listeners by hand.
void AudioManager::resetToLaunchDefaults() {
    instance = nullptr;
    lineSpoken.clear();
}

void AudioManager::reflect(engine::TypeBuilder<AudioManager>& t) {
    t.base<engine::Component>();
    t.field("sounds", &AudioManager::sounds);
    t.field("BGM", &AudioManager::BGM);
    t.field("musicDuck", &AudioManager::musicDuck);
    t.method("PlayAllSounds", &AudioManager::PlayAllSounds);
    t.method("StopAllSounds", &AudioManager::StopAllSounds);
    t.method("BGMEnableDisable", &AudioManager::BGMEnableDisable);
    t.method("JumpscareSound", &AudioManager::JumpscareSound);
}

void AudioManager::awake() {
    // A duplicate leaves before it subscribes or makes sources, so onDestroy has nothing to undo
    // for it.
    if (instance) {
        world().destroy(&gameObject());
        return;
    }
    instance = this;
    world().dontDestroyOnLoad(&gameObject());
    // The lines are spoken in the language the texts are read in, from now on and after each change.
    setVoiceLanguage(engine::Translation::language());
    engine::Translation::changed().add(this, &AudioManager::SpeakLanguage);
    for (Sound& s : sounds) {
        engine::AudioSource* source = gameObject().addComponent<engine::AudioSource>();
        source->clip = s.clip;
        source->volume = s.vloume;
        source->pitch = s.pitch;
        source->loop = s.loop;
        source->spatialBlend = s.spatialBlend;
        source->priority = s.priority;
        source->playOnAwake = s.PlayOnAwake;
        s.source = source;
    }
}

void AudioManager::onDestroy() {
    if (instance == this) engine::Translation::changed().remove(this, &AudioManager::SpeakLanguage);
}

void AudioManager::SpeakLanguage(const std::string& code) { setVoiceLanguage(code); }

void AudioManager::start() {
    if (instance != this) return; // a later instance, on its way out
    if (PreferenceHandler::IsSoundOn())
        PlayAllSounds();
    else
        StopAllSounds();
    BGMEnableDisable();
}

Sound* AudioManager::Find(const std::string& soundName) {
    // With duplicate names the first entry wins.
    for (Sound& s : sounds)
        if (s.name == soundName) return &s;
    return nullptr;
}

const Sound* AudioManager::Find(const std::string& soundName) const {
    for (const Sound& s : sounds)
        if (s.name == soundName) return &s;
    return nullptr;
}

void AudioManager::Play(const std::string& soundName, bool isStopPlay) {
    Sound* s = Find(soundName);
    if (!s || !s->source) return;
    if (isStopPlay) {
        s->source->stop();
        return;
    }
    // A repeated request neither restarts the sound nor shows its subtitle a second time.
    if (s->source->isPlaying()) return;
    const VoiceLine* line = VoiceLines::find(soundName);
    // A spoken line is heard in the voice language's recording (VoiceRecordings); none while it is awaited.
    const engine::AudioClipPtr clip = line ? VoiceRecordings::clipFor(soundName, s->clip) : s->clip;
    if (line) ShowSubtitle(*line, *s, clip);
    // With sound off every source is disabled; a request then is simply silent (its subtitle still shows).
    if (!s->source->isActiveAndEnabled() || !clip) return;
    s->source->playOneShot(clip);
    if (line) DuckMusicUnder(soundName);
}

void AudioManager::DuckMusicUnder(const std::string& soundName) {
    if (!BGM) return;
    // Saved only when no duck is in force. With the music at 0.5 and musicDuck 0.4 the first line
    // lowers it to 0.2; saving again at a second line would keep 0.2 as the full volume and play
    // at 0.08.
    if (duckedUnder.empty()) musicVolume = BGM->volume;
    duckedUnder = soundName;
    BGM->volume = musicVolume * musicDuck;
}

void AudioManager::update() {
    // An empty name means no duck is in force.
    if (duckedUnder.empty() || isSoundPlaying(duckedUnder)) return;
    duckedUnder.clear();
    if (BGM) BGM->volume = musicVolume;
}

void AudioManager::ShowSubtitle(const VoiceLine& line, const Sound& s, const engine::AudioClipPtr& heard) {
    // Up for as long as the recording that plays; a line not heard (its recording still on its way) for
    // as long as its stand-in would have been.
    const engine::AudioClipPtr& timing = heard ? heard : s.clip;
    // A higher pitch plays faster: a 3 s clip at pitch 1.5 is shown for 2 s. Zero or a negative
    // pitch counts as 1, which keeps the division valid.
    const float pitch = s.pitch > 0.0f ? s.pitch : 1.0f;
    lineSpoken.invoke(line.text, timing ? static_cast<float>(timing->length()) / pitch : 0.0f);
}

void AudioManager::Stop(const std::string& soundName) {
    Sound* s = Find(soundName);
    if (s && s->source) s->source->stop();
}

bool AudioManager::isSoundPlaying(const std::string& soundName) const {
    const Sound* s = Find(soundName);
    return s && s->source && s->source->isPlaying();
}

void AudioManager::SetSourcesEnabled(bool enabled) {
    for (Sound& s : sounds)
        if (s.source) s.source->setEnabled(enabled);
}

void AudioManager::PlayAllSounds() { SetSourcesEnabled(true); }
void AudioManager::StopAllSounds() { SetSourcesEnabled(false); }

void AudioManager::BGMEnableDisable() {
    if (BGM) BGM->setEnabled(PreferenceHandler::IsMusicOn());
}

void AudioManager::JumpscareSound() {
    // Position 5 is read below, so the table needs at least six entries.
    if (sounds.size() <= LastJumpscare) {
        engine::Log::warningf("AudioManager: the jump-scare cue needs sounds at positions ", FirstJumpscare, " to ",
                              LastJumpscare, " but the table has ", sounds.size());
        return;
    }
    // The call is range(3, 6): the added 1 lets position 5 come up too.
    auto r = static_cast<std::size_t>(
        engine::Random::range(static_cast<int>(FirstJumpscare), static_cast<int>(LastJumpscare) + 1));
    // Any of the three still playing holds back the whole cue, sting included, not just the one
    // drawn.
    for (std::size_t i = FirstJumpscare; i <= LastJumpscare; ++i)
        if (isSoundPlaying(sounds[i].name)) return;
    Play(sounds[r].name, false);
    Play(JumpscareSting, false);
}
