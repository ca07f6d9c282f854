// glTF models: the reader over the committed fixture (tests/data/make_gltf_fixtures.py) and over broken
// copies of it, a scene's Model building the node tree, pictures and their mips, and the probe light.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Statics.hpp"
#include "engine/data/Codec.hpp"
#include "engine/data/SceneFormat.hpp"
#include "engine/loader/SceneReader.hpp"
#include "engine/render/Gltf.hpp"
#include "engine/render/LightProbes.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/Model.hpp"
#include "engine/render/RenderTypes.hpp"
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
using glbtest::readBytes;

namespace {

const std::string contentRoot = std::string(VITRAK_TEST_DATA_DIR) + "/content";

std::string fixtureBytes() { return readBytes(contentRoot + "/art/fixture.glb"); }

void expectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Points the content root at the test data and puts the old one back afterwards. The root and the
// texture sources are reached through static calls, so what one test leaves there would be seen by
// the next.
class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        before = Content::root();
        Content::setRoot(contentRoot);
        registerRenderTypes();
    }
    void TearDown() override {
        Content::setRoot(before);
        // Without this a picture registered by one test could satisfy the lookup in another that
        // failed to register it.
        TextureSources::clear();
    }
    std::string before;
};

} // namespace

TEST(GltfReader, ReadsTheFixturesMeshesMaterialsAndNodesInEngineAxes) {
    GltfModel m = readGlb(fixtureBytes(), "art/fixture.glb");
    ASSERT_EQ(m.meshes.size(), 2u);
    ASSERT_EQ(m.nodes.size(), 4u);
    EXPECT_EQ(m.roots, (std::vector<int>{0, 3}));

    // The quad faces glTF's +Z: the engine's -Z, and its triangles are wound to face the way its normals do.
    const Mesh& quad = *m.meshes[0].primitives[0].mesh;
    ASSERT_EQ(quad.vertices.size(), 4u);
    ASSERT_EQ(quad.indices.size(), 6u);
    expectNear(quad.vertices[0].normal, {0, 0, -1}, "the quad's normal");
    // Negating z mirrors the mesh, which turns each triangle's winding over: without swapping two
    // indices the cross product would point against the normal and the dot product would be
    // negative.
    for (std::size_t t = 0; t < quad.indices.size(); t += 3) {
        Vector3 a = quad.vertices[quad.indices[t]].position, b = quad.vertices[quad.indices[t + 1]].position,
                c = quad.vertices[quad.indices[t + 2]].position;
        EXPECT_GT(Vector3::dot(Vector3::cross(b - a, c - a), quad.vertices[0].normal), 0.0f)
            << "triangle " << t / 3 << " faces away from its normal";
    }
    EXPECT_FLOAT_EQ(quad.vertices[2].uv.x, 1.0f);
    EXPECT_FLOAT_EQ(quad.vertices[2].uv2.y, 0.0f);
    // A mesh without normals gets them from its faces; 16 and 32-bit indices read alike.
    const GltfMesh& tri = m.meshes[1];
    ASSERT_EQ(tri.primitives.size(), 2u);
    expectNear(tri.primitives[0].mesh->vertices[0].normal, {0, 0, -1}, "the computed normal");
    EXPECT_EQ(tri.primitives[1].mesh->indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(tri.primitives[1].material, -1);

    ASSERT_EQ(m.materials.size(), 2u);
    // The number after # is the picture's index in the file, which keeps an embedded picture apart
    // from a light map that has a path of its own.
    EXPECT_EQ(m.materials[0].baseMap, "art/fixture.glb#0");
    EXPECT_NEAR(m.materials[0].smoothness, 0.75f, 1e-6f);
    EXPECT_FLOAT_EQ(m.materials[1].alphaCutoff, 0.4f);
    EXPECT_TRUE(m.materials[1].doubleSided);
    EXPECT_EQ(m.materials[1].lightMap, "art/fixture_light.png");

    const GltfNode& root = m.nodes[0];
    EXPECT_EQ(root.name, "Root");
    expectNear(root.position, {1, 2, -3}, "glTF (1, 2, 3) is the engine's (1, 2, -3)");
    EXPECT_EQ(root.children, (std::vector<int>{1, 2}));
    EXPECT_EQ(m.nodes[1].lightMap, "art/fixture_light.png");
    EXPECT_FLOAT_EQ(m.nodes[1].lightMapScale, 2.0f);
    // The same turn given as a matrix (Stand) and as a quaternion (Loose).
    const GltfNode& stand = m.nodes[2];
    const GltfNode& loose = m.nodes[3];
    expectNear(stand.position, {2, 0, 0}, "the matrix's translation");
    expectNear(stand.scale, {1, 1, 1}, "the matrix's scale");
    expectNear(loose.scale, {2, 2, 2}, "the node's scale");
    // A quaternion and its negation are the same turn, so the dot product may come out as 1 or -1;
    // hence the absolute value.
    EXPECT_NEAR(std::fabs(Quaternion::dot(stand.rotation, loose.rotation)), 1.0f, 1e-4f);
    // glTF's +X turned 90 degrees about +Y points along glTF -Z: the engine's +Z.
    expectNear(loose.rotation * Vector3{1, 0, 0}, {0, 0, 1}, "the turn in engine axes");
}

// Each broken copy of the fixture is refused with a message naming the file and the part at fault.
TEST(GltfReader, RefusesBrokenFilesNamingThePartAtFault) {
    const std::string good = fixtureBytes();
    // One way to break the fixture: breakIt edits the parsed JSON or the binary chunk in place,
    // and message is a part of the error text that must come back.
    struct Case {
        const char* name;
        std::function<void(GlbParts&)> breakIt;
        const char* message;
    };
    // The edits rely on the fixture's numbering of accessors, views and nodes, so a regenerated
    // fixture with another order needs them redone. For example, the quad's six indices run up to
    // 3, and used on the triangle mesh they fail at position 5, as its 3 vertices allow 0 to 2.
    const std::vector<Case> cases = {
        {"an accessor longer than its view", [](GlbParts& p) { p.doc["accessors"][0]["count"] = 5; },
         "/accessors/0: mesh 0 \"Quad\" primitive 0: accessor 0 (POSITION) reads past the end of buffer view 1"},
        {"a view past the buffer", [](GlbParts& p) { p.doc["bufferViews"][2]["byteLength"] = 100000; },
         "/bufferViews/2: runs past the end of its buffer"},
        {"a buffer longer than the binary chunk", [](GlbParts& p) { p.doc["buffers"][0]["byteLength"] = 100000; },
         "/buffers/0: byteLength 100000 is more than the binary chunk holds"},
        {"an index past the vertices",
         [](GlbParts& p) { p.doc["meshes"][1]["primitives"][0]["indices"] = p.doc["meshes"][0]["primitives"][0]["indices"]; },
         "mesh 1 \"Tri\" primitive 0: index 3 (at 5) is past its 3 vertices"},
        {"attributes of different lengths",
         [](GlbParts& p) {
             // Borrows the triangle's 3 positions as normals for the quad's 4 vertices, so the
             // accessor itself is sound and just the counts disagree.
             p.doc["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = p.doc["meshes"][1]["primitives"][0]["attributes"]["POSITION"];
         },
         "mesh 0 \"Quad\" primitive 0: NORMAL has 3 elements for 4 positions"},
        {"indices that make no whole triangle", [](GlbParts& p) { p.doc["accessors"][4]["count"] = 5; },
         "5 indices do not make whole triangles"},
        {"a float index type", [](GlbParts& p) { p.doc["accessors"][7]["componentType"] = 5126; },
         "indices are not unsigned 8, 16 or 32-bit scalars"},
        {"a material that is not there", [](GlbParts& p) { p.doc["meshes"][0]["primitives"][0]["material"] = 7; },
         "/meshes/0/primitives/0/material: no materials 7 (the file has 2)"},
        {"a node with two parents", [](GlbParts& p) { p.doc["nodes"][3]["children"] = {1}; },
         "/nodes/3/children/0: node 1 has more than one parent"},
        {"a node inside itself", [](GlbParts& p) { p.doc["nodes"][1]["children"] = {0}; },
         "is its own ancestor"},
        {"a child that is a scene root", [](GlbParts& p) { p.doc["scenes"][0]["nodes"] = {0, 1}; },
         "/scenes/0/nodes/1: node 1 is a child, not a root"},
        {"an image that is not PNG", [](GlbParts& p) { p.doc["images"][0]["mimeType"] = "image/jpeg"; },
         "image 0 is \"image/jpeg\" (only image/png is read)"},
        {"an image of broken bytes", [](GlbParts& p) { p.bin[0] = 'X'; }, "/images/0: image 0: not a PNG image"},
        {"an external image", [](GlbParts& p) { p.doc["images"][0]["uri"] = "wood.png"; }, "embed images in the .glb"},
        {"a mesh of lines", [](GlbParts& p) { p.doc["meshes"][0]["primitives"][0]["mode"] = 1; }, "is not a list of triangles"},
        {"a matrix that flattens", [](GlbParts& p) { p.doc["nodes"][2]["matrix"][0] = 0; p.doc["nodes"][2]["matrix"][2] = 0; },
         "/nodes/2/matrix: not a rotation, scale and translation"},
        {"a light map outside content", [](GlbParts& p) { p.doc["nodes"][1]["extras"]["lightmap"] = "../x.png"; },
         "/nodes/1/extras/lightmap: \"../x.png\" is not a path inside the content folder"},
    };
    for (const Case& c : cases) {
        GlbParts parts = GlbParts::of(good);
        c.breakIt(parts);
        try {
            // glb() works out the chunk and file lengths again, so an edit that changes the JSON's
            // size still gives a well-formed container and the error comes from the edited part.
            readGlb(parts.glb(), "art/fixture.glb");
            ADD_FAILURE() << c.name << ": read without complaint";
        } catch (const LoadError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.rfind("art/fixture.glb: ", 0), 0u) << c.name << ": " << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
        }
    }
    // A chain of nodes deeper than a scene may nest objects.
    {
        GlbParts parts = GlbParts::of(good);
        // The fixture has nodes 0 to 3, so the new ones are 4 to 153 and each names the next as
        // its child: i = 0 adds node 4 with child 5, i = 149 adds node 153 with child 154.
        for (int i = 0; i < 150; ++i) parts.doc["nodes"].push_back({{"children", {i + 5}}});
        // Node 154, the end of the chain. Without it the last child index would name no node, and
        // the file could be refused for that instead of its depth.
        parts.doc["nodes"].push_back(json::object());
        try {
            readGlb(parts.glb(), "art/fixture.glb");
            ADD_FAILURE() << "a chain of 150 nodes read";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find("more than 100 deep"), std::string::npos) << e.what();
        }
    }
    // The container itself: wrong magic, a cut-off chunk.
    for (const std::string& bytes : {std::string("glTX") + good.substr(4), good.substr(0, good.size() - 9)}) {
        // Cut from the raw bytes and not passed through GlbParts, whose glb() writes a correct
        // magic and correct lengths and would mend both faults.
        EXPECT_THROW(readGlb(bytes, "art/fixture.glb"), LoadError);
    }
}

