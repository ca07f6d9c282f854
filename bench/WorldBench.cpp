// Frame costs of the object model: update dispatch and the scheduler's pending work.
#include <benchmark/benchmark.h>

#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float angle = 0.0f;
    void update() override { angle += Time::deltaTime(); }
};

class Idle : public Component {
public:
    static void reflect(TypeBuilder<Idle>& t) { t.method("Ping", &Idle::Ping); }
    int pings = 0;
    void Ping() { ++pings; }
    Routine waitLong() { co_await wait(1e6f); }
};

// One frame of a World holding N active components that each override update.
void BM_UpdateDispatch(benchmark::State& state) {
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) world.createGameObject("spinner")->addComponent<Spinner>();
    world.step(1.0f / 60); // starts
    for (auto _ : state) world.step(1.0f / 60);
    state.counters["ns_per_component"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame with N pending items: half delayed invocations, half routines waiting seconds, none due.
void BM_SchedulerPending(benchmark::State& state) {
    TypeRegistry::add<Idle>("BenchIdle");
    World world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n / 100; ++i) {
        GameObject* go = world.createGameObject("idle");
        Idle* idle = go->addComponent<Idle>();
        for (int k = 0; k < 50; ++k) {
            idle->invoke("Ping", 1e6f);
            idle->startCoroutine(idle->waitLong());
        }
    }
    world.step(1.0f / 60);
    for (auto _ : state) world.step(1.0f / 60);
    state.counters["ns_per_item"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SchedulerPending)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
