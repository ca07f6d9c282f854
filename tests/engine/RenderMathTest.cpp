// Matrices, frusta and the built-in meshes the renderer draws with.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/CameraRenderData.hpp"
#include "engine/render/Frustum.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/World.hpp"

using namespace engine;

namespace {

// Compares component by component but prints both whole vectors, so a failure on one axis shows
// the rest too.
void expectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

// The rect is x, y, width and height as fractions of the screen.
struct CameraCase {
    const char* name;
    bool orthographic;
    Vector3 euler;
    Vector4 rect;
};

} // namespace

// Takes the same point to the screen by two routes, the matrices with their viewport and the
// camera's own worldToScreenPoint, and expects them to agree.
TEST(RenderCameraMatrices, ProjectPointsWhereTheCameraSaysTheyAre) {
    const CameraCase cases[] = {
        {"perspective, level", false, {0, 0, 0}, {0, 0, 1, 1}},
        {"perspective, turned and pitched", false, {25, -130, 0}, {0, 0, 1, 1}},
        {"perspective, rolled, half viewport", false, {10, 40, 30}, {0.5f, 0.25f, 0.5f, 0.5f}},
        {"orthographic disc camera", true, {90, 0, 0}, {0, 0, 1, 1}},
        {"orthographic, turned, corner viewport", true, {15, 70, 0}, {0, 0, 0.3f, 0.4f}},
    };
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        // Must match the size given to cameraMatrices below, because worldToScreenPoint takes no
        // size and depends on the world's.
        world.setScreenSize(1280, 720);
        Camera* cam = world.createGameObject("cam")->addComponent<Camera>();
        cam->orthographic = c.orthographic;
        cam->rect = c.rect;
        cam->transform().setPosition({1, 2, -3});
        cam->transform().setRotation(Quaternion::euler(c.euler));
        CameraMatrices m = cameraMatrices(*cam, 1280, 720);
        // The points are given in camera space and then moved into the world, so they lie in front
        // of the camera whatever its rotation.
        for (Vector3 local : {Vector3(0.3f, -0.2f, 4), Vector3(-1.5f, 0.8f, 7), Vector3(2, 1, 12)}) {
            Vector3 world3 = cam->transform().transformPoint(local);
            Vector3 ndc = m.viewProjection.multiplyPoint(world3);
            Vector3 expected = cam->worldToScreenPoint(world3);
            // Maps -1..1 onto the viewport in pixels. With the rect {0.5, 0.25, 0.5, 0.5} the
            // viewport is 640, 180, 640, 360, so an x of 0 lands at 640 + 0.5 * 640 = 960.
            float sx = static_cast<float>(m.viewport[0]) + (ndc.x * 0.5f + 0.5f) * static_cast<float>(m.viewport[2]);
            float sy = static_cast<float>(m.viewport[1]) + (ndc.y * 0.5f + 0.5f) * static_cast<float>(m.viewport[3]);
            // The tolerance of just over half a pixel leaves room for viewport edges rounded to
            // whole pixels.
            EXPECT_NEAR(sx, expected.x, 0.6f);
            EXPECT_NEAR(sy, expected.y, 0.6f);
            EXPECT_NEAR(m.view.multiplyPoint3x4(world3).z, expected.z, 1e-3f) << "view z is the distance along the axis";
            EXPECT_GT(ndc.z, -1.0f);
            EXPECT_LT(ndc.z, 1.0f);
        }
    }
}

// The camera is left at the origin looking along +Z, so a point's z is its distance. Depth must
// run from -1 at the near plane to 1 at the far plane for both kinds of projection.
TEST(RenderCameraMatrices, NearAndFarPlanesMapToTheDepthRange) {
    World world;
    Camera* cam = world.createGameObject("cam")->addComponent<Camera>();
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 40;
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        CameraMatrices m = cameraMatrices(*cam, 800, 600);
        EXPECT_NEAR(m.viewProjection.multiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-4f);
        EXPECT_NEAR(m.viewProjection.multiplyPoint({0, 0, 40}).z, 1.0f, 1e-4f);
    }
}

TEST(RenderMatrix, TrsInverseAndReflectionAgreeWithTransforms) {
    World world;
    GameObject* parent = world.createGameObject("parent");
    GameObject* child = world.createGameObject("child", &parent->transform());
    parent->transform().setLocalPosition({1, 2, 3});
    parent->transform().setLocalRotation(Quaternion::euler(10, 20, 30));
    parent->transform().setLocalScale({2, 2, 2});
    child->transform().setLocalPosition({0.5f, -1, 2});
    child->transform().setLocalRotation(Quaternion::euler(-40, 5, 60));
    const Transform& t = child->transform();
    // The parent's matrix stands on the left, so a point passes through the child's transform
    // first. Swapping the factors would give a different place, since both rotate and move.
    Matrix4 m = Matrix4::trs(parent->transform().localPosition(), parent->transform().localRotation(),
                             parent->transform().localScale()) *
                Matrix4::trs(t.localPosition(), t.localRotation(), t.localScale());
    Vector3 p{0.3f, 0.7f, -1.1f};
    expectNear(m.multiplyPoint3x4(p), t.transformPoint(p));
    expectNear(m.inverse().multiplyPoint3x4(m.multiplyPoint3x4(p)), p);
    Matrix4 mirror = Matrix4::reflection({0, 0, 1}, 2); // the plane z = 2
    // Reflecting z = 5 in the plane z = 2 gives 2 * 2 - 5 = -1, with x and y untouched.
    expectNear(mirror.multiplyPoint3x4({1, 1, 5}), {1, 1, -1});
    EXPECT_LT(mirror.determinant(), 0) << "a reflection turns handedness round";
    // A view matrix undoes position and rotation but not scale, so the parent's factor of 2 stays:
    // (0.3, 0.7, -1.1) becomes (0.6, 1.4, -2.2). This simple form holds because that scale is
    // uniform.
    expectNear(Matrix4::view(t.position(), t.rotation()).multiplyPoint3x4(t.transformPoint(p)),
               Vector3::scale(p, {2, 2, 2}));
}