namespace {

class ModelScene : public ContentFixture {
protected:
    // Reads the text inside a batch and commits it once the whole scene has been read. When
    // readScene throws, commit is not reached, and the batch goes out of scope with the World
    // expected to be empty again.
    std::vector<GameObject*> load(const std::string& text) {
        json document = parseContentJson(text, "Scenes/Test.json");
        BatchBuild batch(world);
        auto roots = SceneReader(world, "Scenes/Test.json").readScene(document);
        batch.commit();
        return roots;
    }
    World world;
};

} // namespace

TEST_F(ModelScene, BuildsTheNodeTreeAsChildObjectsWithRenderers) {
    auto roots = load(R"({"objects": [{"name": "House", "transform": {"position": [10, 0, 0]}, "layer": 3,
        "components": [{"type": "Model", "fields": {"path": "art/fixture.glb",
                                                     "overrides": [{"node": "Loose", "active": false}]}}]}]})");
    ASSERT_EQ(roots.size(), 1u);
    Transform& house = roots[0]->transform();
    ASSERT_EQ(house.childCount(), 2u);
    Transform& root = need(house.find("Root"), "Root");
    Transform& panel = need(house.find("Root/Panel"), "Root/Panel");
    expectNear(root.position(), {11, 2, -3}, "Root, placed by the house");
    expectNear(panel.position(), {11, 3, -1}, "Panel, under Root");
    // An override switches the node off but still builds it, so find reaches it here.
    EXPECT_FALSE(need(house.find("Loose"), "Loose").gameObject().activeSelf());
    EXPECT_EQ(panel.gameObject().layer(), 3);

    const MeshRenderer& panelRenderer = need(panel.gameObject().getComponent<MeshRenderer>(), "the panel's renderer");
    EXPECT_TRUE(panelRenderer.isStatic) << "what is light-mapped stands still";
    EXPECT_EQ(panelRenderer.material.lightMap, "art/fixture_light.png");
    EXPECT_FLOAT_EQ(panelRenderer.material.lightMapScale, 2.0f);
    EXPECT_EQ(panelRenderer.material.baseMap, "art/fixture.glb#0");
    // The two numbers are the mesh and its primitive: 0.0 is the first part of mesh 0, and 1.1
    // below is the second part of mesh 1.
    EXPECT_EQ(panelRenderer.mesh.name, "art/fixture.glb#0.0");
    EXPECT_TRUE(TextureSources::find("art/fixture.glb#0")) << "the model's picture is registered";
    EXPECT_TRUE(TextureSources::find("art/fixture_light.png")) << "its light map is read with it";

    // The two-part mesh: the second part on a child of its own, not light-mapped, so free to move.
    Transform& second = need(house.find("Root/Stand/Stand_1"), "Stand's second part");
    const MeshRenderer& secondRenderer = need(second.gameObject().getComponent<MeshRenderer>(), "its renderer");
    EXPECT_FALSE(secondRenderer.isStatic);
    EXPECT_EQ(secondRenderer.mesh.name, "art/fixture.glb#1.1");
}

