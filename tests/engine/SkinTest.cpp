// Skinned models: the reader's skins and animations over a generated two-joint bar
// (tests/data/make_skin_fixture.py) and broken copies of it, the sampling of its clips, the joint palette
// against hand-worked points, and an Animator playing and cross-fading the model's clips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/data/Codec.hpp"
#include "engine/data/SceneFormat.hpp"
#include "engine/loader/SceneReader.hpp"
#include "engine/platform/EngineModules.hpp"
#include "engine/render/Gltf.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/RenderTypes.hpp"
#include "engine/render/SkinnedMesh.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/scene/World.hpp"
#include "tests/Need.hpp"
#include "tests/engine/GlbParts.hpp"

using namespace engine;
using nlohmann::json;
using glbtest::GlbParts;

namespace {

const std::string contentRoot = std::string(VITRAK_TEST_DATA_DIR) + "/content";
// Serves both as the file's place under the content root and as the name that the reader's error
// messages are expected to start with.
const std::string barFile = "art/bend.glb";

std::string barBytes() { return glbtest::readBytes(contentRoot + "/" + barFile); }

void expectNear(Vector3 a, Vector3 b, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what << ": " << a;
    EXPECT_NEAR(a.y, b.y, tolerance) << what << ": " << a;
    EXPECT_NEAR(a.z, b.z, tolerance) << what << ": " << a;
}
// Also used for quaternions and for three-part samples, whose w is 0. The comparison is by
// component, so a quaternion with all signs flipped counts as different although it is the same
// turn.
void expectNear(Vector4 a, Vector4 b, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what << ": " << a;
    EXPECT_NEAR(a.y, b.y, tolerance) << what << ": " << a;
    EXPECT_NEAR(a.z, b.z, tolerance) << what << ": " << a;
    EXPECT_NEAR(a.w, b.w, tolerance) << what << ": " << a;
}

// Throws where a test would assert, because an ASSERT cannot be used in a function that returns a
// value. The reference points into the model, which must outlive it.
const AnimationTrack& onlyTrack(const GltfModel& m, const char* animation) {
    const AnimationClip* clip = m.findAnimation(animation);
    if (!clip || clip->tracks.size() != 1) throw std::runtime_error(std::string("no single-track clip ") + animation);
    return clip->tracks[0];
}

} // namespace

TEST(SkinReader, ReadsJointsBindMatricesWeightsAndClipsInEngineAxes) {
    GltfModel m = readGlb(barBytes(), barFile);
    ASSERT_EQ(m.skins.size(), 1u);
    const GltfSkin& skin = m.skins[0];
    // These are node numbers. A vertex's joint numbers are positions in this list instead, so
    // joint 1 of a vertex means node 3.
    EXPECT_EQ(skin.joints, (std::vector<int>{2, 3}));
    // Upper's inverse bind matrix moves points down by its height.
    expectNear(skin.inverseBind[1].multiplyPoint3x4({0, 1, 0}), {0, 0, 0}, "Upper's inverse bind");
    EXPECT_EQ(m.nodes[static_cast<std::size_t>(m.findNode("Bar"))].skin, 0);

    const Mesh& bar = *m.meshes[0].primitives[0].mesh;
    // The weights run parallel to the vertices, one entry for each, so the same index is used for
    // both from here on.
    ASSERT_EQ(bar.skinWeights.size(), bar.vertices.size());
    // The ring at 1 m: normalised u8 weights of 127/255 each, renormalised to halves.
    const SkinWeights& middle = bar.skinWeights[8];
    EXPECT_EQ(middle.joints[0], 0);
    EXPECT_EQ(middle.joints[1], 1);
    EXPECT_FLOAT_EQ(middle.weights[0], 0.5f);
    EXPECT_FLOAT_EQ(middle.weights[1], 0.5f);
    EXPECT_FLOAT_EQ(bar.skinWeights[0].weights[0], 1.0f);

    ASSERT_EQ(m.animations.size(), 3u);
    const AnimationTrack& bend = onlyTrack(m, "bend");
    // A track finds its target by node names joined from the model's root, so a renamed node would
    // no longer be found by this path.
    EXPECT_EQ(bend.path, "Rig/Lower/Upper");
    EXPECT_EQ(bend.property, AnimatedProperty::Orientation);
    const AnimationTrack& lift = onlyTrack(m, "lift");
    EXPECT_EQ(lift.path, "Rig/Lower");
    EXPECT_EQ(lift.interpolation, Interpolation::Step);
    EXPECT_FLOAT_EQ(m.findAnimation("lift")->length, 1.0f);
    EXPECT_EQ(onlyTrack(m, "swell").interpolation, Interpolation::CubicSpline);
}

