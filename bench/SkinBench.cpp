// The CPU's share of one skinned creature a frame: its Animator sampling a model-like clip (a position and
// an orientation track on each joint), cross-fading into a second clip, and the joint palette the GPU skins
// with. Joints form a chain, the worst case for the palette's walk up the parents.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/render/SkinnedMesh.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

// Times the animation work of a creature whose joints hang in a single chain. Creature's
// constructor does all the set-up: it makes the joints, gives the Animator a controller with two
// looping clips, and advances it until it is in the state to be measured. One benchmark then times
// an advance followed by the palette, the other the palette alone with no advance in between. The
// clips find joints by path, so chainClip and the constructor must name them alike.
constexpr int KeysPerTrack = 31; // a one-second clip baked at 30 keys a second

AnimationClip chainClip(const std::string& name, int joints, float phase) {
    AnimationClip clip;
    clip.name = name;
    clip.length = 1.0f;
    clip.loop = true;
    std::string path;
    for (int j = 0; j < joints; ++j) {
        // The path grows by one joint a turn: "j0", "j0/j1", "j0/j1/j2". It starts below the
        // object that holds the Animator, whose own name is left out.
        path += (j ? "/j" : "j") + std::to_string(j);
        AnimationTrack turn;
        turn.path = path;
        turn.property = AnimatedProperty::Orientation;
        AnimationTrack move;
        move.path = path;
        move.property = AnimatedProperty::Position;
        for (int k = 0; k < KeysPerTrack; ++k) {
            // Dividing by 30, not 31, puts the last key at exactly 1.0, the clip's length. The
            // sine has then gone through one full turn, so the loop closes without a jump.
            const float t = static_cast<float>(k) / (KeysPerTrack - 1);
            const float a = 0.3f * std::sin(6.2831853f * t + phase + 0.1f * static_cast<float>(j));
            // Sine and cosine of one angle keep the quaternion at unit length. It turns by 2a
            // about y, at most 0.6 radians either way.
            turn.keys.push_back({t, {0, std::sin(a), 0, std::cos(a)}});
            move.keys.push_back({t, {0, 0.1f + 0.01f * a, 0, 0}});
        }
        clip.tracks.push_back(std::move(turn));
        clip.tracks.push_back(std::move(move));
    }
    return clip;
}

struct Creature {
    // Owns the objects behind the two pointers below, so they are good for as long as the Creature
    // is.
    World world;
    Animator* animator = nullptr;
    SkinnedMesh* skin = nullptr;

    Creature(int joints, bool fading) {
        GameObject* root = world.createGameObject("Creature");
        Transform* parent = &root->transform();
        GameObject* body = world.createGameObject("Body", parent);
        skin = body->addComponent<SkinnedMesh>();
        for (int j = 0; j < joints; ++j) {
            std::string name = "j";
            name += std::to_string(j);
            GameObject* joint = world.createGameObject(name, parent);
            skin->joints.emplace_back(joint);
            // Undoes a bind pose with joints 0.1 apart along y, so joint 3 gets -0.3. It is pushed
            // together with its joint, as the two lists are matched by index.
            skin->inverseBind.push_back(Matrix4::translation({0, -0.1f * static_cast<float>(j), 0}));
            parent = &joint->transform();
        }
        auto controller = std::make_shared<AnimatorController>();
        controller->file = "bench";
        controller->parameters.push_back({"go", ParameterType::Trigger, 0.0});
        controller->clips.push_back(chainClip("creep", joints, 0.0f));
        controller->clips.push_back(chainClip("lunge", joints, 1.0f));
        controller->states.push_back({"Creep", 0, 1.0f});
        controller->states.push_back({"Lunge", 1, 1.0f});
        // States, clips and parameters are referred to by their position in the lists above, so
        // reordering those pushes changes what this transition means.
        AnimatorTransition fade;
        fade.from = 0;
        fade.to = 1;
        fade.conditions.push_back({0, ConditionMode::If, 0.0});
        fade.duration = 1.0e5f; // fades for the whole run
        controller->transitions.push_back(fade);
        animator = root->addComponent<Animator>();
        animator->setController(controller);
        // The first advance settles the Animator in Creep before the trigger is set, and the
        // second takes the transition. At 60 frames a second the fade lasts six million frames.
        animator->advance(1.0f / 60);
        if (fading) animator->setTrigger("go");
        animator->advance(1.0f / 60);
    }
};

void BM_CreatureFrame(benchmark::State& state) {
    Creature c(static_cast<int>(state.range(0)), state.range(1) != 0);
    float sink = 0;
    for (auto _ : state) {
        c.animator->advance(1.0f / 60);
        // Read after the advance so the palette reflects the new pose; summing an element of the
        // last joint keeps the result in use.
        sink += c.skin->palette().back().m[13];
    }
    benchmark::DoNotOptimize(sink);
}
// Joints, and whether the frame cross-fades two clips.
BENCHMARK(BM_CreatureFrame)->Args({64, 0})->Args({64, 1})->Args({32, 1})->Unit(benchmark::kMicrosecond);

void BM_PaletteOnly(benchmark::State& state) {
    Creature c(static_cast<int>(state.range(0)), false);
    float sink = 0;
    for (auto _ : state) sink += c.skin->palette().back().m[13];
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_PaletteOnly)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