TEST_F(ModelScene, BuildsANamedNodeAtTheObjectsOrigin) {
    auto roots = load(R"({"objects": [{"name": "Prop", "transform": {"position": [0, 0, 5]},
        "components": [{"type": "Model", "fields": {"path": "art/fixture.glb", "node": "Root"}}]}]})");
    Transform& root = need(roots[0]->transform().find("Root"), "Root");
    // The node sits right where the prop is: its (1, 2, -3) from the file is dropped, which would
    // otherwise give (1, 2, 2).
    expectNear(root.position(), {0, 0, 5}, "the node's own translation left out");
    // Panel is (0, 1, 2) from Root, so it lands at (0, 0, 5) + (0, 1, 2) = (0, 1, 7).
    expectNear(need(root.find("Panel")).position(), {0, 1, 7}, "its children keep theirs");
    EXPECT_EQ(roots[0]->transform().childCount(), 1u);
}

TEST_F(ModelScene, AModelThatDoesNotLoadFailsTheSceneAndLeavesNothing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"path": "art/missing.glb"})", "art/missing.glb: /: no such model file"},
        {R"({"path": "art/fixture.glb", "node": "Attic"})", "art/fixture.glb: /: no node \"Attic\""},
        {R"({"path": "art/fixture.glb", "overrides": [{"node": "Cellar"}]})", "an override names no node \"Cellar\""},
    };
    for (const auto& [fields, message] : cases) {
        // Before is a sound object placed ahead of the broken one. It makes House object 1 in the
        // expected path, and the count of 0 afterwards shows that Before was dropped too.
        std::string text = R"({"objects": [{"name": "Before"}, {"name": "House", "components": [{"type": "Model", "fields": )" +
                           fields + "}]}]}";
        try {
            load(text);
            ADD_FAILURE() << fields << ": loaded";
        } catch (const LoadError& e) {
            std::string what = e.what();
            // The scene's file and path come first, and the model's own message follows inside it,
            // so both places can be found.
            EXPECT_EQ(what.rfind("Scenes/Test.json: /objects/1/components/0/fields: ", 0), 0u) << what;
            EXPECT_NE(what.find(message), std::string::npos) << what;
        }
        EXPECT_EQ(world.objectCount(), 0u) << fields << ": something of the failed load stayed";
    }
}

