#pragma once
// A doorway knock: half a second after anything leaves the trigger volume, the audio source starts,
// unless it is still playing.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EventList.hpp"

class PlaySoundOnTrigger : public engine::Component {
public:
    static constexpr float SoundDelay = 0.5f;

    engine::EventList TriggerExit;
    engine::Ref<engine::AudioSource> audioSource;

    void onTriggerExit(engine::Collider& other) override;

    static void reflect(engine::TypeBuilder<PlaySoundOnTrigger>& t);

private:
    void invokeSounds();
};
