// What the renderer costs on the CPU each frame, without a GPU: gathering, culling, sorting and batching a
// furnished house into draw lists (the null backend), with a camera and a render-texture camera that see
// a room or two, with and without a mirror in view, for houses of 1, 6 and 16 rooms.
#include <benchmark/benchmark.h>

#include "engine/render/CameraTarget.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PlanarMirror.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

// A house of `rooms` rooms in a row: walls, floor and furniture static, a few loose items, two lamps each.
void furnish(World& world, int rooms, bool mirror) {
    const SurfacePattern patterns[] = {SurfacePattern::Wood, SurfacePattern::Plaster, SurfacePattern::Wallpaper,
                                       SurfacePattern::Fabric};
    for (int room = 0; room < rooms; ++room) {
        float z = static_cast<float>(room) * 8.0f;
        for (int i = 0; i < 60; ++i) {
            GameObject* go = world.createGameObject("piece");
            go->transform().setPosition({static_cast<float>(i % 6) - 3.0f, static_cast<float>(i / 30), z + static_cast<float>(i % 10) * 0.7f});
            auto* r = go->addComponent<MeshRenderer>();
            r->material.pattern = patterns[i % 4];
            r->isStatic = true;
        }
        for (int i = 0; i < 8; ++i) {
            GameObject* go = world.createGameObject("item");
            go->transform().setPosition({static_cast<float>(i) * 0.5f - 2.0f, 0.8f, z + 2.0f});
            go->addComponent<MeshRenderer>()->setMesh("Sphere");
        }
        for (int i = 0; i < 2; ++i) {
            GameObject* go = world.createGameObject("lamp");
            go->transform().setPosition({static_cast<float>(i) * 2.0f - 1.0f, 2.4f, z + 4.0f});
            go->addComponent<Light>()->flicker = i == 0;
        }
    }
    if (mirror) {
        GameObject* go = world.createGameObject("Mirror");
        go->transform().setPosition({0, 1.5f, 6});
        go->addComponent<MeshRenderer>()->setMesh("Quad");
        go->addComponent<PlanarMirror>();
    }
    GameObject* cam = world.createGameObject("Main Camera");
    cam->setTag("MainCamera");
    // A house's cameras see a room or two (the real ones end at 15 to 40 m), however big the house.
    cam->addComponent<Camera>()->farClipPlane = 20;
    cam->transform().setPosition({0, 1.6f, -2});
    GameObject* monitor = world.createGameObject("Monitor Camera");
    monitor->addComponent<Camera>()->farClipPlane = 20;
    monitor->addComponent<CameraTarget>();
    monitor->transform().setPosition({0, 1.6f, 1});
}

void BM_RenderBuildFrame(benchmark::State& state) {
    World world;
    world.setScreenSize(1280, 720);
    furnish(world, static_cast<int>(state.range(0)), state.range(1) != 0);
    RenderSystem& render = world.system<RenderSystem>();
    render.buildFrame();
    for (auto _ : state) benchmark::DoNotOptimize(render.buildFrame().stats.drawCalls);
    state.counters["drawCalls"] = render.lastFrame().stats.drawCalls;
    state.counters["renderers"] = static_cast<double>(world.findObjectsOfType<MeshRenderer>().size());
}
// 16 rooms against 1: with every pass culling against the frame's spatial index, the build grows with the
// house (gathering, indexing) but each pass only with what it sees.
BENCHMARK(BM_RenderBuildFrame)->ArgsProduct({{1, 6, 16}, {0, 1}})->ArgNames({"rooms", "mirror"});

} // namespace
