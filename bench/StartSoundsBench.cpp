// What the recorded voices and ambience cost at start: every clip read and decoded from Ogg Vorbis, as
// the desktop and web front ends do once before the first scene (useRecordedSounds).
#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK(DecodeRecordedSounds)->Unit(benchmark::kMillisecond);
