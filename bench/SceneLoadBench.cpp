// Loading a large scene: a generated file of 5,000 nested objects, each with a few components holding
// values and references, parsed and built into a World; and instantiating the whole of it again.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/loader/SceneReader.hpp"
#include "engine/loader/SceneWriter.hpp"
#include "engine/scene/World.hpp"

namespace {

using namespace engine;
using json = nlohmann::json;

// Builds one scene text in memory and times four operations on it: parsing the JSON, loading it
// into a World, copying the loaded trees, and writing the scene out. The two component types give
// the generated objects values and references to carry, and must be registered before a load
// because the text names them by string. loadInto is the shared path from text to objects: the
// load benchmark times it, while the copy and write benchmarks use it as set-up before their
// loops.
class BenchMover : public Component {
public:
    float speed = 1.0f;
    Vector3 axis = Vector3::up();
    bool loop = false;
    Ref<Transform> target;
    // The names given here must match the keys that generatedObject writes under "fields".
    static void reflect(TypeBuilder<BenchMover>& t) {
        t.base<Component>();
        t.field("speed", &BenchMover::speed);
        t.field("axis", &BenchMover::axis);
        t.field("loop", &BenchMover::loop);
        t.field("target", &BenchMover::target);
    }
};

// Complements BenchMover with the other shapes of field: a string, a reference to an object and a
// list of references to components.
class BenchLink : public Component {
public:
    int weight = 0;
    std::string label;
    Ref<GameObject> other;
    std::vector<Ref<BenchMover>> movers;
    static void reflect(TypeBuilder<BenchLink>& t) {
        t.base<Component>();
        t.field("weight", &BenchLink::weight);
        t.field("label", &BenchLink::label);
        t.field("other", &BenchLink::other);
        t.field("movers", &BenchLink::movers);
    }
};

// Three benchmarks call this in one process and may each run more than once, so call_once keeps
// the registration to a single pass. BM_SceneParse goes without it, since it stops at JSON and
// builds no components.
void registerBenchTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry::registerEngineTypes();
        TypeRegistry::add<BenchMover>("BenchMover");
        TypeRegistry::add<BenchLink>("BenchLink");
    });
}

constexpr int objectCount = 5000;
constexpr int rootCount = 50;   // each root holds a tree of 100 objects
constexpr int branching = 3;

// Object n's id is 3n+1, its mover 3n+2, its link 3n+3; references reach earlier and later objects.
json generatedObject(int n, int& next, int treeEnd) {
    // The number is taken before any child is generated, and next is shared by reference through
    // the recursion, so no two objects get the same ids.
    int self = next++;
    json o = {{"id", 3 * self + 1},
              {"name", "Object" + std::to_string(self)},
              {"transform", {{"position", {self % 7, self % 5, self % 3}}, {"rotation", {0, (self * 13) % 360, 0}},
                             {"scale", {1, 1, 1}}}}};
    // 7919 shares no factor with 5000, so each object gets a different partner, usually in another
    // tree. Object 1 gets 2919: its target is id 8758 and its movers are ids 5 (its own) and 8759.
    // The target is a Transform but the reference holds the object's id, as the transform has none
    // in this text.
    int partner = (self * 7919) % objectCount;
    o["components"] = json::array(
        {{{"type", "BenchMover"},
          {"id", 3 * self + 2},
          {"fields", {{"speed", 0.5 + self % 10}, {"axis", {0, 1, 0}}, {"loop", self % 2 == 0}, {"target", {{"ref", 3 * partner + 1}}}}}},
         {{"type", "BenchLink"},
          {"id", 3 * self + 3},
          {"fields",
           {{"weight", self},
            {"label", "link" + std::to_string(self)},
            {"other", {{"ref", 3 * ((self + 1) % objectCount) + 1}}},
            {"movers", {{{"ref", 3 * self + 2}}, {{"ref", 3 * partner + 2}}}}}}}});
    json children = json::array();
    for (int c = 0; c < branching && next < treeEnd; ++c) children.push_back(generatedObject(n + 1, next, treeEnd));
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

// Trees filled breadth-first would be wide and shallow; this fills them depth-first, a few levels deep.
const std::string& sceneText() {
    // Generated on the first call and kept for the whole run, so each benchmark fetches it before
    // its loop and times none of the generation.
    static const std::string text = [] {
        json objects = json::array();
        // Carried on from tree to tree: root r starts at number 100 * r and the last object is
        // 4999, which gives the total that BM_SceneLoad checks.
        int next = 0;
        const int perTree = objectCount / rootCount;
        for (int r = 0; r < rootCount; ++r) {
            int treeEnd = next + perTree;
            json root = generatedObject(0, next, treeEnd);
            while (next < treeEnd) root["children"].push_back(generatedObject(1, next, treeEnd));
            objects.push_back(std::move(root));
        }
        return json{{"version", 1}, {"objects", std::move(objects)}}.dump();
    }();
    return text;
}

std::vector<GameObject*> loadInto(World& world, const std::string& text) {
    json document = parseContentJson(text, "bench.json");
    // The batch is opened before the reader creates anything and committed before the roots are
    // returned, so the whole scene is built inside one batch. The document is disposed of only
    // after that, and its disposal counts towards the time BM_SceneLoad reports.
    BatchBuild batch(world);
    auto roots = SceneReader(world, "bench.json").readScene(document);
    batch.commit();
    jsontext::dispose(document);
    return roots;
}

void BM_SceneParse(benchmark::State& state) {
    const std::string& text = sceneText();
    for (auto _ : state) {
        json document = parseContentJson(text, "bench.json");
        benchmark::DoNotOptimize(document);
        jsontext::dispose(document);
    }
    // Lets the result be read as a rate in bytes a second as well as a time per parse.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SceneParse)->Unit(benchmark::kMillisecond);

// Text to a woken scene: parse, build, resolve references, awake.
void BM_SceneLoad(benchmark::State& state) {
    registerBenchTypes();
    const std::string& text = sceneText();
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        auto roots = loadInto(*world, text);
        benchmark::DoNotOptimize(roots.data());
        // Checking the count and tearing down the old World stay off the clock, as does creating
        // the next one. The roots point into that World, so they are not used after the reset.
        state.PauseTiming();
        if (world->objectCount() != objectCount) state.SkipWithError("the scene did not load whole");
        world.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = objectCount;
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// A copy of every loaded tree with World::instantiate: written to the file form and read back.
void BM_SceneInstantiate(benchmark::State& state) {
    registerBenchTypes();
    World world;
    auto roots = loadInto(world, sceneText());
    for (auto _ : state) {
        std::vector<GameObject*> copies;
        for (GameObject* root : roots) copies.push_back(world.instantiate(*root));
        // The copies are destroyed untimed, so each pass starts again from the loaded originals
        // alone instead of a World that grows by 5,000 objects a time.
        state.PauseTiming();
        for (GameObject* copy : copies) world.destroyImmediate(copy);
        state.ResumeTiming();
    }
    state.counters["objects"] = objectCount;
}
BENCHMARK(BM_SceneInstantiate)->Unit(benchmark::kMillisecond);

void BM_SceneWrite(benchmark::State& state) {
    registerBenchTypes();
    World world;
    loadInto(world, sceneText());
    for (auto _ : state) benchmark::DoNotOptimize(writeScene(world, world.activeSceneHandle()));
}
BENCHMARK(BM_SceneWrite)->Unit(benchmark::kMillisecond);

} // namespace
