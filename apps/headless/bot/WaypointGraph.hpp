#pragma once
// The walkable floor of a scene as a graph the bot plans over: a square lattice of spots where a walker
// of the given radius stands clear of every solid collider (those it may pass through aside: door leaves
// it opens, itself, loose items), over a floor it can stand on, joined to their eight neighbours (no
// corner cutting). Named waypoints (doors, rooms, item and puzzle spots) sit on lattice nodes, so the bot
// can say where it is and head for them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vector.hpp"

namespace engine {
class Collider;
class World;
} // namespace engine

namespace bot {

struct GraphSettings {
    float cell = 0.25f;      // lattice spacing, metres
    float clearance = 0.25f; // the walker's radius for the clearance test
    float floorY = 0.0f;     // the floor the lattice lies on
    float minX = -20, maxX = 20, minZ = -20, maxZ = 20; // the area searched
};

struct Waypoint {
    std::string name;
    std::string kind; // "door", "room", "spot"
    int node = -1;
};

class WaypointGraph {
public:
    using Passable = std::function<bool(const engine::Collider&)>;

    // Reads the World's physics: the floor under each lattice point and the colliders around it.
    static WaypointGraph build(engine::World& world, const GraphSettings& settings, const Passable& passable);

    std::size_t nodeCount() const { return nodes_.size(); }
    engine::Vector3 position(int node) const { return nodes_[static_cast<std::size_t>(node)].position; }
    const std::vector<int>& neighbours(int node) const { return nodes_[static_cast<std::size_t>(node)].links; }
    // The node nearest to a point (horizontally) within `within` metres; -1 when none is.
    int nearest(engine::Vector3 p, float within = 1.0f) const;

    // The nodes from `from` to `to`, both included; empty when `to` cannot be reached.
    std::vector<int> path(int from, int to) const;
    // Walking distance from `from` to every node (infinity where unreachable).
    std::vector<float> distancesFrom(int from) const;
    // Whether a walker can go straight from a to b: every lattice point along the segment is free.
    bool straight(engine::Vector3 a, engine::Vector3 b) const;

    void addWaypoint(const std::string& name, const std::string& kind, engine::Vector3 p);
    const std::vector<Waypoint>& waypoints() const { return waypoints_; }
    // The named waypoint nearest to a point, for telling where the bot is; null without any.
    const Waypoint* nearestWaypoint(engine::Vector3 p) const;

private:
    struct Node {
        engine::Vector3 position;
        std::vector<int> links;
    };
    int cellIndex(int ix, int iz) const { return iz * columns_ + ix; }
    int nodeOfCell(engine::Vector3 p) const;

    GraphSettings settings_;
    int columns_ = 0, rows_ = 0;
    std::vector<int> cellNode_; // lattice cell -> node, -1 where blocked
    std::vector<Node> nodes_;
    std::vector<Waypoint> waypoints_;
};

} // namespace bot
