// What the recorded voices and ambience cost at start: every clip read and its headers checked, as the
// desktop front end does once before the first scene (useRecordedSounds; each is decoded when first
// played). The web page takes its voices in from a pack after the first frame instead.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioClipCache.hpp"
#include "engine/core/Statics.hpp"
#include "game/audio/PlaceholderSounds.hpp"

namespace {

void DecodeRecordedSounds(benchmark::State& state) {
    engine::Statics::resetAll();
    int used = 0;
    for (auto _ : state) used = useRecordedSounds(VITRAK_RECORDED_AUDIO_DIR);
    state.counters["clips"] = used;
    if (used == 0) state.SkipWithError("no recorded clips in " VITRAK_RECORDED_AUDIO_DIR);
    engine::Statics::resetAll();
}

// What the synthesised ambience loops (the stand-ins for the recorded ones) cost the first time they play.
void SynthesiseAmbienceStandIns(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::Statics::resetAll();
        registerPlaceholderSounds();
        state.ResumeTiming();
        for (const char* name : {"generated/ambience/wind", "generated/ambience/mirror_drone",
                                 "generated/ambience/clock_tick", "generated/ambience/house_creaks"})
            benchmark::DoNotOptimize(engine::AudioClipCache::find(name)->samples().size());
    }
    engine::Statics::resetAll();
}

} // namespace

BENCHMARK(DecodeRecordedSounds)->Unit(benchmark::kMillisecond);
BENCHMARK(SynthesiseAmbienceStandIns)->Unit(benchmark::kMillisecond)->Iterations(1);
