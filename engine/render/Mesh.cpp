/*
 * Builds triangle meshes in code: boxes, round shapes, a prism and merged copies of other meshes.
 * The shape makers add vertices with their normals before the triangles that use them, because
 * addTriangle reads those normals to settle the winding, and end with changed(). The make
 * functions return a new mesh per call, while cube() and its like build one on first use and hand
 * the same one to every caller. merge fills the arrays directly and so looks after winding itself.
 */
#include "engine/render/Mesh.hpp"

#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::atomic<uint64_t> nextMeshId{1};
}

// The atomic counter gives meshes built on different threads different ids, starting at 1.
Mesh::Mesh() : id_(nextMeshId.fetch_add(1)) {}

// Call this after editing vertices: addVertex and addTriangle update neither version nor bounds.
// The bounds start from the first vertex and grow over the rest; an empty mesh gets default
// bounds.
void Mesh::changed() {
    ++version_;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    bounds_ = {vertices[0].position, vertices[0].position};
    for (const Vertex& v : vertices) bounds_.encapsulate(v.position);
}

uint32_t Mesh::addVertex(Vector3 position, Vector3 normal, Vector2 uv) {
    vertices.push_back({position, normal, uv, {}});
    return static_cast<uint32_t>(vertices.size() - 1);
}

