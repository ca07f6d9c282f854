// Physics costs: ray casts in a furnished house, the 50 Hz step with the player and thrown items, and
// what re-reading every collider's transform costs.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Random.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

// A source of random floats whose sequence is set by its seed, so the layout and the rays are
// drawn from the same numbers each time a benchmark is entered.
class Dice {
public:
    explicit Dice(uint64_t seed) : gen_(seed) {}
    float range(float lo, float hi) {
        // Shifting a 32-bit draw right by 8 leaves 24 bits, which a float holds exactly, so
        // dividing by 2^24 gives a fraction from 0 up to just under 1. A draw of 0x80000000 gives
        // 0.5, the middle of the range.
        return lo + (hi - lo) * static_cast<float>(gen_.next() >> 8) / 16777216.0f;
    }

private:
    Random::Generator gen_;
};

constexpr int kRooms = 4;     // per side
constexpr float kRoom = 5.0f; // metres
constexpr float kHeight = 2.6f;

void addBox(World& world, Transform* parent, Vector3 local, Vector3 size, float yaw = 0.0f) {
    GameObject* go = world.createGameObject("box", parent);
    go->transform().setLocalPosition(local);
    go->transform().setLocalEulerAngles({0, yaw, 0});
    go->addComponent<BoxCollider>()->setSize(size);
}

// A 4 x 4 grid of rooms under room objects: floors, ceilings, walls with doorways, and furniture of boxes,
// capsules and spheres, about 500 colliders.
int buildHouse(World& world, Dice& dice) {
    int colliders = 0;
    for (int i = 0; i < kRooms; ++i) {
        for (int j = 0; j < kRooms; ++j) {
            GameObject* room = world.createGameObject("room");
            // The room's origin is the centre of its floor: room i = 1 sits at x = 5 and spans 2.5
            // to 7.5. The pieces below are placed relative to it.
            room->transform().setPosition({i * kRoom, 0, j * kRoom});
            Transform* r = &room->transform();
            // Half the 0.2 m thickness is taken off the floor's height and added to the ceiling's,
            // so the clear space runs from y = 0 to exactly kHeight.
            addBox(world, r, {0, -0.1f, 0}, {kRoom, 0.2f, kRoom});
            addBox(world, r, {0, kHeight + 0.1f, 0}, {kRoom, 0.2f, kRoom});
            // Two wall pieces on the west and south sides, leaving a doorway in each.
            addBox(world, r, {-kRoom / 2, kHeight / 2, -1.5f}, {0.1f, kHeight, 2.0f});
            // The first piece covers z from -2.5 to -0.5 and this one from 1.0 to 2.5, leaving a
            // doorway 1.5 m wide. The east and north walls come from the neighbouring rooms, so
            // the house's outer east and north sides stay open and a ray can leave there.
            addBox(world, r, {-kRoom / 2, kHeight / 2, 1.75f}, {0.1f, kHeight, 1.5f});
            addBox(world, r, {-1.5f, kHeight / 2, -kRoom / 2}, {2.0f, kHeight, 0.1f});
            addBox(world, r, {1.75f, kHeight / 2, -kRoom / 2}, {1.5f, kHeight, 0.1f});
            colliders += 6;
            // Room (1, 1) keeps its floor clear for the thrown items.
            int furniture = i == 1 && j == 1 ? 0 : 27;
            for (int k = 0; k < furniture; ++k) {
                // Pieces may overlap each other or a wall, as nothing tests for it. They get no
                // Rigidbody, so they stay where they are put.
                Vector3 at{dice.range(-2.2f, 2.2f), dice.range(0.2f, 1.5f), dice.range(-2.2f, 2.2f)};
                // Over 27 pieces the cycle gives 17 boxes, 5 capsules and 5 spheres.
                int kind = k % 5;
                if (kind < 3) {
                    addBox(world, r, at,
                           {dice.range(0.1f, 1.2f), dice.range(0.1f, 1.0f), dice.range(0.1f, 1.2f)},
                           dice.range(0, 90));
                } else {
                    GameObject* go = world.createGameObject("thing", r);
                    go->transform().setLocalPosition(at);
                    if (kind == 3) {
                        auto* c = go->addComponent<CapsuleCollider>();
                        c->setRadius(dice.range(0.05f, 0.3f));
                        c->setHeight(dice.range(0.3f, 1.5f));
                        // Capsules come at k = 3, 8, 13, 18 and 23, so the direction runs 0, 2, 1,
                        // 0, 2 and takes each of the three values.
                        c->setDirection(k % 3);
                    } else {
                        go->addComponent<SphereCollider>()->setRadius(dice.range(0.05f, 0.4f));
                    }
                }
                ++colliders;
            }
        }
    }
    // 16 rooms of 6 structural boxes plus 15 furnished rooms of 27 pieces make 501.
    return colliders;
}

struct House {
    House() {
        Dice dice(42);
        colliders = buildHouse(world, dice);
        // The colliders were placed through their transforms, so physics takes in the finished
        // layout here, before a benchmark starts timing.
        physics().syncTransforms();
        // The count is a power of two so that the benchmarks can wrap their index with & 4095.
        // Origins stay 0.5 m inside the outer edge of the grid, which spans -2.5 to 17.5.
        for (int i = 0; i < 4096; ++i) {
            Vector3 origin{dice.range(-2.0f, kRoom * kRooms - 3.0f), dice.range(1.0f, 1.8f),
                           dice.range(-2.0f, kRoom * kRooms - 3.0f)};
            float yaw = dice.range(0, 360), pitch = dice.range(-30, 30);
            rays.emplace_back(origin, Quaternion::euler(pitch, yaw, 0) * Vector3::forward());
        }
    }
    PhysicsWorld& physics() { return world.system<PhysicsWorld>(); }

