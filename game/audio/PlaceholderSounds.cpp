#include "game/audio/PlaceholderSounds.hpp"

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <utility>

#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/OggFile.hpp"
#include "engine/audio/SynthRecipes.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Content.hpp"
#include "game/audio/VoiceLines.hpp"
#include "game/audio/VoiceRecordings.hpp"

using namespace engine::synth;

namespace {

// Placeholders need no more than this; it halves their memory.
constexpr int kRate = 22050;

// For struck sounds: a 3 ms attack, then straight into the decay.
Envelope hit(float decay) { return Envelope::percussive(0.003f, decay); }
// For sustained sounds: full level between attack and release. With both at zero, as in drone and
// dread, the layer has no ramps of its own and the buffer's final fade shapes the ends.
Envelope held(float attack, float release) { return {attack, 0.0f, 1.0f, release}; }

Buffer creak(float seconds, float from, float to, uint64_t seed) {
    Buffer b(seconds, kRate);
    // The tone stops at nine tenths of the length, 0.81 s of a 0.9 s creak, so the noise alone
    // carries the tail.
    b.add(Tone{.waveform = Waveform::Saw, .frequency = from, .endFrequency = to, .duration = seconds * 0.9f,
               .gain = 0.35f, .envelope = held(0.05f, 0.15f)});
    b.add(Noise{.duration = seconds, .gain = 0.3f, .envelope = held(0.02f, 0.2f), .lowPass = 1800.0f, .seed = seed});
    // Normalising follows the filter because filtering changes the level that the sum of the
    // layers reached.
    b.lowPass(2500.0f).normalize(0.7f);
    return b;
}

Buffer slide(float seconds, uint64_t seed) {
    Buffer b(seconds, kRate);
    b.add(Noise{.duration = seconds, .gain = 0.8f, .envelope = held(0.05f, 0.1f), .lowPass = 700.0f, .seed = seed});
    // The bump at the end of the travel, at 0.425 s of a 0.5 s slide. Its own seed keeps its noise
    // from repeating the slide's.
    b.add(Noise{.start = seconds * 0.85f, .duration = 0.08f, .gain = 0.9f, .envelope = hit(0.07f), .lowPass = 300.0f,
                .seed = seed + 1});
    b.normalize(0.7f);
    return b;
}

// What lies in a drawer knocking about as it slides: a few small wooden knocks, each softer.
Buffer rattle(uint64_t seed) {
    Buffer b(0.5f, kRate);
    // The knocks start at 0.04, 0.14, 0.24 and 0.34 s with gains 0.8, 0.65, 0.5 and 0.35, and
    // their tones step down from 720 to 540 Hz. The last ends at 0.4 s, inside the half-second
    // buffer; more knocks would need a longer buffer and a smaller gain step.
    for (int k = 0; k < 4; ++k) {
        const float at = 0.04f + 0.1f * static_cast<float>(k);
        const float gain = 0.8f - 0.15f * static_cast<float>(k);
        b.add(Noise{.start = at, .duration = 0.06f, .gain = gain, .envelope = hit(0.05f), .lowPass = 2400.0f,
                    .highPass = 350.0f, .seed = seed + static_cast<uint64_t>(k)});
        b.add(Tone{.waveform = Waveform::Triangle, .frequency = 720.0f - 60.0f * static_cast<float>(k), .start = at,
                   .duration = 0.05f, .gain = gain * 0.4f, .envelope = hit(0.04f)});
    }
    b.normalize(0.6f);
    return b;
}

// Murmured syllables standing in for a voice line until it is recorded.
Buffer voice(float seconds, uint64_t seed) {
    Buffer b(seconds, kRate);
    const float pitches[] = {190.0f, 220.0f, 175.0f, 240.0f, 205.0f};
    int i = 0;
    // A 0.2 s syllable every 0.26 s leaves a short gap between them, and the condition admits only
    // syllables that end inside the buffer. At 1.6 s that makes six, the last from 1.35 to 1.55 s.
    for (float t = 0.05f; t + 0.2f < seconds; t += 0.26f, ++i) {
        // The seed only chooses where the pitch cycle starts: seed 3 begins 240, 205, 190. Lines
        // whose seeds differ by five share a melody and differ in length alone.
        float p = pitches[(static_cast<uint64_t>(i) + seed) % 5];
        b.add(Tone{.waveform = Waveform::Triangle, .frequency = p, .endFrequency = p * 0.9f, .start = t,
                   .duration = 0.2f, .gain = 0.5f, .envelope = {0.02f, 0.05f, 0.6f, 0.06f}});
    }
    b.lowPass(1400.0f).normalize(0.6f);
    return b;
}

Buffer scare(float screechFrom, float screechTo, uint64_t seed) {
    Buffer b(1.0f, kRate);
    // The noise burst dies within 0.6 s and the screech slides on beneath it to 0.9 s, which gives
    // the shock first and the pitch after it.
    b.add(Noise{.duration = 0.6f, .gain = 1.0f, .envelope = hit(0.55f), .highPass = 300.0f, .seed = seed});
    b.add(Tone{.waveform = Waveform::Square, .frequency = screechFrom, .endFrequency = screechTo, .duration = 0.9f,
               .gain = 0.5f, .envelope = {0.005f, 0.3f, 0.5f, 0.3f}});
    b.normalize(0.95f);
    return b;
}

Buffer walking() {
    Buffer b(0.9f); // at the recipe's own rate, which mixing needs
    // The second step falls at 0.45 s, half the buffer, so the pace stays even when the clip is
    // repeated.
    b.mix(footstep(3), 0.0f).mix(footstep(4), 0.45f);
    return b;
}

// The pursuer's warnings must carry on a phone's small speaker, which gives little below about 300 Hz:
// their energy sits between 300 Hz and 4 kHz, with the low body only as an undertone.

// The Vitrak arrives: a falling boom with a grinding edge under a dissonant cluster that swells.
Buffer spawnSting() {
    Buffer b(2.2f, kRate);
    b.add(Tone{.waveform = Waveform::Saw, .frequency = 220.0f, .endFrequency = 70.0f, .duration = 1.6f, .gain = 0.5f,
               .envelope = Envelope::percussive(0.005f, 1.5f)});
    b.add(Noise{.duration = 0.9f, .gain = 0.7f, .envelope = hit(0.85f), .lowPass = 3000.0f, .highPass = 400.0f,
                .seed = 21});
    // The first three pitches lie a semitone apart, which makes the dissonance, and the fourth
    // sits a fourth above them. Each sinks by about another semitone over its length, 740 Hz to
    // about 696 Hz, and the 0.6 s attack makes the swell.
    const float cluster[] = {740.0f, 784.0f, 831.0f, 1109.0f};
    for (float pitch : cluster)
        b.add(Tone{.waveform = Waveform::Triangle, .frequency = pitch, .endFrequency = pitch * 0.94f, .start = 0.05f,
                   .duration = 2.1f, .gain = 0.22f, .envelope = {0.6f, 0.4f, 0.8f, 0.5f}});
    // Takes the weight out of the boom once its glide from 220 down to 70 Hz passes below 150 Hz.
    b.highPass(150.0f).normalize(0.95f);
    return b;
}

// Ragged breathing close to the ear: a rasping inhale, a growling exhale. Loops.
Buffer breathing() {
    Buffer b(2.4f, kRate);
    // The inhale ends at 0.9 s and the exhale runs from 1.05 to 2.2 s. The 0.2 s left empty at the
    // end is the pause before the loop's next inhale.
    b.add(Noise{.duration = 0.9f, .gain = 0.8f, .envelope = held(0.35f, 0.3f), .lowPass = 3500.0f, .highPass = 700.0f,
                .seed = 31});
    b.add(Noise{.start = 1.05f, .duration = 1.15f, .gain = 0.75f, .envelope = held(0.1f, 0.6f), .lowPass = 2200.0f,
                .highPass = 350.0f, .seed = 32});
    b.add(Tone{.waveform = Waveform::Saw, .frequency = 96.0f, .endFrequency = 80.0f, .start = 1.05f, .duration = 1.1f,
               .gain = 0.22f, .envelope = held(0.1f, 0.6f)});
    // The growl's 96 Hz fundamental lies below this cut, so it is heard mainly through the saw's
    // overtones. The short fades bring both ends to silence, so the loop joins without a click.
    b.highPass(250.0f).normalize(0.8f).fade(0.01f, 0.02f);
    return b;
}

// A fast, heavy heartbeat (about 110 a minute): each thump has a click and a body that a phone can play.
Buffer pounding() {
    // The buffer's length is the tempo: one beat of 60/110 s, about 0.545 s, holds both thumps,
    // and looping it gives 110 beats a minute. Changing the length changes the heart rate.
    Buffer b(60.0f / 110.0f, kRate);
    auto thump = [&b](float at, float gain) {
        b.add(Tone{.waveform = Waveform::Saw, .frequency = 300.0f, .endFrequency = 170.0f, .start = at,
                   .duration = 0.15f, .gain = gain * 0.45f, .envelope = Envelope::percussive(0.003f, 0.14f)});
        b.add(Tone{.waveform = Waveform::Triangle, .frequency = 560.0f, .endFrequency = 340.0f, .start = at,
                   .duration = 0.1f, .gain = gain * 0.6f, .envelope = Envelope::percussive(0.002f, 0.09f)});
        b.add(Noise{.start = at, .duration = 0.05f, .gain = gain * 0.6f, .envelope = Envelope::percussive(0.001f, 0.045f),
                    .lowPass = 2500.0f, .highPass = 500.0f, .seed = 33});
    };
    thump(0.0f, 1.0f);
    // The second, softer half of the beat is over by 0.37 s, which leaves about 0.17 s of rest
    // before the loop comes round.
    thump(0.22f, 0.75f);
    b.highPass(250.0f).lowPass(2500.0f).normalize(0.95f);
    return b;
}

// The Vitrak's scream in the fail cinematic: detuned saws tearing upwards, then a long shriek that sags.
Buffer scream() {
    Buffer b(1.9f, kRate);
    // Three copies a few per cent apart beat against each other, which makes the roughness: at
    // 1500 Hz the second copy runs at 1531.5 Hz.
    const float detune[] = {1.0f, 1.021f, 0.982f};
    for (float d : detune) {
        b.add(Tone{.waveform = Waveform::Saw, .frequency = 520.0f * d, .endFrequency = 1500.0f * d, .duration = 0.32f,
                   .gain = 0.3f, .envelope = {0.01f, 0.0f, 1.0f, 0.02f}});
        // Starts 0.02 s before the rising saw ends and at the pitch that one reaches. The 0.02 s
        // release of the first and attack of the second cross over, so the scream turns without a
        // gap; move one and the other has to follow.
        b.add(Tone{.waveform = Waveform::Saw, .frequency = 1500.0f * d, .endFrequency = 950.0f * d, .start = 0.3f,
                   .duration = 1.55f, .gain = 0.3f, .envelope = {0.02f, 0.3f, 0.8f, 0.6f}});
    }
    b.add(Noise{.duration = 1.7f, .gain = 0.5f, .envelope = {0.01f, 0.4f, 0.5f, 0.6f}, .lowPass = 6000.0f,
                .highPass = 1200.0f, .seed = 34});
    b.lowPass(7000.0f).normalize(0.95f);
    return b;
}

Buffer whoosh() {
    Buffer b(1.2f, kRate);
    b.add(Noise{.duration = 1.2f, .gain = 0.8f, .envelope = held(0.5f, 0.6f), .lowPass = 2500.0f, .highPass = 300.0f,
                .seed = 41});
    // The tone climbs from 180 to 900 Hz under the noise, and the climb is what suggests movement.
    b.add(Tone{.frequency = 180.0f, .endFrequency = 900.0f, .duration = 1.1f, .gain = 0.25f, .envelope = held(0.4f, 0.5f)});
    b.normalize(0.7f);
    return b;
}

Buffer grind() {
    Buffer b(0.4f, kRate);
    b.add(Noise{.duration = 0.4f, .gain = 0.7f, .envelope = held(0.03f, 0.05f), .lowPass = 500.0f, .seed = 51});
    // With no end frequency given the tone is meant as a steady rumble, not a glide.
    b.add(Tone{.waveform = Waveform::Saw, .frequency = 70.0f, .duration = 0.4f, .gain = 0.2f, .envelope = held(0.03f, 0.05f)});
    b.normalize(0.6f);
    return b;
}

// The Vitrak coming (mono loops, placed by the game): two heavy steps, a rasping breath, nails on plaster.
Buffer approachSteps() {
    Buffer b(2.4f, kRate);
    // The steps are 1.2 s apart, half of the 2.4 s buffer, so the walk stays even across the loop
    // point. The seed comes from the time and differs for each step: 41 for the first and 53 for
    // the second.
    for (float at : {0.05f, 1.25f})
        b.add(Noise{.start = at, .duration = 0.2f, .gain = 0.9f, .envelope = hit(0.16f), .lowPass = 180.0f,
                    .seed = 41 + static_cast<uint64_t>(at * 10.0f)});
    b.normalize(0.7f);
    return b;
}

Buffer approachBreath() {
    Buffer b(3.0f, kRate);
    b.add(Noise{.duration = 1.3f, .gain = 0.8f, .envelope = held(0.5f, 0.5f), .lowPass = 1400.0f, .highPass = 300.0f,
                .seed = 43});
    // The breath out begins 0.2 s after the breath in ends and stops at 2.8 s, so the loop rests
    // briefly before it starts over. The growl below sits under this half only.
    b.add(Noise{.start = 1.5f, .duration = 1.3f, .gain = 0.7f, .envelope = held(0.2f, 0.8f), .lowPass = 1100.0f,
                .highPass = 250.0f, .seed = 44});
    b.add(Tone{.waveform = Waveform::Saw, .frequency = 72.0f, .endFrequency = 64.0f, .start = 1.5f, .duration = 1.2f,
               .gain = 0.18f, .envelope = held(0.2f, 0.8f)});
    b.normalize(0.7f).fade(0.05f, 0.05f);
    return b;
}

Buffer approachScrape() {
    Buffer b(3.0f, kRate);
    // Sound fills 0.4 to 2.2 s of the 3 s buffer. Both ends are silent, so the loop needs no fade,
    // and 1.2 s of quiet separates one scrape from the next.
    b.add(Noise{.start = 0.4f, .duration = 1.8f, .gain = 0.8f, .envelope = held(0.3f, 0.6f), .lowPass = 2600.0f,
                .highPass = 1100.0f, .seed = 45});
    b.add(Tone{.waveform = Waveform::Saw, .frequency = 62.0f, .endFrequency = 44.0f, .start = 0.4f, .duration = 1.8f,
               .gain = 0.15f, .envelope = held(0.3f, 0.6f)});
    b.normalize(0.6f);
    return b;
}

Buffer ding(std::vector<float> pitches, float step) {
    // Room for each note's start plus the 0.4 s that a note rings. Two notes at a step of 0.08 s
    // get 0.56 s, of which the last note uses 0.48 s. Since the steps in use are shorter than 0.4
    // s, neighbouring notes overlap.
    Buffer b(step * static_cast<float>(pitches.size()) + 0.4f, kRate);
    for (std::size_t i = 0; i < pitches.size(); ++i)
        b.add(Tone{.frequency = pitches[i], .start = step * static_cast<float>(i), .duration = 0.4f, .gain = 0.5f,
                   .envelope = hit(0.38f)});
    b.normalize(0.7f);
    return b;
}

Buffer thud(float pitch, float seconds, uint64_t seed) {
    Buffer b(seconds, kRate);
    // Both decays scale with the length, so one recipe serves a 0.9 s boom at 45 Hz and a 0.15 s
    // knock at 600 Hz. The tone drops to six tenths of its pitch, 45 to 27 Hz.
    b.add(Noise{.duration = seconds, .gain = 0.9f, .envelope = hit(seconds * 0.9f), .lowPass = 500.0f, .seed = seed});
    b.add(Tone{.frequency = pitch, .endFrequency = pitch * 0.6f, .duration = seconds, .gain = 0.5f,
               .envelope = hit(seconds * 0.8f)});
    b.normalize(0.8f);
    return b;
}

Buffer drone(float seconds) {
    Buffer b(seconds, kRate);
    b.add(Tone{.frequency = 55.0f, .duration = seconds, .gain = 0.5f, .envelope = held(0.0f, 0.0f)});
    // 82.5 Hz is one and a half times 55 Hz, a pure fifth, so the two tones blend into one hum.
    b.add(Tone{.waveform = Waveform::Triangle, .frequency = 82.5f, .duration = seconds, .gain = 0.25f,
               .envelope = held(0.0f, 0.0f)});
    b.add(Noise{.duration = seconds, .gain = 0.15f, .envelope = held(0.0f, 0.0f), .lowPass = 300.0f, .seed = 61});
    b.gusts(0.3f, 0.5f, 62).normalize(0.5f).fade(0.5f, 0.5f);
    return b;
}

// The run's music: a slow low fifth that swells and ebbs, leaving the house's own sounds room.
Buffer dread(float seconds) {
    Buffer b(seconds, kRate);
    b.add(Tone{.frequency = 49.0f, .duration = seconds, .gain = 0.45f, .envelope = held(0.0f, 0.0f)});
    b.add(Tone{.frequency = 73.4f, .duration = seconds, .gain = 0.2f, .envelope = held(0.0f, 0.0f)});
    // A faint high note enters at 40% of the length and lasts half of it, 4.8 to 10.8 s of a 12 s
    // track, sinking by about a semitone.
    b.add(Tone{.waveform = Waveform::Triangle, .frequency = 392.0f, .endFrequency = 370.0f, .start = seconds * 0.4f,
               .duration = seconds * 0.5f, .gain = 0.06f, .envelope = held(1.5f, 2.0f)});
    b.gusts(0.15f, 0.4f, 63).normalize(0.5f).fade(0.5f, 0.5f);
    return b;
}

using Recipe = std::pair<const char*, std::function<Buffer()>>;

// The named sounds of the AudioManager's table, in table order.
const std::vector<Recipe>& soundRecipes() {
    // Positions count: JumpScareSound1 to 3 stand at 3 to 5, the range
    // AudioManager::JumpscareSound draws from. An entry inserted ahead of them would put this list
    // out of step with that table. Names are bare here and gain the "generated/" prefix on
    // registration.
    static const std::vector<Recipe> recipes = {
        {"ButtonClick", [] { return click(); }},
        {"ButtonTapSound", [] { return click(); }},
        {"WalkingSound", walking},
        {"JumpScareSound1", [] { return scare(1200.0f, 300.0f, 71); }},
        {"JumpScareSound2", [] { return scare(900.0f, 200.0f, 72); }},
        {"JumpScareSound3", [] { return scare(1500.0f, 500.0f, 73); }},
        {"JumpScareSound4", [] { return thud(45.0f, 0.9f, 74); }},
        {"Drawer Open Close", [] { return slide(0.5f, 81); }},
        {"DoorSound", [] { return creak(0.9f, 320.0f, 170.0f, 82); }},
        {"CabinateSound", [] { return creak(0.5f, 420.0f, 260.0f, 83); }},
        {"EnemySpawn", spawnSting},
        {"Breathing", breathing},
        {"Heartbeat", pounding},
        {"SceneChange", whoosh},
        {"NeedleTap", [] { return click().gain(0.7f); }},
        {"ClockSound", [] { return clockTick(); }},
        {"RotatePuz", grind},
        {"Detective mirror direction", [] { return voice(2.2f, 1); }},
        {"MirrorDialogue", [] { return voice(1.8f, 2); }},
        {"Everything is flipped here", [] { return voice(1.6f, 3); }},
        {"Detective mirror world", [] { return voice(2.0f, 4); }},
        {"VitrakScream", scream},
        {"Intro 1", [] { return voice(3.0f, 5); }},
        {"Intro 2", [] { return voice(3.5f, 6); }},
        {"Intro 3", [] { return voice(4.0f, 7); }},
        {"Intro 4", [] { return voice(3.0f, 8); }},
        {"Intro 5", [] { return voice(2.8f, 9); }},
        {"It's locked from outside.", [] { return voice(1.8f, 10); }},
        {"Detective get out", [] { return voice(2.0f, 11); }},
    };
    return recipes;
}

// The music tracks and the interface cues of the SoundsManager.
const std::vector<Recipe>& otherRecipes() {
    // Unlike soundRecipes these are complete clip names, prefix included, and are registered as
    // they stand. Those under generated/ambience/ are the ones recordedFileOf can match to a
    // recording.
    static const std::vector<Recipe> recipes = {
        {"generated/music/menu", [] { return drone(8.0f); }},
        {"generated/music/gameplay", [] { return dread(12.0f); }},
        {"generated/ui/BUTTON_CLICK", [] { return click(); }},
        {"generated/ui/PIN_PULLED", [] { return thud(300.0f, 0.2f, 91); }},
        {"generated/ui/ITEM_DROPPED", [] { return thud(120.0f, 0.3f, 92); }},
        {"generated/ui/PRANK_SUCCESS", [] { return ding({660.0f, 880.0f}, 0.12f); }},
        {"generated/ui/BLAST", [] { return thud(40.0f, 0.8f, 93); }},
        {"generated/ui/LEVEL_COMPLETE", [] { return ding({523.0f, 659.0f, 784.0f, 1047.0f}, 0.15f); }},
        {"generated/ui/LEVEL_FAILED", [] { return ding({392.0f, 330.0f, 262.0f}, 0.25f); }},
        {"generated/ui/PIN_LOCKED", [] { return thud(600.0f, 0.15f, 94); }},
        {"generated/ui/COINS", [] { return ding({1320.0f, 1760.0f}, 0.08f); }},
        {"generated/world/drawer_rattle", [] { return rattle(95); }},
        {"generated/ambience/wind", [] { return wind(8.0f, 7); }},
        {"generated/ambience/mirror_drone", [] { return drone(8.0f); }},
        {"generated/ambience/clock_tick", [] { return clockTick(); }},
        {"generated/ambience/house_creaks", [] { return creak(0.9f, 210.0f, 140.0f, 84); }},
        {"generated/ambience/vitrak_steps", approachSteps},
        {"generated/ambience/vitrak_breath", approachBreath},
        {"generated/ambience/vitrak_scrape", approachScrape},
    };
    return recipes;
}

// Each clip is synthesised the first time something plays or measures it, not at start: a run that never
// hears a sound never pays for it. Clips are immutable, so one made earlier in the process serves again
// once the clip cache has been emptied (every test starts that way) instead of being synthesised anew.
// Recorded clips take the place of their placeholders here too.
std::map<std::string, engine::AudioClipPtr>& made() {
    static std::map<std::string, engine::AudioClipPtr> clips;
    return clips;
}

void addIfMissing(const std::string& clipName, const std::function<Buffer()>& recipe) {
    // A clip already cached under the name wins, so registering again never puts a placeholder
    // over a recording.
    if (engine::AudioClipCache::find(clipName)) return;
    // The reference points into the map, so a clip made on the next line is kept there as well as
    // cached.
    engine::AudioClipPtr& clip = made()[clipName];
    if (!clip) clip = Buffer::deferredClip(clipName, recipe);
    engine::AudioClipCache::add(clip);
}

// The recorded ambience standing for a clip name, relative to the recorded folder; empty when none does.
std::string recordedFileOf(const std::string& clipName) {
    const std::string prefix = "generated/";
    // Drops the prefix by length without checking it, so each name passed in has to begin with
    // "generated/", as both tables' clip names do. "generated/ambience/wind" gives
    // "ambience/wind.ogg", and "generated/ui/COINS" gives an empty string.
    const std::string rest = clipName.substr(prefix.size());
    if (rest.rfind("ambience/", 0) == 0) return rest + ".ogg";
    return {};
}

bool useRecording(const std::string& folder, const std::string& clipName) {
    const std::string relative = recordedFileOf(clipName);
    if (relative.empty()) return false;
    const std::string path = folder + "/" + relative;
    auto bytes = std::make_shared<std::string>();
    // A missing file is an ordinary case: the placeholder stays in the cache and nothing is
    // logged.
    if (!engine::Content::readFile(path, *bytes)) return false;
    engine::AudioClipPtr clip = recordedClip(clipName, std::move(bytes), path, engine::AudioClipCache::find(clipName));
    if (!clip) return false;
    // Replaces the placeholder in made() too; otherwise the next refill of an emptied cache would
    // bring the synthesised sound back.
    made()[clipName] = clip;
    engine::AudioClipCache::add(std::move(clip));
    return true;
}

} // namespace

