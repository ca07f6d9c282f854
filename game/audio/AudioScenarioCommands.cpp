/*
 * Adds four scenario expectations that compare audio sources with what a scenario asks for. Each
 * handler checks its arguments, finds its source or sources and passes by returning; a mismatch
 * goes to r.fail with the state found. The handlers dereference what they have just checked, which
 * relies on r.fail not returning. sourceState and clipName supply the wording shared between
 * handlers.
 */
#include "game/audio/AudioScenarioCommands.hpp"

#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/SoundsManager.hpp"

namespace {

using engine::ScenarioRunner;
using Args = ScenarioRunner::Args;

// A disabled source is silent whatever it holds; a muted one plays on without being heard.
const char* sourceState(const engine::AudioSource& source) {
    // Tested before mute, so a source that is both switched off and muted counts as disabled.
    if (!source.isActiveAndEnabled()) return "disabled";
    return source.mute ? "muted" : "enabled";
}

std::string clipName(const engine::AudioSource& source) { return source.clip ? source.clip->name() : "no clip"; }

void expectSound(ScenarioRunner& r, const Args& a) {
    const std::string &name = a[0], &wanted = a[1];
    if (wanted != "playing" && wanted != "silent") r.fail("expect sound NAME playing|silent");
    if (!AudioManager::instance) r.fail("no AudioManager is registered (is the first scene loaded and started?)");
    const AudioManager& manager = *AudioManager::instance;
    const Sound* sound = nullptr;
    std::string names;
    // The loop runs on past the match to collect every name for the failure message; the first
    // match is kept, as AudioManager::Find does.
    for (const Sound& s : manager.sounds) {
        if (s.name == name && !sound) sound = &s;
        names += (names.empty() ? "\"" : ", \"") + s.name + "\"";
    }
    if (!sound) r.fail("the AudioManager has no sound \"" + name + "\"; its sounds: " + names);
    bool playing = manager.isSoundPlaying(name);
    // Wanting silence and finding silence compares false with false, which passes too.
    if (playing == (wanted == "playing")) return;
    const char* state = sound->source ? sourceState(*sound->source) : "missing";
    // The source's state is added only when it can explain a silence: with the sound setting off
    // the message ends in "is silent (its source is disabled)".
    std::string why = !playing && std::string(state) != "enabled" ? std::string(" (its source is ") + state + ")" : "";
    r.fail("\"" + name + "\" is " + (playing ? "playing" : "silent") + why);
}

void expectMusic(ScenarioRunner& r, const Args& a) {
    if (!SoundsManager::Instance) r.fail("no SoundsManager is registered (is the first scene loaded and started?)");
    const engine::Ref<engine::AudioSource>& music = SoundsManager::Instance->bgMusicAudioSource;
    if (!music) r.fail("the SoundsManager has no bgMusicAudioSource");
    bool playing = music->isPlaying();
    // A stopped source answers "stopped" in place of a clip name, so the one comparison below
    // covers both forms of the argument.
    std::string actual = playing ? clipName(*music) : "stopped";
    if (actual == a[0]) return;
    r.fail("the music is " + (playing ? "\"" + actual + "\"" : actual) + " (source " + sourceState(*music) + ", clip \"" +
           clipName(*music) + "\"), expected " + a[0]);
}

void expectSource(ScenarioRunner& r, const Args& a) {
    const std::string& wanted = a[1];
    if (wanted != "enabled" && wanted != "disabled" && wanted != "muted") r.fail("expect source OBJECT enabled|disabled|muted");
    std::vector<engine::AudioSource*> sources = r.object(a[0]).getComponents<engine::AudioSource>();
    if (sources.empty()) r.fail("\"" + a[0] + "\" has no audio source");
    bool ok = true;
    std::string states;
    // No early exit at a mismatch: the message lists each source in turn, for example [0] "wind"
    // enabled, [1] "steps" muted.
    for (std::size_t i = 0; i < sources.size(); ++i) {
        ok = ok && wanted == sourceState(*sources[i]);
        states += std::string(i ? ", " : "") + "[" + std::to_string(i) + "] \"" + clipName(*sources[i]) + "\" " +
                  sourceState(*sources[i]);
    }
    if (!ok) r.fail("the audio sources of \"" + a[0] + "\" are not all " + wanted + ": " + states);
}

// "off": the object's source sounds nothing; else it plays with volume and pitch within the ranges.
void expectSourceMix(ScenarioRunner& r, const Args& a) {
    // Looks at one source, the one getComponent returns, whereas expectSource takes all those on
    // the object.
    const auto* source = r.object(a[0]).getComponent<engine::AudioSource>();
    if (!source) r.fail("\"" + a[0] + "\" has no audio source");
    const std::string mix = "volume " + std::to_string(source->volume) + ", pitch " + std::to_string(source->pitch);
    if (a[1] == "off") {
        if (source->isPlaying()) r.fail("\"" + a[0] + "\" is playing (" + mix + ")");
        return;
    }
    // Registration lets two to five arguments through; the form with ranges needs all five, since
    // a[2] to a[4] are read below.
    if (a.size() != 5) r.fail("expect source-mix OBJECT off|VOLUME_MIN VOLUME_MAX PITCH_MIN PITCH_MAX");
    if (!source->isPlaying()) r.fail("\"" + a[0] + "\" is silent");
    // Both ends of each range count as inside.
    const bool ok = source->volume >= r.number(a[1]) && source->volume <= r.number(a[2]) &&
                    source->pitch >= r.number(a[3]) && source->pitch <= r.number(a[4]);
    if (!ok) r.fail("\"" + a[0] + "\" plays at " + mix + ", outside the ranges expected");
}

} // namespace

void registerAudioScenarioCommands() {
    // The two numbers after the help text bound the argument count, so each handler can read its
    // required arguments unchecked.
    ScenarioRunner::addExpectation("sound", {"NAME playing|silent — a named sound of the AudioManager", 2, 2, expectSound});
    ScenarioRunner::addExpectation("music", {"CLIP|stopped — the clip the SoundsManager's music source plays", 1, 1,
                                             expectMusic});
    ScenarioRunner::addExpectation("source", {"OBJECT enabled|disabled|muted — every audio source on the object is in "
                                              "that state (disabled: switched off or inactive; muted: on, muted)",
                                              2, 2, expectSource});
    ScenarioRunner::addExpectation("source-mix", {"OBJECT off|VOLUME_MIN VOLUME_MAX PITCH_MIN PITCH_MAX — the object's "
                                                  "audio source is silent, or plays within those ranges",
                                                  2, 5, expectSourceMix});
}
