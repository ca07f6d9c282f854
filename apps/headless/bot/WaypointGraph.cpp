/*
 * Samples a level floor on a square grid, keeps the points where a walker can stand as nodes,
 * links neighbouring nodes and answers route queries over them. build comes first, since it fills
 * the cell table through which positions become node indices; the searches then work on indices
 * alone. Distances ignore height, and -1 stands for no node throughout. The grid is a snapshot: a
 * collider that moves after build does not change it.
 */
#include "apps/headless/bot/WaypointGraph.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/World.hpp"

namespace bot {

namespace {

using engine::Vector3;

// Heights above the floor at which the walker's body must be clear: knees, waist, head.
constexpr float kBodyHeights[] = {0.45f, 0.95f, 1.55f};
// How far above the floor a standing surface may lie (steps, rugs) and how far below.
constexpr float kFloorTolerance = 0.2f;

float flatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The ray starts 0.3 above the floor and runs 0.5 down, so it ends at the lower tolerance. A
// surface 0.25 up can be hit but is refused by the height test, and the normal limit rejects
// slopes steeper than about 45 degrees.
bool hasFloor(engine::PhysicsWorld& physics, Vector3 p, float floorY) {
    engine::RaycastHit hit;
    Vector3 from{p.x, floorY + 0.3f, p.z};
    if (!physics.raycast({from, {0, -1, 0}}, hit, 0.3f + kFloorTolerance)) return false;
    return hit.normal.y > 0.7f && std::fabs(hit.point.y - floorY) <= kFloorTolerance;
}

// With a radius of 0.45 or more the knee sphere reaches the floor itself, which then blocks the
// cell unless the caller's test lets it pass.
bool clear(engine::PhysicsWorld& physics, Vector3 p, float radius, const WaypointGraph::Passable& passable) {
    for (float h : kBodyHeights)
        for (engine::Collider* c : physics.overlapSphere({p.x, p.y + h, p.z}, radius))
            if (!passable(*c)) return false;
    return true;
}

} // namespace

WaypointGraph WaypointGraph::build(engine::World& world, const GraphSettings& settings, const Passable& passable) {
    WaypointGraph g;
    g.settings_ = settings;
    // The extra one counts both edges: a width of 10 with cells of 0.5 gives 21 columns, 0 to 20.
    g.columns_ = static_cast<int>(std::floor((settings.maxX - settings.minX) / settings.cell)) + 1;
    g.rows_ = static_cast<int>(std::floor((settings.maxZ - settings.minZ) / settings.cell)) + 1;
    g.cellNode_.assign(static_cast<std::size_t>(g.columns_ * g.rows_), -1);
    engine::PhysicsWorld& physics = world.system<engine::PhysicsWorld>();
    // The queries below must see colliders where their objects stand now, or cells would be judged
    // by old positions.
    physics.syncTransforms();
    for (int iz = 0; iz < g.rows_; ++iz)
        for (int ix = 0; ix < g.columns_; ++ix) {
            Vector3 p{settings.minX + static_cast<float>(ix) * settings.cell, settings.floorY,
                      settings.minZ + static_cast<float>(iz) * settings.cell};
            if (!hasFloor(physics, p, settings.floorY) || !clear(physics, p, settings.clearance, passable)) continue;
            // Taken before the push, the size is the index the new node is about to get.
            g.cellNode_[static_cast<std::size_t>(g.cellIndex(ix, iz))] = static_cast<int>(g.nodes_.size());
            g.nodes_.push_back({p, {}});
        }
    auto at = [&](int ix, int iz) {
        if (ix < 0 || iz < 0 || ix >= g.columns_ || iz >= g.rows_) return -1;
        return g.cellNode_[static_cast<std::size_t>(g.cellIndex(ix, iz))];
    };
    // Linking needs a second pass because a cell's later neighbours have no node number during the
    // first.
    for (int iz = 0; iz < g.rows_; ++iz)
        for (int ix = 0; ix < g.columns_; ++ix) {
            int n = at(ix, iz);
            if (n < 0) continue;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dz == 0) || at(ix + dx, iz + dz) < 0) continue;
                    // A diagonal step needs both sides free, or the walker would clip a corner.
                    if (dx != 0 && dz != 0 && (at(ix + dx, iz) < 0 || at(ix, iz + dz) < 0)) continue;
                    g.nodes_[static_cast<std::size_t>(n)].links.push_back(at(ix + dx, iz + dz));
                }
        }
    return g;
}

int WaypointGraph::nodeOfCell(Vector3 p) const {
    int ix = static_cast<int>(std::lround((p.x - settings_.minX) / settings_.cell));
    int iz = static_cast<int>(std::lround((p.z - settings_.minZ) / settings_.cell));
    if (ix < 0 || iz < 0 || ix >= columns_ || iz >= rows_) return -1;
    return cellNode_[static_cast<std::size_t>(cellIndex(ix, iz))];
}

