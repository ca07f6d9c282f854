// Ray casts, overlaps and the character controller's obstacle sweeps.
#include <algorithm>

#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/Scene.hpp"
#include "engine/scene/World.hpp"

namespace engine::physics {

RaycastHit Scene::makeHit(int id, Vector3 point, Vector3 normal, float distance) const {
    const Proxy& p = proxies_[static_cast<std::size_t>(id)];
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = p.collider;
    hit.rigidbody = p.body >= 0 ? bodies_[static_cast<std::size_t>(p.body)].rb : nullptr;
    // Reports the body's transform when there is one, even if the collider hit sits on a child.
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &p.collider->transform();
    return hit;
}

bool Scene::raycast(const Ray& ray, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers,
                    RaycastHit& hit) {
    syncIfNeeded();
    Vector3 dir = ray.direction.normalized();
    // Written as a negation so that a NaN distance is refused along with a negative one.
    if (dir == Vector3::zero() || !(maxDistance >= 0.0f)) return false;
    Vector3 origin = ray.origin;
    int best = -1;
    float bestT = maxDistance;
    Vector3 bestNormal;
    auto visit = [&](int id, float& maxT) {
        const Proxy& p = proxies_[static_cast<std::size_t>(id)];
        // Needed even though static triggers have their own tree, as triggers on bodies sit among
        // the movers.
        if (!mask.contains(p.layer) || (p.trigger && triggers == QueryTriggerInteraction::Ignore)) return;
        float t;
        Vector3 n;
        // The first hit may lie exactly at maxDistance; later ones must be strictly nearer, so on
        // a tie the earlier find stays.
        if (raycastShape(p.shape, origin, dir, maxT, t, n) && (best < 0 || t < bestT)) {
            best = id;
            bestT = t;
            bestNormal = n;
            maxT = t;
        }
    };
    // The three searches share bestT. After a solid hit at 5 on a ray of 100, the movers are
    // searched only up to 5.
    staticSolids_.raycast(origin, dir, bestT, visit);
    if (triggers == QueryTriggerInteraction::Collide) staticTriggers_.raycast(origin, dir, bestT, visit);
    movers_.raycast(origin, dir, bestT, visit);
    if (best < 0) return false;
    hit = makeHit(best, origin + dir * bestT, bestNormal, bestT);
    return true;
}

std::vector<RaycastHit> Scene::raycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                          QueryTriggerInteraction triggers) {
    syncIfNeeded();
    std::vector<RaycastHit> hits;
    Vector3 dir = ray.direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance >= 0.0f)) return hits;
    Vector3 origin = ray.origin;
    // Leaves maxT alone, unlike raycast, so that hits behind the nearest one are found too.
    auto visit = [&](int id, float& maxT) {
        const Proxy& p = proxies_[static_cast<std::size_t>(id)];
        if (!mask.contains(p.layer) || (p.trigger && triggers == QueryTriggerInteraction::Ignore)) return;
        float t;
        Vector3 n;
        if (raycastShape(p.shape, origin, dir, maxT, t, n))
            hits.push_back(makeHit(id, origin + dir * t, n, t));
    };
    staticSolids_.raycast(origin, dir, maxDistance, visit);
    if (triggers == QueryTriggerInteraction::Collide)
        staticTriggers_.raycast(origin, dir, maxDistance, visit);
    movers_.raycast(origin, dir, maxDistance, visit);
    // Hits arrive tree by tree and need sorting by distance; equal distances come out in no
    // particular order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<Collider*> Scene::overlap(const WorldShape& shape, LayerMask mask,
                                      QueryTriggerInteraction triggers, bool firstOnly) {
    syncIfNeeded();
    std::vector<Collider*> out;
    Aabb box = shape.bounds();
    auto visit = [&](int id) {
        // The tree walk goes on, but the costly shape test is skipped once there is an answer.
        if (firstOnly && !out.empty()) return;
        const Proxy& p = proxies_[static_cast<std::size_t>(id)];
        if (!mask.contains(p.layer) || (p.trigger && triggers == QueryTriggerInteraction::Ignore)) return;
        // The trees compare boxes only; this exact test drops shapes whose boxes touch but which
        // do not.
        if (overlaps(shape, p.shape)) out.push_back(p.collider);
    };
    staticSolids_.query(box, visit);
    if (triggers == QueryTriggerInteraction::Collide) staticTriggers_.query(box, visit);
    movers_.query(box, visit);
    return out;
}

bool Scene::isObstacleForController(const Proxy& p, const Proxy& self) const {
    // Other colliders on the controller's own object never block it.
    if (&p == &self || p.trigger || p.object == self.object) return false;
    // Dynamic bodies do not stop a controller. Static colliders, kinematic bodies and other
    // controllers have to pass the layer check.
    if (isDynamic(p.body)) return false;
    return collides(p, self);
}

// Finds the earliest obstacle along delta, with fractions of delta from 0 to 1. It does not sync,
// so the trees must be current on entry. When nothing is hit, the caller's hit stays as it was.
bool Scene::sweepObstacles(const WorldShape& mover, Vector3 delta, float gap, const Proxy& self,
                           ObstacleHit& hit) {
    // Widened by the gap, so obstacles the mover must keep its distance from are candidates too;
    // the extra millimetre allows for rounding.
    Aabb moverBox = mover.bounds().expanded(gap + 1e-3f);
    Aabb swept = moverBox.swept(delta);
    Vector3 extents = moverBox.extents(), start = moverBox.center(), inverse = safeInverse(delta);
    // Candidates in the order the mover's box reaches theirs, so the search stops at the first real hit.
    std::vector<std::pair<float, int>> candidates;
    auto consider = [&](int id) {
        const Proxy& p = proxies_[static_cast<std::size_t>(id)];
        if (!isObstacleForController(p, self)) return;
        // Growing the obstacle by the mover's extents reduces box against box to a ray from the
        // mover's centre. With extent 0.5, start 0, delta 10 and an obstacle at 5, the ray enters
        // at 4.5, a fraction of 0.45.
        Aabb grown{p.box.min - extents, p.box.max + extents};
        float enter = grown.rayEntry(start, inverse, 1.0f);
        if (enter != kInfinity) candidates.emplace_back(enter, id);
    };
    staticSolids_.query(swept, consider);
    movers_.query(swept, consider);
    std::sort(candidates.begin(), candidates.end());
    bool found = false;
    for (const auto& [enter, id] : candidates) {
        // A shape cannot be reached before its box. Once a hit at 0.3 is known, a candidate
        // entering at 0.35 and all those after it can be left out.
        if (found && enter > hit.sweep.fraction) break;
        SweepHit h;
        if (!sweep(mover, delta, proxies_[static_cast<std::size_t>(id)].shape, gap, h)) continue;
        if (!found || h.fraction < hit.sweep.fraction) {
            hit.sweep = h;
            hit.proxy = id;
            found = true;
        }
    }
    return found;
}

// Appends to out without clearing it. The match is by box alone, so a listed proxy may not touch
// the actual shape.
void Scene::overlapObstacles(const Aabb& box, const Proxy& self, std::vector<int>& out) {
    auto visit = [&](int id) {
        if (isObstacleForController(proxies_[static_cast<std::size_t>(id)], self)) out.push_back(id);
    };
    staticSolids_.query(box, visit);
    movers_.query(box, visit);
}

} // namespace engine::physics
