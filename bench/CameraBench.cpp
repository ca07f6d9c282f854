// Finding the main camera in a World of many objects. A played frame asks for it several times (the
// scanner's view rays, a throw, the pointers on world colliders), so it must not cost a walk of the World.
#include <benchmark/benchmark.h>

#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

class Prop : public Component {};

// N objects with a component each, an untagged close-up camera first and the main camera created last.
void BM_CameraMain(benchmark::State& state) {
    World world;
    world.createGameObject("Close-up")->addComponent<Camera>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        world.createGameObject("prop")->addComponent<Prop>();
    GameObject* main = world.createGameObject("Main Camera");
    main->setTag("MainCamera");
    main->addComponent<Camera>();
    world.step(1.0f / 60);
    for (auto _ : state)
        benchmark::DoNotOptimize(Camera::main());
    if (Camera::main() != main->getComponent<Camera>()) state.SkipWithError("the main camera was not found");
}
BENCHMARK(BM_CameraMain)->Arg(100)->Arg(2000)->Unit(benchmark::kNanosecond);

} // namespace