TEST(SkinReader, TakesSixteenBitJointsAndFloatWeightsAlike) {
    const std::string good = barBytes();
    // Has to stay alive for the whole test, since `expected` refers to a mesh that it holds.
    const GltfModel before = readGlb(good, barFile);
    const Mesh& expected = *before.meshes[0].primitives[0].mesh;
    // The same joints as u16 and the same weights as floats (not adding up to 1: halves of 0.8), appended.
    GlbParts parts = GlbParts::of(good);
    // Adds the bytes as a new view and accessor and returns the accessor's index. The padding
    // starts each block on a multiple of four, as the float accessor requires. The model's old
    // accessors stay in the document, and none is renumbered.
    auto append = [&](const std::string& bytes, int componentType) {
        while (parts.bin.size() % 4) parts.bin.push_back('\0');
        parts.doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", parts.bin.size()}, {"byteLength", bytes.size()}});
        parts.bin += bytes;
        parts.doc["accessors"].push_back({{"bufferView", parts.doc["bufferViews"].size() - 1},
                                          {"componentType", componentType},
                                          {"count", expected.vertices.size()},
                                          {"type", "VEC4"}});
        return parts.doc["accessors"].size() - 1;
    };
    std::string joints, weights;
    for (const SkinWeights& w : expected.skinWeights)
        for (int k = 0; k < 4; ++k) {
            uint16_t j = w.joints[k];
            // A half becomes 0.4, so a vertex on two joints adds up to 0.8. The reader has to
            // divide by that sum to get back 0.5, which is what the comparison below expects.
            float f = w.weights[k] * 0.8f;
            joints.append(reinterpret_cast<const char*>(&j), 2);
            weights.append(reinterpret_cast<const char*>(&f), 4);
        }
    // This reference stays good through the two calls below, because `append` grows other arrays
    // of the document and leaves the meshes alone.
    auto& attributes = parts.doc["meshes"][0]["primitives"][0]["attributes"];
    // Component type 5123 is glTF's unsigned short and 5126 its float, matching the two and four
    // bytes written for each number above.
    attributes["JOINTS_0"] = append(joints, 5123);
    attributes["WEIGHTS_0"] = append(weights, 5126);
    // Set after the last append, when the binary part has its final size; otherwise the new views
    // would reach past the end of the declared buffer.
    parts.doc["buffers"][0]["byteLength"] = parts.bin.size();
    const GltfModel after = readGlb(parts.glb(), barFile);
    const Mesh& read = *after.meshes[0].primitives[0].mesh;
    ASSERT_EQ(read.skinWeights.size(), expected.skinWeights.size());
    for (std::size_t v = 0; v < read.skinWeights.size(); ++v)
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(read.skinWeights[v].joints[k], expected.skinWeights[v].joints[k]) << "vertex " << v;
            EXPECT_NEAR(read.skinWeights[v].weights[k], expected.skinWeights[v].weights[k], 1e-6f) << "vertex " << v;
        }
}