// A node in the point's own cell wins at once, whatever the limit. Otherwise a square of cells is
// scanned, 7 by 7 for a limit of 1.5 and cells of 0.5, and nodes beyond the limit are dropped.
int WaypointGraph::nearest(Vector3 p, float within) const {
    int exact = nodeOfCell(p);
    if (exact >= 0) return exact;
    int best = -1;
    float bestDistance = within;
    int reach = static_cast<int>(std::ceil(within / settings_.cell));
    for (int dz = -reach; dz <= reach; ++dz)
        for (int dx = -reach; dx <= reach; ++dx) {
            int n = nodeOfCell({p.x + static_cast<float>(dx) * settings_.cell, p.y, p.z + static_cast<float>(dz) * settings_.cell});
            if (n < 0) continue;
            float d = flatDistance(position(n), p);
            if (d <= bestDistance) best = n, bestDistance = d;
        }
    return best;
}

// Dijkstra's search over the links; nodes that cannot be reached stay at infinity, as does every
// node when the start is invalid.
std::vector<float> WaypointGraph::distancesFrom(int from) const {
    std::vector<float> dist(nodes_.size(), std::numeric_limits<float>::infinity());
    if (from < 0 || static_cast<std::size_t>(from) >= nodes_.size()) return dist;
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    dist[static_cast<std::size_t>(from)] = 0;
    open.push({0.0f, from});
    while (!open.empty()) {
        auto [d, n] = open.top();
        open.pop();
        // A node is pushed again whenever its distance improves, so older, longer entries are
        // skipped here.
        if (d > dist[static_cast<std::size_t>(n)]) continue;
        for (int m : neighbours(n)) {
            float nd = d + flatDistance(position(n), position(m));
            if (nd < dist[static_cast<std::size_t>(m)]) {
                dist[static_cast<std::size_t>(m)] = nd;
                open.push({nd, m});
            }
        }
    }
    return dist;
}

// A* search with the flat distance to the goal as its estimate. Link costs are flat distances too,
// so the estimate never exceeds the real remainder and the route is final once the goal is popped.
// The result includes both ends, start first.
std::vector<int> WaypointGraph::path(int from, int to) const {
    if (from < 0 || to < 0) return {};
    std::vector<float> cost(nodes_.size(), std::numeric_limits<float>::infinity());
    std::vector<int> came(nodes_.size(), -1);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    Vector3 goal = position(to);
    cost[static_cast<std::size_t>(from)] = 0;
    open.push({flatDistance(position(from), goal), from});
    while (!open.empty()) {
        int n = open.top().second;
        open.pop();
        if (n == to) break;
        for (int m : neighbours(n)) {
            float c = cost[static_cast<std::size_t>(n)] + flatDistance(position(n), position(m));
            if (c < cost[static_cast<std::size_t>(m)]) {
                cost[static_cast<std::size_t>(m)] = c;
                came[static_cast<std::size_t>(m)] = n;
                open.push({c + flatDistance(position(m), goal), m});
            }
        }
    }
    // The start has no predecessor either, so a path from a node to itself must not be taken for
    // an unreachable goal.
    if (from != to && came[static_cast<std::size_t>(to)] < 0) return {};
    std::vector<int> out{to};
    while (out.back() != from) out.push_back(came[static_cast<std::size_t>(out.back())]);
    std::reverse(out.begin(), out.end());
    return out;
}

bool WaypointGraph::straight(Vector3 a, Vector3 b) const {
    float length = flatDistance(a, b);
    int samples = std::max(1, static_cast<int>(std::ceil(length / (settings_.cell * 0.5f))));
    for (int i = 0; i <= samples; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(samples);
        if (nodeOfCell(a + (b - a) * t) < 0) return false;
    }
    return true;
}

// A waypoint with no node within 1.5 is still stored, with node -1, and nearestWaypoint passes
// over it.
void WaypointGraph::addWaypoint(const std::string& name, const std::string& kind, Vector3 p) {
    waypoints_.push_back({name, kind, nearest(p, 1.5f)});
}

// Null when no waypoint has a node. The pointer leads into the waypoint list, so a later
// addWaypoint can invalidate it.
const Waypoint* WaypointGraph::nearestWaypoint(Vector3 p) const {
    const Waypoint* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Waypoint& w : waypoints_) {
        if (w.node < 0) continue;
        float d = flatDistance(position(w.node), p);
        if (d < bestDistance) best = &w, bestDistance = d;
    }
    return best;
}

} // namespace bot