    World world;
    int colliders = 0;
    std::vector<Ray> rays;
};

// The interaction scanner's rays (a few metres), and rays that run until they hit something.
void BM_RaycastHouse(benchmark::State& state) {
    House house;
    // An argument of 0 stands for no length limit; otherwise it is the length in metres.
    float length = state.range(0) > 0 ? static_cast<float>(state.range(0)) : kInfiniteDistance;
    std::size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        hits += house.physics().raycast(house.rays[i++ & 4095], hit, length);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["colliders"] = house.colliders;
    // The fraction of casts that hit, from 0 to 1, which helps in comparing the times of the short
    // and the unlimited rays.
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastHouse)->Arg(3)->Arg(0);

// The same with every query re-reading every transform first.
void BM_RaycastHouseAutoSync(benchmark::State& state) {
    House house;
    house.physics().setAutoSyncTransforms(true);
    std::size_t i = 0;
    RaycastHit hit;
    for (auto _ : state) {
        // The length matches Arg(3) of BM_RaycastHouse, so the difference between the two times is
        // the cost of syncing.
        house.physics().raycast(house.rays[i++ & 4095], hit, 3.0f);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RaycastHouseAutoSync);

// Re-reading every collider's transform, as each step and each frame's first query do.
void BM_SyncHouse(benchmark::State& state) {
    House house;
    for (auto _ : state)
        house.physics().syncTransforms();
    // An inverted rate is time divided by the count, here seconds per collider. A pass of 50.1 us
    // over 501 colliders gives 100 ns.
    state.counters["ns_per_collider"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * house.colliders,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SyncHouse)->Unit(benchmark::kMicrosecond);

// One 50 Hz physics step in the house with the player (walking, then falling onto the floor) and 20
// dynamic items. Arg 0: the items thrown and tumbling (re-thrown every half second); arg 1: at rest.
void BM_StepPlayerAndItems(benchmark::State& state) {
    House house;
    World& world = house.world;
    Dice dice(7);
    GameObject* player = world.createGameObject("player");
    player->transform().setPosition({2.5f, 1.1f, 2.5f});
    auto* cc = player->addComponent<CharacterController>();
    std::vector<Rigidbody*> items;
    for (int i = 0; i < 20; ++i) {
        GameObject* go = world.createGameObject("item");
        // Five columns by four layers in room (1, 1): item 7 has column 2 and layer 1, so it
        // starts at x = 5.1, y = 0.5.
        go->transform().setPosition({4.5f + 0.3f * (i % 5), 0.3f + 0.2f * (i / 5), 5.0f});
        if (i % 2 == 0)
            go->addComponent<BoxCollider>()->setSize({0.1f + 0.01f * (i % 7), 0.1f, 0.2f});
        else {
            auto* c = go->addComponent<CapsuleCollider>();
            c->setRadius(0.05f);
            c->setHeight(0.25f);
        }
        items.push_back(go->addComponent<Rigidbody>());
    }
    // Puts the items back in a flat 5 x 4 grid 1.2 m up and overwrites both velocities, so no
    // speed carries over from the last throw. Rotation is left as it was.
    auto throwAll = [&] {
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i]->transform().setPosition(
                {4.5f + 0.2f * static_cast<float>(i % 5), 1.2f, 3.5f + 0.2f * static_cast<float>(i / 5)});
            items[i]->setVelocity({dice.range(-2, 2), dice.range(0, 2), dice.range(1, 4)});
            items[i]->setAngularVelocity({dice.range(-5, 5), dice.range(-5, 5), dice.range(-5, 5)});
        }
    };
    PhysicsWorld& physics = house.physics();
    const bool resting = state.range(0) == 1;
    // 300 steps of 0.02 s give the items 6 s to settle before timing, which the resting case
    // depends on.
    for (int i = 0; i < 300; ++i)
        physics.fixedStep(0.02f);
    if (!resting) throwAll();
    float fall = 0.0f, yaw = 0.0f;
    int step = 0;
    for (auto _ : state) {
        yaw += 0.02f;
        // 0.04 m a step is 2 m/s at 50 Hz. The heading turns 0.02 radians a step, so an
        // unobstructed walk is a circle of about 2 m radius.
        cc->move(Vector3{std::sin(yaw), 0, std::cos(yaw)} * 0.04f);
        fall -= 10.0f * 0.02f;
        // fall is a speed, so it is multiplied by the step again to get a distance: the first step
        // reaches -0.2 m/s and moves 0.004 m down.
        cc->move({0, fall * 0.02f, 0});
        physics.fixedStep(0.02f);
        // 25 steps of 0.02 s are the half second between throws. The timer is paused so that
        // placing the items is not counted as physics.
        if (!resting && ++step % 25 == 0) {
            state.PauseTiming();
            throwAll();
            state.ResumeTiming();
        }
    }
    int asleep = 0;
    for (Rigidbody* rb : items)
        asleep += rb->isSleeping();
    // Ranges from 0 to 20 and shows whether the resting case really measured sleeping bodies.
    state.counters["asleep_at_end"] = asleep;
}
BENCHMARK(BM_StepPlayerAndItems)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