TEST(SkinSampling, StepLinearCubicAtTheEndsAndBetweenKeys) {
    GltfModel m = readGlb(barBytes(), barFile);
    const float s = std::sqrt(0.5f);
    // A turn by an angle about z is the quaternion (0, 0, sin(angle/2), cos(angle/2)). The quarter
    // turn is pi/2 and so uses pi/4, which gives `s` twice; half of that turn uses pi/8, which
    // gives these two.
    const float s8 = std::sin(3.14159265f / 8), c8 = std::cos(3.14159265f / 8);
    struct Case {
        const char* animation;
        float time;
        Vector4 expected;
    };
    // Times before the first key or after the last hold that key's value, hence -1 and 5 for lift
    // and 2 for bend. At exactly 0.5 a step already gives the new key. For swell at u = 0.25 the
    // curve gives 1 + 0.1875 - 0.03125 = 1.15625, where a straight line would give 1.25.
    const Case cases[] = {
        // Steps hold each key until the next; glTF's +z is the engine's -z.
        {"lift", -1.0f, {0, 0, 0, 0}},
        {"lift", 0.25f, {0, 0, 0, 0}},
        {"lift", 0.5f, {0, 0, -1, 0}},
        {"lift", 0.99f, {0, 0, -1, 0}},
        {"lift", 5.0f, {0, 2, -1, 0}},
        // A quarter turn about z, slerped: an eighth at halfway, not a straight blend's shorter quaternion,
        // and a sixteenth a quarter of the way, where a renormalised straight blend is 0.4 degrees short.
        {"bend", 0.0f, {0, 0, 0, 1}},
        {"bend", 0.25f, {0, 0, std::sin(3.14159265f / 16), std::cos(3.14159265f / 16)}},
        {"bend", 0.5f, {0, 0, s8, c8}},
        {"bend", 1.0f, {0, 0, s, s}},
        {"bend", 2.0f, {0, 0, s, s}},
        // Flat tangents from 1 to 2: the Hermite curve, 1 + 3u^2 - 2u^3, not a straight line.
        {"swell", 0.25f, {1.15625f, 1.15625f, 1.15625f, 0}},
        {"swell", 0.5f, {1.5f, 1.5f, 1.5f, 0}},
        {"swell", 1.0f, {2, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        std::string what = std::string(c.animation) + " at " + std::to_string(c.time);
        expectNear(onlyTrack(m, c.animation).sample(c.time), c.expected, what);
    }
}

TEST(SkinSampling, BlendsOrientationsTheShortWayAndTheRestStraight) {
    const float s = std::sqrt(0.5f);
    const float s8 = std::sin(3.14159265f / 8), c8 = std::cos(3.14159265f / 8);
    // The same quarter turn written with every sign flipped: halfway is still an eighth turn.
    expectNear(blendValue(AnimatedProperty::Orientation, {0, 0, 0, 1}, {0, 0, -s, -s}, 0.5f), {0, 0, s8, c8},
               "orientation, far hemisphere");
    // The weight is the second value's share, so 0 has to give back the first value unchanged.
    expectNear(blendValue(AnimatedProperty::Orientation, {0, 0, 0, 1}, {0, 0, s, s}, 0.0f), {0, 0, 0, 1}, "weight 0");
    // Worked by hand: 0.75 of (0, 1, 0) plus 0.25 of (0, 0, -1) is (0, 0.75, -0.25).
    expectNear(blendValue(AnimatedProperty::Position, {0, 1, 0, 0}, {0, 0, -1, 0}, 0.25f), {0, 0.75f, -0.25f, 0},
               "position");
}

namespace {

class SkinScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is shared by the whole program, so the former one is kept here and put back in
        // TearDown for the tests that follow.
        before = Content::root();
        Content::setRoot(contentRoot);
        setUpEngineModules();
    }
    void TearDown() override {
        Content::setRoot(before);
        TextureSources::clear();
    }
    // Builds a scene with a single object that holds a Model component and returns that object,
    // which the World owns. `more` is pasted in straight after the Model inside the component
    // list, so it must begin with a comma when it is not empty.
    GameObject& load(const std::string& fields, const std::string& more = "") {
        json document = parseContentJson(R"({"objects": [{"name": "Creature", "components": [{"type": "Model", "fields": )" +
                                             fields + "}" + more + "]}]}",
                                         "Scenes/Test.json");
        // Commit is reached only if the whole scene was read. When the reader throws, the batch is
        // destroyed uncommitted as the exception passes, and the test of the missing joints below
        // expects no object to remain.
        BatchBuild batch(world);
        auto roots = SceneReader(world, "Scenes/Test.json").readScene(document);
        batch.commit();
        if (roots.size() != 1) throw std::runtime_error("the scene did not load");
        return *roots[0];
    }
    std::string before;
    World world;
};

} // namespace