void Mesh::addTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vertex &va = vertices[a], &vb = vertices[b], &vc = vertices[c];
    Vector3 face = Vector3::cross(vb.position - va.position, vc.position - va.position);
    // The cross product's length is twice the area, so this drops triangles below about 5e-8 in
    // area, such as the half of each quad that collapses at a sphere's pole.
    if (face.sqrMagnitude() < 1e-14f) return;
    Vector3 wanted = va.normal + vb.normal + vc.normal;
    // Callers may pass corners either way round; the stored order makes cross(b - a, c - a) point
    // along the summed normals. Corners (0, 0, 0), (1, 0, 0), (0, 1, 0) with normals along -z have
    // a face along +z, so they are stored as a, c, b.
    if (Vector3::dot(face, wanted) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

namespace Meshes {
namespace {

// A flat rectangle from corner `origin` spanned by u and v, facing `normal`.
void addFace(Mesh& m, Vector3 origin, Vector3 u, Vector3 v, Vector3 normal) {
    uint32_t i0 = m.addVertex(origin, normal, {0, 0});
    uint32_t i1 = m.addVertex(origin + u, normal, {1, 0});
    uint32_t i2 = m.addVertex(origin + u + v, normal, {1, 1});
    uint32_t i3 = m.addVertex(origin + v, normal, {0, 1});
    // The halves share the diagonal i0 to i2. addTriangle turns both towards normal, so swapping u
    // and v changes only the uv layout.
    m.addTriangle(i0, i1, i2);
    m.addTriangle(i0, i2, i3);
}

// Rows of vertices joined into quads; row r has `columns + 1` vertices starting at first + r * (columns + 1).
void stitchGrid(Mesh& m, uint32_t first, int rows, int columns) {
    // With 24 columns a row holds 25 vertices, so row 1 starts at first + 25.
    auto at = [&](int r, int c) { return first + static_cast<uint32_t>(r * (columns + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            m.addTriangle(at(r, c), at(r, c + 1), at(r + 1, c + 1));
            m.addTriangle(at(r, c), at(r + 1, c + 1), at(r + 1, c));
        }
}

void addDisc(Mesh& m, float radius, float y, Vector3 normal, int segments) {
    uint32_t centre = m.addVertex({0, y, 0}, normal, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        float c = std::cos(a), s = std::sin(a);
        m.addVertex({c * radius, y, s * radius}, normal, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int i = 0; i < segments; ++i) m.addTriangle(centre, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
}

// Latitude rings from the north pole (phi 0) down to phi1, with the sphere centre moved by `shift`
// for the rings in [phiSplitFrom, ...) — the capsule's two halves.
void addSphereBand(Mesh& m, float radius, float phi0, float phi1, int rings, int segments, float yShift) {
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float phi = phi0 + (phi1 - phi0) * static_cast<float>(r) / static_cast<float>(rings);
        // The first and last columns share positions but have u = 0 and u = 1; with one shared
        // vertex the last strip would run the whole picture backwards.
        for (int s = 0; s <= segments; ++s) {
            float theta = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            Vector2 uv{static_cast<float>(s) / static_cast<float>(segments), 1.0f - phi / Mathf::PI};
            // yShift moves only the position. The normal stays that of the unshifted sphere, so
            // shading runs on smoothly where a capsule's cap meets its tube.
            m.addVertex(n * radius + Vector3(0, yShift, 0), n, uv);
        }
    }
    stitchGrid(m, first, rings, segments);
}

template <typename Make> MeshPtr cached(Make make) {
    // One static exists per instantiation, and every lambda has its own type, so each caller below
    // gets its own mesh. Function pointers of one type would all share the first mesh made.
    // Initialisation runs once even with several threads.
    static const MeshPtr mesh = make();
    return mesh;
}

} // namespace

std::shared_ptr<Mesh> makeBox(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    Vector3 h = size * 0.5f;
    addFace(*m, {-h.x, -h.y, -h.z}, {size.x, 0, 0}, {0, size.y, 0}, Vector3::back());
    addFace(*m, {h.x, -h.y, h.z}, {-size.x, 0, 0}, {0, size.y, 0}, Vector3::forward());
    addFace(*m, {-h.x, -h.y, h.z}, {0, 0, -size.z}, {0, size.y, 0}, Vector3::left());
    addFace(*m, {h.x, -h.y, -h.z}, {0, 0, size.z}, {0, size.y, 0}, Vector3::right());
    addFace(*m, {-h.x, h.y, -h.z}, {size.x, 0, 0}, {0, 0, size.z}, Vector3::up());
    addFace(*m, {-h.x, -h.y, h.z}, {size.x, 0, 0}, {0, 0, -size.z}, Vector3::down());
    m->changed();
    return m;
}

std::shared_ptr<Mesh> makeCylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    float h = height * 0.5f;
    uint32_t first = static_cast<uint32_t>(m->vertices.size());
    for (int row = 0; row <= 1; ++row) {
        float y = row == 0 ? h : -h;
        for (int i = 0; i <= segments; ++i) {
            float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
            Vector3 n{std::cos(a), 0, std::sin(a)};
            m->addVertex({n.x * radius, y, n.z * radius}, n,
                         {static_cast<float>(i) / static_cast<float>(segments), row == 0 ? 1.0f : 0.0f});
        }
    }
    stitchGrid(*m, first, 1, segments);
    // The caps bring their own vertices: a rim vertex shared with the side could hold only one
    // normal and would blur the edge.
    addDisc(*m, radius, h, Vector3::up(), segments);
    addDisc(*m, radius, -h, Vector3::down(), segments);
    m->changed();
    return m;
}

std::shared_ptr<Mesh> makeSphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    addSphereBand(*m, radius, 0.0f, Mathf::PI, rings, segments, 0.0f);
    m->changed();
    return m;
}

std::shared_ptr<Mesh> makeCapsule(float radius, float height, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5, so the caps span y
    // 0.5 to 1 and -0.5 to -1. A height up to twice the radius gives 0, which leaves a sphere
    // without a tube.
    float shift = std::fmax(height * 0.5f - radius, 0.0f);
    int half = std::max(rings / 2, 1);
    addSphereBand(*m, radius, 0.0f, Mathf::PI * 0.5f, half, segments, shift);
    addSphereBand(*m, radius, Mathf::PI * 0.5f, Mathf::PI, half, segments, -shift);
    if (shift > 0) {
        uint32_t first = static_cast<uint32_t>(m->vertices.size());
        for (int row = 0; row <= 1; ++row)
            for (int i = 0; i <= segments; ++i) {
                float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
                Vector3 n{std::cos(a), 0, std::sin(a)};
                // v is 0.5 at both ends, the value the caps have at phi = pi / 2, so it does not
                // jump at the joins.
                m->addVertex(n * radius + Vector3(0, row == 0 ? shift : -shift, 0), n,
                             {static_cast<float>(i) / static_cast<float>(segments), 0.5f});
            }
        stitchGrid(*m, first, 1, segments);
    }
    m->changed();
    return m;
}

std::shared_ptr<Mesh> makeTorus(float ringRadius, float tubeRadius, int segments, int sides) {
    auto m = std::make_shared<Mesh>();
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        Vector3 dir{std::cos(a), 0, std::sin(a)};
        for (int t = 0; t <= sides; ++t) {
            float b = 2.0f * Mathf::PI * static_cast<float>(t) / static_cast<float>(sides);
            // b runs round the tube, from outwards at 0 to up at pi / 2; n serves as both the
            // offset from the ring and the normal.
            Vector3 n = dir * std::cos(b) + Vector3::up() * std::sin(b);
            m->addVertex(dir * ringRadius + n * tubeRadius, n,
                         {static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(t) / static_cast<float>(sides)});
        }
    }
    stitchGrid(*m, 0, segments, sides);
    m->changed();
    return m;
}

// The triangle of the unit square standing on its base (apex at +y), as thick as the square is wide:
// a badge's triangle, scaled like a cube. Flat faces, so each side reads as one edge.
std::shared_ptr<Mesh> makePrism() {
    auto m = std::make_shared<Mesh>();
    const Vector3 corners[3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0.5f, 0}};
    for (float z : {-0.5f, 0.5f}) {
        Vector3 n{0, 0, z < 0 ? -1.0f : 1.0f};
        uint32_t a = m->addVertex(corners[0] + Vector3{0, 0, z}, n, {0, 0});
        uint32_t b = m->addVertex(corners[1] + Vector3{0, 0, z}, n, {1, 0});
        uint32_t c = m->addVertex(corners[2] + Vector3{0, 0, z}, n, {0.5f, 1});
        m->addTriangle(a, b, c);
    }
    for (int i = 0; i < 3; ++i) {
        Vector3 p = corners[i], q = corners[(i + 1) % 3];
        // The corners run anticlockwise in x and y, so an edge crossed with +z points outwards:
        // the base edge (1, 0, 0) gives (0, -1, 0).
        Vector3 n = Vector3::cross(q - p, Vector3{0, 0, 1}).normalized();
        addFace(*m, p + Vector3{0, 0, -0.5f}, q - p, {0, 0, 1}, n);
    }
    m->changed();
    return m;
}

MeshPtr cube() {
    return cached([] { return makeBox({1, 1, 1}); });
}

MeshPtr plane() {
    return cached([] {
        auto m = std::make_shared<Mesh>();
        addFace(*m, {-0.5f, 0, -0.5f}, {0, 0, 1}, {1, 0, 0}, Vector3::up());
        m->changed();
        return m;
    });
}

MeshPtr quad() {
    return cached([] {
        auto m = std::make_shared<Mesh>();
        addFace(*m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, Vector3::back());
        m->changed();
        return m;
    });
}

MeshPtr cylinder() {
    return cached([] { return makeCylinder(0.5f, 2.0f, 24); });
}
MeshPtr sphere() {
    return cached([] { return makeSphere(0.5f, 24, 16); });
}
MeshPtr capsule() {
    return cached([] { return makeCapsule(0.5f, 2.0f, 24, 16); });
}
MeshPtr torus() {
    return cached([] { return makeTorus(0.4f, 0.1f, 32, 12); });
}
MeshPtr prism() {
    return cached([] { return makePrism(); });
}

const std::vector<std::string>& names() {
    static const std::vector<std::string> all{"Cube", "Plane", "Quad", "Cylinder", "Sphere", "Capsule", "Torus", "Prism"};
    return all;
}

// The match is exact, case included, and an unknown name gives null. A new shape needs a line here
// as well as in names().
MeshPtr byName(const std::string& name) {
    if (name == "Cube") return cube();
    if (name == "Plane") return plane();
    if (name == "Quad") return quad();
    if (name == "Cylinder") return cylinder();
    if (name == "Sphere") return sphere();
    if (name == "Capsule") return capsule();
    if (name == "Torus") return torus();
    if (name == "Prism") return prism();
    return nullptr;
}

std::shared_ptr<Mesh> merge(const std::vector<std::pair<const Mesh*, Matrix4>>& parts) {
    auto out = std::make_shared<Mesh>();
    for (const auto& [mesh, matrix] : parts) {
        if (!mesh) continue;
        // The inverse transpose keeps normals perpendicular under uneven scale: scale (2, 1, 1)
        // takes (1, 1, 0) to (0.5, 1, 0) before normalising, where the matrix itself would give
        // (2, 1, 0).
        Matrix4 normalMatrix = matrix.inverse().transposed();
        bool mirrored = matrix.determinant() < 0;
        // Taken before this part's vertices go in: after a 24-vertex part, index 3 of the next
        // becomes 27.
        uint32_t base = static_cast<uint32_t>(out->vertices.size());
        for (const Vertex& v : mesh->vertices)
            out->vertices.push_back(
                {matrix.multiplyPoint3x4(v.position), normalMatrix.multiplyVector(v.normal).normalized(), v.uv, v.uv2});
        for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            uint32_t a = base + mesh->indices[i], b = base + mesh->indices[i + 1], c = base + mesh->indices[i + 2];
            // A negative determinant turns triangles inside out, so swapping two corners restores
            // the winding. Triangles flattened by the matrix are kept, as addTriangle is not used
            // here.
            if (mirrored) std::swap(b, c);
            out->indices.insert(out->indices.end(), {a, b, c});
        }
    }
    out->changed();
    return out;
}

} // namespace Meshes

} // namespace engine