// Takes the planes from a combined projection and view matrix, with the eye at the origin looking
// along +Z, the near plane at 0.3 and the far plane at 50.
TEST(RenderFrustum, KeepsWhatIsInsideAndDropsWhatIsBehindOrBeside) {
    Matrix4 vp = Matrix4::perspective(60, 16.0f / 9.0f, 0.3f, 50) * Matrix4::view({0, 0, 0}, Quaternion::identity());
    Frustum f = Frustum::fromMatrix(vp);
    struct Case {
        const char* name;
        Bounds box;
        bool visible;
    };
    // The box past the far plane starts at z 60, beyond 50. The box around the eye has corners
    // behind the near plane and must still be kept, which a test of single corners could get
    // wrong.
    const Case cases[] = {
        {"straight ahead", {{-0.5f, -0.5f, 4.5f}, {0.5f, 0.5f, 5.5f}}, true},
        {"behind the eye", {{-0.5f, -0.5f, -5.5f}, {0.5f, 0.5f, -4.5f}}, false},
        {"far to the left", {{-40, -0.5f, 4.5f}, {-39, 0.5f, 5.5f}}, false},
        {"past the far plane", {{-0.5f, -0.5f, 60}, {0.5f, 0.5f, 61}}, false},
        {"straddling the left edge", {{-4, -0.5f, 4.5f}, {-2.5f, 0.5f, 5.5f}}, true},
        {"around the eye", {{-1, -1, -1}, {1, 1, 1}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(f.intersects(c.box), c.visible) << c.name;
}

TEST(RenderMesh, BuiltinsFaceOutwardWithUnitNormalsAndTightBounds) {
    for (const std::string& name : Meshes::names()) {
        SCOPED_TRACE(name);
        MeshPtr mesh = Meshes::byName(name);
        ASSERT_TRUE(mesh);
        ASSERT_FALSE(mesh->indices.empty());
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        // Counted over the mesh and checked once, so a wholly inverted mesh gives one failure with
        // a total instead of one for each triangle.
        int inward = 0;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vertex& a = mesh->vertices[mesh->indices[i]];
            const Vertex& b = mesh->vertices[mesh->indices[i + 1]];
            const Vertex& c = mesh->vertices[mesh->indices[i + 2]];
            // The cross product of two edges follows the winding order. A dot product of zero also
            // counts as inward, so triangles with no area are caught too.
            Vector3 face = Vector3::cross(b.position - a.position, c.position - a.position);
            if (Vector3::dot(face, a.normal + b.normal + c.normal) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << "every triangle winds towards its normals";
        for (const Vertex& v : mesh->vertices) EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-3f);
        Bounds b = mesh->bounds();
        // The limit is 1 because the capsule reaches that height, as checked after the loop. The
        // small margin is for rounding.
        EXPECT_LE(b.max.y, 1.0f + 1e-4f);
        EXPECT_GE(b.min.y, -1.0f - 1e-4f);
    }
    EXPECT_EQ(Meshes::byName("Teapot"), nullptr);
    expectNear(Meshes::capsule()->bounds().max, {0.5f, 1.0f, 0.5f});
    expectNear(Meshes::cube()->bounds().min, {-0.5f, -0.5f, -0.5f});
}

// Merging must bake each part's matrix into its vertices and still leave the triangles facing
// outward.
TEST(RenderMesh, MergePlacesPartsAndKeepsMirroredPartsFacingOut) {
    MeshPtr cube = Meshes::cube();
    Matrix4 moved = Matrix4::trs({10, 0, 0}, Quaternion::euler(0, 45, 0), {1, 2, 1});
    // A negative scale on one axis mirrors the cube and reverses its winding. Unless merge turns
    // those triangles round again, they would face inward and fail the loop below.
    Matrix4 mirrored = Matrix4::trs({-10, 0, 0}, Quaternion::identity(), {-1, 1, 1});
    auto merged = Meshes::merge({{cube.get(), moved}, {cube.get(), mirrored}});
    EXPECT_EQ(merged->vertices.size(), cube->vertices.size() * 2);
    EXPECT_EQ(merged->triangleCount(), cube->triangleCount() * 2);
    // The first cube is stretched to twice its height, so its top is at 0.5 * 2 = 1, and turning
    // about Y does not change that. The lowest x comes from the mirrored cube: -10 - 0.5 = -10.5.
    EXPECT_NEAR(merged->bounds().max.y, 1.0f, 1e-4f);
    EXPECT_NEAR(merged->bounds().min.x, -10.5f, 1e-4f);
    for (std::size_t i = 0; i < merged->indices.size(); i += 3) {
        const Vertex& a = merged->vertices[merged->indices[i]];
        const Vertex& b = merged->vertices[merged->indices[i + 1]];
        const Vertex& c = merged->vertices[merged->indices[i + 2]];
        Vector3 face = Vector3::cross(b.position - a.position, c.position - a.position);
        // Stops at the first bad triangle. Dividing by 3 turns the index position into a triangle
        // number.
        ASSERT_GT(Vector3::dot(face, a.normal), 0) << "triangle " << i / 3;
    }
}