TEST_F(ModelScene, ASceneNamesAModelsMeshByItsPlaceInTheFile) {
    auto roots = load(R"({"objects": [{"components": [{"type": "MeshRenderer", "fields": {"mesh": "art/fixture.glb#1.0"}}]}]})");
    const MeshRenderer& r = need(roots[0]->getComponent<MeshRenderer>());
    ASSERT_TRUE(r.meshData());
    EXPECT_EQ(r.meshData()->vertices.size(), 3u);
    EXPECT_THROW(load(R"({"objects": [{"components": [{"type": "MeshRenderer", "fields": {"mesh": "art/fixture.glb#2.0"}}]}]})"),
                 LoadError);
}

TEST(Pictures, AreHalvedToTheCapAndMippedOnTheCurvesSquares) {
    // Twice as wide as the cap of 1024 used below, so one halving is needed, which takes the
    // height from 2 to 1.
    Picture p;
    p.width = 2048;
    p.height = 2;
    p.rgba.assign(static_cast<std::size_t>(p.width * p.height) * 4, 0);
    // Alternate black and white columns: their mean light is half white, sqrt(0.5) on the display curve.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; x += 2)
            for (int c = 0; c < 4; ++c) p.rgba[(static_cast<std::size_t>(y * p.width + x)) * 4 + static_cast<std::size_t>(c)] = 255;
    MipChain chain = buildMips(p, 1024);
    ASSERT_EQ(chain.levels.size(), 11u) << "1024x1 down to 1x1";
    EXPECT_EQ(chain.levels[0].width, 1024);
    EXPECT_EQ(chain.levels[0].height, 1);
    EXPECT_EQ(chain.levels.back().width, 1);
    // Each output texel covers two white and two black ones. Squared, their mean is (1 + 1 + 0 +
    // 0) / 4 = 0.5, and its root times 255 is about 180.
    EXPECT_NEAR(chain.levels[0].rgba[0], 180, 1) << "sqrt(0.5) * 255, not 128";
    EXPECT_NEAR(chain.levels[0].rgba[3], 128, 1) << "alpha is averaged as it is";
    // Neighbours are equal from the first level on, so further averaging must leave 180 unchanged;
    // a drift would show a curve applied on the way down but not back.
    EXPECT_NEAR(chain.levels.back().rgba[1], 180, 1);
}

TEST(Pictures, DecodeTheFixturesPngAndRefuseBrokenBytes) {
    GltfModel m = readGlb(fixtureBytes(), "art/fixture.glb");
    Picture p;
    std::string why;
    ASSERT_TRUE(decodePng(*m.images[0], p, &why)) << why;
    EXPECT_EQ(p.width, 4);
    EXPECT_EQ(p.rgba[0], 255);
    EXPECT_EQ(p.rgba[4 + 1], 0) << "the second texel of the top row is red";
    // A PNG's signature and IHDR chunk fill the first 33 bytes, so this keeps a good header and
    // loses the picture data after it.
    std::string cut = m.images[0]->substr(0, 40);
    EXPECT_FALSE(decodePng(cut, p, &why));
    EXPECT_FALSE(decodePng("not a picture", p, &why));
}

TEST(ProbeLight, EvaluatesKnownRadiance) {
    const float pi = 3.14159265f;
    // A uniform radiance of 1: only L00 = sqrt(4 pi), and a white surface lit to 1 whatever way it faces.
    ProbeCoefficients uniform{};
    // Nine coefficients per channel, red, green and blue in turn, so c * 9 is the constant term:
    // indices 0, 9 and 18. With the basis value 0.282095, sqrt(4 pi) = 3.5449 gives 1.
    for (int c = 0; c < 3; ++c) uniform[static_cast<std::size_t>(c * 9)] = std::sqrt(4 * pi);
    for (Vector3 n : {Vector3{0, 1, 0}, Vector3{1, 0, 0}, Vector3{0, 0, -1}}) EXPECT_NEAR(probeIrradiance(uniform, n).g, 1.0f, 1e-3f);
    // Light from one direction d (L_lm = Y_lm(d), the red channel only): facing it gets
    // (1 + 2 + 1.25) / (4 pi), facing away (1 - 2 + 1.25) / (4 pi), the L2 lobe's known values.
    Vector3 d = Vector3{1, 2, -2}.normalized();
    // The nine real basis functions in the order the coefficients are stored. The direction is
    // (1/3, 2/3, -2/3), for which none of the nine is zero, so each term takes part in the results
    // below.
    const float y[9] = {0.282095f, 0.488603f * d.y, 0.488603f * d.z, 0.488603f * d.x, 1.092548f * d.x * d.y,
                        1.092548f * d.y * d.z, 0.315392f * (3 * d.z * d.z - 1), 1.092548f * d.x * d.z,
                        0.546274f * (d.x * d.x - d.y * d.y)};
    ProbeCoefficients beam{};
    for (std::size_t k = 0; k < 9; ++k) beam[k] = y[k];
    // Squares of the basis sum to 1, 3 and 5 over 4 pi in the three bands; the cosine weights 1,
    // 2/3 and 1/4 turn that into 1 + 2 + 1.25 = 4.25.
    EXPECT_NEAR(probeIrradiance(beam, d).r, 4.25f / (4 * pi), 1e-4f);
    EXPECT_NEAR(probeIrradiance(beam, d * -1.0f).r, 0.25f / (4 * pi), 1e-4f);
    // The beam fills indices 0 to 8 alone, so green must be exactly 0, with no leak between
    // channels.
    EXPECT_EQ(probeIrradiance(beam, d).g, 0.0f);
}

TEST(ProbeLight, GridIsSampledTrilinearlyAndClampedAtItsFaces) {
    // The inner function writes four probes of 27 numbers each, all 0 but the first, which is the
    // probe's number times 4. Probes are stored with x running fastest, so the third, holding 8,
    // is at x = 0, z = 1.
    LightProbeGrid grid = LightProbeGrid::parse(R"({"origin": [0, 0, 0], "spacing": [2, 1, 1], "counts": [2, 1, 2],
        "probes": [)" + [] {
        std::string probes;
        for (int p = 0; p < 4; ++p) {
            probes += p ? ", [" : "[";
            for (int k = 0; k < 27; ++k) probes += (k ? ", " : "") + std::to_string(k == 0 ? p * 4 : 0);
            probes += "]";
        }
        return probes;
    }() + "]}", "art/test_probes.json");
    // Probes (x, z): (0,0) 0, (1,0) 4, (0,1) 8, (1,1) 12.
    EXPECT_NEAR(grid.sample({1, 0, 0.5f})[0], 6.0f, 1e-5f) << "the middle of the four";
    EXPECT_NEAR(grid.sample({2, 0, 0})[0], 4.0f, 1e-5f);
    EXPECT_NEAR(grid.sample({-5, 3, 9})[0], 8.0f, 1e-5f) << "outside: the nearest face";
    // A quarter of the way along both axes: 0.25 * 4 + 0.25 * 8 = 3.
    EXPECT_NEAR(grid.sample({0.5f, 0, 0.25f})[0], 3.0f, 1e-5f);

    // The second and third texts also have too few probes, yet the error must name spacing or
    // origin, so those are checked first.
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {R"({"origin": [0, 0, 0], "spacing": [1, 1, 1], "counts": [2, 1, 1], "probes": []})", "/probes: expected 2 probes"},
             {R"({"origin": [0, 0, 0], "spacing": [0, 1, 1], "counts": [1, 1, 1], "probes": []})", "/spacing/0"},
             {R"({"origin": [0, 0], "spacing": [1, 1, 1], "counts": [1, 1, 1], "probes": []})", "/origin: expected"},
             {R"({"origin": [0, 0, 0], "spacing": [1, 1, 1], "counts": [1, 1, 1], "probes": [[1, 2]]})", "/probes/0: expected 27"},
         }) {
        try {
            LightProbeGrid::parse(text, "art/test_probes.json");
            ADD_FAILURE() << text;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST_F(ModelScene, ACopyBuildsTheNodesOnceFromItsModel) {
    auto roots = load(R"({"objects": [{"name": "Prop",
        "components": [{"type": "Model", "fields": {"path": "art/fixture.glb", "node": "Root"}}]}]})");
    GameObject& copy = need(world.instantiate(*roots[0]), "the copy");
    // The scene's object already has its nodes as children when it is copied. If the copy took
    // those along and its Model built them again, there would be two children.
    EXPECT_EQ(copy.transform().childCount(), 1) << "the nodes once, not the copied ones as well";
    EXPECT_TRUE(copy.transform().find("Root/Panel"));
}