TEST_F(SkinScene, ThePaletteBendsAVertexWhereItsJointsHoldIt) {
    GameObject& creature = load(R"({"path": "art/bend.glb"})");
    Transform& bar = need(creature.transform().find("Rig/Bar"), "Rig/Bar");
    const SkinnedMesh& skin = need(bar.gameObject().getComponent<SkinnedMesh>(), "the bar's SkinnedMesh");
    const Mesh& mesh = *need(bar.gameObject().getComponent<MeshRenderer>(), "its renderer").meshData();
    ASSERT_EQ(skin.joints.size(), 2u);

    // In the bind pose every joint's matrix is the identity.
    std::vector<Matrix4> palette = skin.palette();
    expectNear(SkinnedMesh::skinPoint(palette, mesh.skinWeights[16], mesh.vertices[16].position),
               mesh.vertices[16].position, "top corner at rest");

    // Upper a quarter turn about z: a top corner (0.1, 2, -0.1) swings round the 1 m pivot to (-1, 1.1, -0.1),
    // and the half-and-half ring at 1 m goes halfway between staying and turning.
    Transform& upper = need(creature.transform().find("Rig/Lower/Upper"), "Upper");
    // Turns Upper relative to Lower, its parent, so Lower keeps its bind pose and the ring's
    // vertices are pulled two ways.
    upper.setLocalRotation(Quaternion(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)));
    // The whole creature moved and turned: the palette is in the bar's own space, so none of that shows.
    creature.transform().setPosition({5, 0, 3});
    creature.transform().setRotation(Quaternion::euler(0, 90, 0));
    // The palette is a copy worked out from the joints at the time of the call, so it has to be
    // fetched again after they move.
    palette = skin.palette();
    // The vertices are found by where they lie, which keeps the test free of the mesh's vertex
    // order. If several share a corner the last one is taken; -1 means none was found, and the
    // asserts below stop before it is used as an index.
    int top = -1, ring = -1;
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        Vector3 p = mesh.vertices[v].position;
        if (std::fabs(p.x - 0.1f) < 1e-5f && std::fabs(p.z + 0.1f) < 1e-5f) {
            if (std::fabs(p.y - 2) < 1e-5f) top = static_cast<int>(v);
            if (std::fabs(p.y - 1) < 1e-5f) ring = static_cast<int>(v);
        }
    }
    ASSERT_GE(top, 0);
    ASSERT_GE(ring, 0);
    auto at = [&](int v) { return SkinnedMesh::skinPoint(palette, mesh.skinWeights[static_cast<std::size_t>(v)], mesh.vertices[static_cast<std::size_t>(v)].position); };
    expectNear(at(top), {-1.0f, 1.1f, -0.1f}, "top corner bent");
    // Turning (0.1, 1) about the pivot at height 1 gives (0, 1.1); halfway between that and the
    // unmoved point is (0.05, 1.05).
    expectNear(at(ring), {0.05f, 1.05f, -0.1f}, "middle ring, half on each joint");
}

