// Frame cost of running tweens: every one of them steps, eases and writes its object each frame.
#include <benchmark/benchmark.h>

#include "engine/scene/World.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenSystem.hpp"

using namespace engine;

namespace {

void perTweenCounter(benchmark::State& state, int tweens) {
    state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * tweens,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// N objects each moving back and forth for ever, one frame of the whole World per iteration.
void BM_MoveTweensFrame(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.createGameObject("mover");
        Tween::moveLocal(*go, {static_cast<float>(i), 1, 0}, 2.0f).setLoopPingPong();
    }
    world.step(1.0f / 60);
    for (auto _ : state) world.step(1.0f / 60);
    perTweenCounter(state, n);
}
BENCHMARK(BM_MoveTweensFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The kinds the game mixes: moves, turns, scales and value tweens reporting to a callback.
void BM_MixedTweensFrame(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    float sink = 0.0f;
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.createGameObject("tweened");
        switch (i % 4) {
        case 0: Tween::moveLocal(*go, {1, 2, 3}, 3.0f).setLoopRestart(); break;
        case 1: Tween::rotateLocal(*go, {0, 90, 0}, 3.0f).setEase(Ease::InOutSine).setLoopPingPong(); break;
        case 2: Tween::scale(*go, {2, 2, 2}, 3.0f).setEase(Ease::OutBack).setLoopPingPong(); break;
        default:
            Tween::value(*go, Vector3::zero(), Vector3::one(), 3.0f).setLoopRestart().setOnUpdate([&sink](Vector3 v) {
                sink += v.x;
            });
        }
    }
    world.step(1.0f / 60);
    for (auto _ : state) world.step(1.0f / 60);
    benchmark::DoNotOptimize(sink);
    perTweenCounter(state, n);
}
BENCHMARK(BM_MixedTweensFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same World with no tweens, to tell the frame's own cost from the tweens'.
void BM_EmptyFrameWithObjects(benchmark::State& state) {
    World world;
    for (int i = 0; i < state.range(0); ++i) world.createGameObject("idle");
    world.system<TweenSystem>();
    world.step(1.0f / 60);
    for (auto _ : state) world.step(1.0f / 60);
}
BENCHMARK(BM_EmptyFrameWithObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