engine::AudioClipPtr recordedClip(const std::string& clipName, std::shared_ptr<const std::string> bytes,
                                  const std::string& where, engine::AudioClipPtr standIn) {
    // A span owns nothing, so the lambda holds a share of the bytes. The clip's loader copies the
    // lambda, which keeps the file's contents alive until a decode that may come much later.
    auto span = [bytes] { return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()); };
    try {
        // Headers are checked up front so that a file that is no usable Ogg is turned down now,
        // and the null result leaves the caller's cached clip in place.
        engine::checkOggHeaders(span(), clipName);
    } catch (const engine::OggError& e) {
        engine::Log::warningf("recorded sound ", where, ": ", e.what(), "; the synthesised stand-in plays instead");
        return nullptr;
    }
    // Decoded the first time it is played or measured, not at start (the whole set takes tens of
    // milliseconds); a stream that breaks past its headers plays the stand-in then.
    return std::make_shared<const engine::AudioClip>(clipName, [span, clipName, where, standIn] {
        try {
            engine::AudioClipPtr decoded = engine::readOgg(span(), clipName);
            return engine::AudioClip::Samples{decoded->samples(), decoded->channels(), decoded->frequency()};
        } catch (const engine::OggError& e) {
            engine::Log::warningf("recorded sound ", where, ": ", e.what(), "; the synthesised stand-in plays instead");
            if (standIn) return engine::AudioClip::Samples{standIn->samples(), standIn->channels(), standIn->frequency()};
            return engine::AudioClip::Samples{{0.0f}, 1, 44100};
        }
    });
}

std::string placeholderClipName(const std::string& soundName) { return "generated/" + soundName; }

const std::vector<std::string>& namedSounds() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& r : soundRecipes()) out.emplace_back(r.first);
        return out;
    }();
    return names;
}

int useRecordedSounds(const std::string& folder) {
    // Has to come first: useRecording takes the cached clip as the fallback for a broken stream,
    // and names without a recording still need a clip.
    registerPlaceholderSounds();
    int used = 0;
    std::vector<std::string> names;
    for (const auto& r : soundRecipes()) names.push_back(placeholderClipName(r.first));
    for (const auto& r : otherRecipes()) names.emplace_back(r.first);
    for (const std::string& name : names)
        if (useRecording(folder, name)) ++used;
    // The total adds what VoiceRecordings reports for the same folder, since spoken lines do not
    // pass through useRecording's file lookup.
    return used + VoiceRecordings::useFolder(folder);
}

void registerPlaceholderSounds() {
    // Only the first table's names need the prefix added. Running this again touches just the
    // names the cache has lost.
    for (const auto& [name, recipe] : soundRecipes()) addIfMissing(placeholderClipName(name), recipe);
    for (const auto& [name, recipe] : otherRecipes()) addIfMissing(name, recipe);
}