TEST_F(SkinScene, AnAnimatorPlaysTheModelsClipsAndCrossFadesBetweenThem) {
    // "Up" holds Lower a metre up; "Lifted" plays the model's stepped lift, faded in over a second.
    auto controller = AnimatorController::parseText(R"({
        "parameters": [{"name": "go", "type": "trigger"}],
        "clips": {
            "Up": {"tracks": [{"path": "Rig/Lower", "property": "position", "keys": [{"time": 0, "value": [0, 1, 0]}]}]},
            "Lifted": {"model": "art/bend.glb", "animation": "lift"},
            "Bent": {"model": "art/bend.glb", "animation": "bend", "loop": true}
        },
        "states": [{"name": "Up", "clip": "Up"}, {"name": "Lifted", "clip": "Lifted"}, {"name": "Bent", "clip": "Bent"}],
        "transitions": [{"from": "Up", "to": "Lifted", "conditions": [{"parameter": "go"}], "duration": 1}]
    })", "animations/test.json");
    const AnimationClip& bent = *controller->clipOf(controller->findState("Bent"));
    EXPECT_FLOAT_EQ(bent.length, 1.0f) << "a model's clip is as long as its last key";
    EXPECT_TRUE(bent.loop);

    GameObject& creature = load(R"({"path": "art/bend.glb"})");
    auto* animator = creature.addComponent<Animator>();
    animator->setController(controller);
    Transform& lower = need(creature.transform().find("Rig/Lower"), "Lower");
    // Up has a single key at time 0, so it gives the same position at whatever time it is sampled.
    animator->advance(0.1f);
    expectNear(lower.localPosition(), {0, 1, 0}, "Up");

    animator->setTrigger("go");
    struct Step {
        float dt;
        Vector3 expected;
        const char* what;
    };
    // Each dt is added to the ones before it, so the checks fall at 0.25, 0.75, 0.85 and 1.05
    // seconds of a one-second fade. Lifted's own time runs from the start of the fade: at 0.75 its
    // stepped track is on the second key, and the blend is 0.25 of (0, 1, 0) plus 0.75 of (0, 0,
    // -1). At 1.05 Up has no share left and lift holds its last key.
    const Step steps[] = {
        {0.25f, {0, 0.75f, 0}, "a quarter into the fade: lift's first key, (0, 0, 0), at weight 0.25"},
        {0.5f, {0, 0.25f, -0.75f}, "three quarters in: its second key, (0, 0, -1), at weight 0.75"},
        {0.1f, {0, 0.15f, -0.85f}, "0.85 in"},
        {0.2f, {0, 2, -1}, "the fade over, past the clip's end"},
    };
    for (const Step& s : steps) {
        animator->advance(s.dt);
        expectNear(lower.localPosition(), s.expected, s.what);
    }
    EXPECT_EQ(animator->currentState(), "Lifted");

    // A joint turned by the model's rotation channel.
    animator->play("Bent");
    animator->advance(0.75f);
    Quaternion q = need(creature.transform().find("Rig/Lower/Upper"), "Upper").localRotation();
    const float half = 0.75f * 3.14159265f / 4; // three quarters of a quarter turn, halved
    expectNear(Vector4{q.x, q.y, q.z, q.w}, {0, 0, std::sin(half), std::cos(half)}, "Upper three quarters through bend", 1e-3f);
}

TEST_F(SkinScene, ASceneFilesAnimatorBesideTheModelBendsItsJoints) {
    GameObject& creature = load(R"({"path": "art/bend.glb"})",
                                R"(, {"type": "Animator", "fields": {"controller": "animations/bend.json"}})");
    world.stepSeconds(0.5f);
    // The joint turns 90 degrees in a second, so a sixtieth of a second changes z by about 0.012.
    // The tolerance of 0.02 lets the result be one such frame early or late, but not two.
    Quaternion q = need(creature.transform().find("Rig/Lower/Upper"), "Upper").localRotation();
    // Half a second into the one-second quarter turn: an eighth of a turn, give or take a frame.
    EXPECT_NEAR(q.z, std::sin(3.14159265f / 8), 0.02f) << q;
}

TEST_F(SkinScene, AControllerNamingAModelsClipThatIsNotThereFailsNamingIt) {
    // A fault inside a model is reported as a chain: the place in the controller, then the model
    // file, then the place in that file and the reason. The last two rows fail in the clip's own
    // description: a model with no animation named, and a clip that gives both a model and its own
    // tracks.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"model": "art/bend.glb", "animation": "wave"})", "/clips/Wave/model: art/bend.glb: /animations: no animation \"wave\""},
        {R"({"model": "art/none.glb", "animation": "bend"})", "/clips/Wave/model: art/none.glb: /: no such model file"},
        {R"({"model": "art/bend.glb"})", "/clips/Wave"},
        {R"({"model": "art/bend.glb", "animation": "bend", "tracks": []})", "not both"},
    };
    for (const auto& [clip, message] : cases) {
        std::string text = std::string(R"({"clips": {"Wave": )") + clip + R"(}, "states": [{"name": "Wave", "clip": "Wave"}]})";
        try {
            // The result is dropped because just the exception matters; if none is thrown, the
            // next line records the failure and the loop goes on to the next case.
            AnimatorController::parseText(text, "animations/test.json");
            ADD_FAILURE() << clip << ": read";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << clip << ": " << e.what();
        }
    }
}

