#pragma once
// Triangle meshes on the CPU side. Every triangle (a, b, c) is wound so that cross(b - a, c - a) points
// out of the surface; the backends cull with that convention.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Frustum.hpp"

namespace engine {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    // The light map's coordinates (models' second UV set); unused elsewhere.
    Vector2 uv2;
};

// The joints (indices into the skin's joint list) that move a skinned vertex, and their weights, which
// add up to 1.
struct SkinWeights {
    uint8_t joints[4] = {0, 0, 0, 0};
    float weights[4] = {1, 0, 0, 0};
};

class Mesh {
public:
    Mesh();
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // One per vertex for a skinned mesh; empty otherwise.
    std::vector<SkinWeights> skinWeights;

    const Bounds& bounds() const { return bounds_; }
    std::size_t triangleCount() const { return indices.size() / 3; }
    // Unique for the process, so GPU caches never mistake a new mesh for a freed one.
    uint64_t id() const { return id_; }
    // Bumped by changed(); backends re-upload when it moves.
    uint32_t version() const { return version_; }
    // Call after editing vertices or indices.
    void changed();

    // Appends a triangle of existing vertices, reordered if needed so it faces the way its vertex
    // normals do. Degenerate triangles are dropped.
    void addTriangle(uint32_t a, uint32_t b, uint32_t c);
    uint32_t addVertex(Vector3 position, Vector3 normal, Vector2 uv);

private:
    Bounds bounds_;
    uint64_t id_;
    uint32_t version_ = 1;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// The built-in shapes, unit-sized around the origin like an editor's primitives.
namespace Meshes {
// 1 x 1 x 1.
MeshPtr cube();
// 1 x 1 in the XZ plane, facing +Y.
MeshPtr plane();
// 1 x 1 in the XY plane, facing -Z (towards a camera that looks along +Z).
MeshPtr quad();
// Radius 0.5, height 2 along Y.
MeshPtr cylinder();
// Radius 0.5.
MeshPtr sphere();
// Radius 0.5, height 2 along Y.
MeshPtr capsule();
// Ring of radius 0.4 around Y with a tube of radius 0.1.
MeshPtr torus();
// The unit square's upright triangle (base at y -0.5, apex at y 0.5), extruded over z -0.5..0.5.
MeshPtr prism();
// A built-in by its name in scene files ("Cube", "Plane", "Quad", "Cylinder", "Sphere", "Capsule",
// "Torus", "Prism"); null for anything else.
MeshPtr byName(const std::string& name);
const std::vector<std::string>& names();

// Fresh geometry with explicit detail.
std::shared_ptr<Mesh> makeBox(Vector3 size);
std::shared_ptr<Mesh> makeCylinder(float radius, float height, int segments);
std::shared_ptr<Mesh> makeSphere(float radius, int segments, int rings);
std::shared_ptr<Mesh> makeCapsule(float radius, float height, int segments, int rings);
std::shared_ptr<Mesh> makeTorus(float ringRadius, float tubeRadius, int segments, int sides);
std::shared_ptr<Mesh> makePrism();

// One mesh of many, each placed by its matrix (static geometry merged into one draw).
std::shared_ptr<Mesh> merge(const std::vector<std::pair<const Mesh*, Matrix4>>& parts);
} // namespace Meshes

} // namespace engine
