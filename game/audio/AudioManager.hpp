#pragma once
// Plays, stops and queries the game's named sounds, each on a source of its own, so a sound never
// overlaps itself; owns the background-music source that the music setting switches; and plays the
// random jump-scare cue. One persistent instance: a later one destroys its own object.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Event.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/audio/Sound.hpp"
#include "game/audio/VoiceLines.hpp"

class AudioManager : public engine::Component {
public:
    static inline engine::Ref<AudioManager> instance;
    // A sound that speaks a line has started: its words and how long it is heard, in seconds. The
    // subtitle strip listens.
    static inline engine::Event<const std::string&, float> lineSpoken;

    // The jump-scare cue picks among these positions of the table.
    static constexpr std::size_t FirstJumpscare = 3;
    static constexpr std::size_t LastJumpscare = 5;
    static constexpr const char* JumpscareSting = "JumpScareSound4";

    std::vector<Sound> sounds;
    engine::Ref<engine::AudioSource> BGM;
    // While a spoken line plays the music drops to this share of its volume, so it never hides the words.
    float musicDuck = 0.4f;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Plays the named sound once unless it is already playing; with isStopPlay it stops it instead.
    void Play(const std::string& soundName, bool isStopPlay);
    void Stop(const std::string& soundName);
    bool isSoundPlaying(const std::string& soundName) const;
    // A disabled source is silent and cannot be played: this is how the sound setting takes effect.
    void PlayAllSounds();
    void StopAllSounds();
    void BGMEnableDisable();
    void JumpscareSound();

    static void reflect(engine::TypeBuilder<AudioManager>& t);
    static void resetToLaunchDefaults();

private:
    void SpeakLanguage(const std::string& code);
    Sound* Find(const std::string& soundName);
    const Sound* Find(const std::string& soundName) const;
    void SetSourcesEnabled(bool enabled);
    // A sound that speaks a line puts its words on the subtitle strip for as long as `heard` lasts.
    void ShowSubtitle(const VoiceLine& line, const Sound& s, const engine::AudioClipPtr& heard);
    void DuckMusicUnder(const std::string& soundName);

    std::string duckedUnder;
    float musicVolume = 1.0f;
};