TEST_F(SkinScene, AModelBuildingASkinnedNodeWithoutItsJointsFailsAndLeavesNothing) {
    try {
        // Asks for node 1 alone. Its skin uses nodes 2 and 3, which lie elsewhere in the model and
        // so are not built with it.
        load(R"({"path": "art/bend.glb", "node": "Bar"})");
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("art/bend.glb: /skins/0: joint node 2 of skin 0 (node 1's) is not among the nodes built"),
                  std::string::npos)
            << e.what();
    }
    // The World was empty before the load, so a count of zero shows that the object made before
    // the error is gone too.
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(SkinReader, RefusesBrokenSkinsAndAnimationsNamingThePart) {
    const std::string good = barBytes();
    struct Case {
        const char* name;
        std::function<void(json&)> breakIt;
        const char* message;
    };
    // Each row makes one change that the reader must refuse and gives a piece of the message
    // expected. The 65 joints are one more than the allowed 64. Swell's cubic track stores three
    // outputs for each of its 2 keys, so calling it LINEAR leaves 6 outputs where 2 are wanted.
    const Case cases[] = {
        {"a joint that is no node", [](json& d) { d["skins"][0]["joints"][1] = 9; }, "skin 0 \"BarSkin\": no node 9"},
        {"too many joints", [](json& d) { d["skins"][0]["joints"] = json(std::vector<int>(65, 2)); }, "up to 64"},
        {"a vertex on a joint past the skin's",
         [](json& d) { d["skins"][0]["joints"] = {2}; d["skins"][0].erase("inverseBindMatrices"); }, "names joint 1, past the 1 of skin 0"},
        {"bind matrices that are not MAT4", [](json& d) { d["accessors"][d["skins"][0]["inverseBindMatrices"].get<int>()]["type"] = "VEC4"; },
         "inverseBindMatrices"},
        {"joints without weights", [](json& d) { d["meshes"][0]["primitives"][0]["attributes"].erase("WEIGHTS_0"); }, "without the other"},
        {"normalised joints",
         [](json& d) { d["accessors"][d["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"].get<int>()]["normalized"] = true; },
         "JOINTS_0 is not unsigned"},
        {"a skin on a mesh with no weights",
         [](json& d) {
             // Both attributes go together, since removing one alone is the separate fault of the
             // row on joints without weights. The node still names its skin, which is what clashes
             // here.
             auto& attributes = d["meshes"][0]["primitives"][0]["attributes"];
             attributes.erase("WEIGHTS_0");
             attributes.erase("JOINTS_0");
         },
         "has no JOINTS_0 and WEIGHTS_0"},
        {"a channel on no node", [](json& d) { d["animations"][0]["channels"][0]["target"]["node"] = 7; }, "animation 0 \"bend\": channel 0 targets no node"},
        {"an unknown channel path", [](json& d) { d["animations"][0]["channels"][0]["target"]["path"] = "colour"; }, "unknown channel path"},
        {"an unknown interpolation", [](json& d) { d["animations"][1]["samplers"][0]["interpolation"] = "BOUNCE"; }, "unknown interpolation"},
        {"outputs short of the keys", [](json& d) { d["animations"][2]["samplers"][0]["interpolation"] = "LINEAR"; }, "6 outputs for 2 key times"},
        {"rotations given as VEC3", [](json& d) { d["animations"][0]["channels"][0]["target"]["path"] = "rotation";
                                                   // Bend's channel is a rotation already, so this
                                                   // second change is the one that breaks the file:
                                                   // lift's three-part outputs are now read as
                                                   // rotations, and the message names animation 1.
                                                   d["animations"][1]["channels"][0]["target"]["path"] = "rotation"; },
         "animation 1 \"lift\" sampler 0: output is not a VEC4 rotation"},
        {"a sampler that is not there", [](json& d) { d["animations"][0]["channels"][0]["sampler"] = 3; }, "names no sampler"},
    };
    for (const Case& c : cases) {
        // Taken apart anew from the good bytes for each case, so the faults do not add up and each
        // message comes from one of them.
        GlbParts parts = GlbParts::of(good);
        c.breakIt(parts.doc);
        try {
            readGlb(parts.glb(), barFile);
            ADD_FAILURE() << c.name << ": read without complaint";
        } catch (const LoadError& e) {
            std::string what = e.what();
            // rfind gives 0 only if the text stands at the very start, so the message must open
            // with the file's name and not just contain it.
            EXPECT_EQ(what.rfind(barFile + ": ", 0), 0u) << c.name << ": " << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
        }
    }
}
