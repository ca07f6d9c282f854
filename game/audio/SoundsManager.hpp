#pragma once
// The music that follows the game state (menu track, gameplay track, silence on the result screens) and
// the interface cues. The first instance registers and listens to state changes; a later one applies the
// settings to its own sources but listens to nothing.
#include <map>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "game/audio/SoundClipName.hpp"
#include "game/flow/GameState.hpp"

class SoundsManager : public engine::Component {
public:
    static inline engine::Ref<SoundsManager> Instance;

    engine::Ref<engine::AudioSource> bgMusicAudioSource;
    engine::Ref<engine::AudioSource> soundEffectAudioSource;
    engine::Ref<engine::AudioSource> dialoguesAudioSource;
    engine::AudioClipPtr menuAudioClip;
    engine::AudioClipPtr gameplayAudioClip;
    std::vector<SoundData> soundClipsData;
    std::map<SoundClipName, engine::AudioClipPtr> clipsData;

    void start() override;
    void onDestroy() override;

    // The settings reach the three sources here, at start-up only.
    void CheckSoundMusicStatus();
    void StopDialogue();
    // The cue on the effect source, when sound is on.
    void PlaySound(SoundClipName clipName);
    // A line of dialogue on the dialogue source, when sound is on and the player is in a world scene.
    void PlayDialogue(const engine::AudioClipPtr& clip);
    void OnGameStateChange(GameState state);

    static void reflect(engine::TypeBuilder<SoundsManager>& t);
    static void resetToLaunchDefaults();
};
