// The character controller's move: recover from overlaps, then collide and slide in three passes (up,
// across, down), trying a raised path over a step when the plain one is blocked.
#include "engine/physics/CharacterController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/data/Reflection.hpp"
#include "engine/physics/Scene.hpp"
#include "engine/scene/World.hpp"

namespace engine {

using physics::Proxy;
using physics::Scene;
using physics::WorldShape;

namespace {

enum class Pass { Up, Side, Down };

// Contact normals this close to straight up (within 5 degrees) are floor, whatever feature they come from.
constexpr float kLevel = 0.9962f;

struct PassResult {
    bool blocked = false;         // something turned the motion aside
    bool landed = false;          // stopped on walkable ground
    bool touched = false;         // going down, met something
    bool firstTouchSteep = false; // the first thing touched going down was too steep to stand on
    float firstTouchHeight = 0;   // where that was
};

class Walker {
public:
    Walker(Scene& scene, const Proxy& self, WorldShape capsule, float skin, float slopeLimit)
        : scene_(scene), self_(self), capsule_(capsule), skin_(skin),
          minWalkableY_(std::cos(slopeLimit * Mathf::Deg2Rad) - 1e-4f) {}

    Vector3 center() const { return capsule_.center; }
    // The height of the ground under the capsule when it stands: its lowest point less the skin.
    float groundHeight() const { return capsule_.center.y - capsule_.halfLength - capsule_.radius - skin_; }
    CollisionFlags flags() const { return flags_; }

    // Pushes the capsule out of anything it overlaps (a door closed on it, a spawn inside a wall).
    void recover() {
        std::vector<int> touching;
        for (int round = 0; round < 4; ++round) {
            touching.clear();
            scene_.overlapObstacles(capsule_.bounds().expanded(skin_), self_, touching);
            bool moved = false;
            for (int id : touching) {
                physics::Proximity p = physics::proximity(capsule_, scene_.proxy(id).shape);
                if (p.gap < skin_ - 1e-4f) {
                    capsule_.center += p.normal * (skin_ - p.gap);
                    moved = true;
                }
            }
            if (!moved) return;
        }
    }

    PassResult pass(Vector3 delta, Pass kind, bool reportFlags) {
        PassResult result;
        Vector3 planes[3];
        int planeCount = 0;
        Vector3 wanted = delta;
        for (int i = 0; i < 5 && delta.sqrMagnitude() > 1e-12f; ++i) {
            Scene::ObstacleHit hit;
            if (!scene_.sweepObstacles(capsule_, delta, skin_, self_, hit)) {
                capsule_.center += delta;
                break;
            }
            capsule_.center += delta * hit.sweep.fraction;
            delta *= 1.0f - hit.sweep.fraction;
            Vector3 n = hit.sweep.normal;
            if (reportFlags) flags_ |= flagFor(kind, n);
            if (kind == Pass::Up) {
                result.blocked = true;
                break;
            }
            bool faceContact = false;
            bool walkable = standsOn(scene_.proxy(hit.proxy), hit.sweep.point, faceContact);
            Vector3 slide = n;
            if (kind == Pass::Down) {
                if (i == 0) {
                    result.touched = true;
                    result.firstTouchSteep = !walkable;
                    result.firstTouchHeight = hit.sweep.point.y;
                }
                if (walkable) {
                    result.landed = true;
                    break;
                }
            } else if (!(walkable && faceContact) && n.y < kLevel) {
                // Across, anything but walkable ground is a wall: never climbed, only slid along. A touch
                // from straight below is let through however it is met: that is the seam between two floor
                // boxes, where the capsule only grazes the next one's edge.
                Vector3 h{n.x, 0.0f, n.z};
                if (h.sqrMagnitude() > 1e-8f) slide = h.normalized();
                result.blocked = true;
            }
            delta = Vector3::projectOnPlane(delta, slide);
            for (int k = 0; k < planeCount; ++k) {
                if (Vector3::dot(delta, planes[k]) >= -1e-7f) continue;
                // Caught in a crease: follow it, or stop in a corner of three.
                Vector3 crease = Vector3::cross(planes[k], slide).normalized();
                delta = planeCount >= 2 ? Vector3::zero() : crease * Vector3::dot(delta, crease);
                break;
            }
            if (planeCount < 3) planes[planeCount++] = slide;
            if (kind == Pass::Side && Vector3::dot(delta, wanted) <= 0.0f) break;
        }
        return result;
    }

    void restore(const Walker& other) {
        capsule_ = other.capsule_;
        flags_ = other.flags_;
    }

private:
    static CollisionFlags flagFor(Pass kind, Vector3 n) {
        if (kind == Pass::Down && n.y > 0.01f) return CollisionFlags::Below;
        if (kind == Pass::Up && n.y < -0.01f) return CollisionFlags::Above;
        if (n.y > 0.7f) return CollisionFlags::Below;
        if (n.y < -0.7f) return CollisionFlags::Above;
        return CollisionFlags::Sides;
    }

    // Whether the surface touched is ground to stand on: judged by the faces at the touching point (the
    // top of a step counts at its edge too), not by the rounded contact direction. A touch on an edge or
    // corner is no face contact, however flat it looks from the capsule.
    bool standsOn(const Proxy& obstacle, Vector3 point, bool& faceContact) const {
        Vector3 normals[3];
        int count = physics::surfaceNormals(obstacle.shape, point, normals);
        Vector3 best = normals[0];
        for (int i = 1; i < count; ++i)
            if (normals[i].y > best.y) best = normals[i];
        faceContact = count == 1;
        return best.y >= minWalkableY_;
    }

    Scene& scene_;
    const Proxy& self_;
    WorldShape capsule_;
    float skin_;
    float minWalkableY_;
    CollisionFlags flags_ = CollisionFlags::None;
};

float horizontalProgress(Vector3 from, Vector3 to, Vector3 direction) {
    return Vector3::dot(to - from, direction);
}

} // namespace

void CharacterController::reflect(TypeBuilder<CharacterController>& t) {
    t.base<Collider>();
    t.property<float>(
        "radius", [](const CharacterController& c) { return c.radius(); },
        [](CharacterController& c, float v) { c.setRadius(v); });
    t.property<float>(
        "height", [](const CharacterController& c) { return c.height(); },
        [](CharacterController& c, float v) { c.setHeight(v); });
    t.property<float>(
        "skinWidth", [](const CharacterController& c) { return c.skinWidth(); },
        [](CharacterController& c, float v) { c.setSkinWidth(v); });
    t.property<float>(
        "stepOffset", [](const CharacterController& c) { return c.stepOffset(); },
        [](CharacterController& c, float v) { c.setStepOffset(v); });
    t.property<float>(
        "slopeLimit", [](const CharacterController& c) { return c.slopeLimit(); },
        [](CharacterController& c, float v) { c.setSlopeLimit(v); });
    t.property<float>(
        "minMoveDistance", [](const CharacterController& c) { return c.minMoveDistance(); },
        [](CharacterController& c, float v) { c.setMinMoveDistance(v); });
}

void CharacterController::setRadius(float radius) {
    radius_ = std::max(radius, 0.0f);
    changed();
}
void CharacterController::setHeight(float height) {
    height_ = std::max(height, 0.0f);
    changed();
}
void CharacterController::setSkinWidth(float width) {
    skinWidth_ = std::max(width, 1e-4f);
}
void CharacterController::setStepOffset(float offset) {
    stepOffset_ = std::max(offset, 0.0f);
}
void CharacterController::setSlopeLimit(float degrees) {
    slopeLimit_ = Mathf::clamp(degrees, 0.0f, 180.0f);
}
void CharacterController::setMinMoveDistance(float distance) {
    minMoveDistance_ = std::max(distance, 0.0f);
}

WorldShape CharacterController::worldShape(const physics::Pose& pose) const {
    Vector3 s{std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z)};
    float radius = radius_ * std::max(s.x, s.z);
    float halfSegment = std::max(0.0f, height_ * s.y * 0.5f - radius);
    Vector3 mid = pose.transformPoint(center());
    return WorldShape::capsule(mid - Vector3::up() * halfSegment, mid + Vector3::up() * halfSegment, radius);
}

CollisionFlags CharacterController::move(Vector3 motion) {
    Scene* scene = physicsScene();
    if (!scene) return CollisionFlags::None;
    if (motion.magnitude() < minMoveDistance_) {
        velocity_ = Vector3::zero();
        return CollisionFlags::None;
    }
    scene->syncIfNeeded();
    scene->refreshMoved(*this);
    const Proxy& self = scene->proxy(scene->proxyOf(*this));
    Walker walker(*scene, self, self.shape, skinWidth_, slopeLimit_);
    Vector3 start = walker.center();
    walker.recover();

    Vector3 across{motion.x, 0.0f, motion.z};
    float up = std::max(motion.y, 0.0f), down = std::max(-motion.y, 0.0f);
    if (up > 0.0f) walker.pass(Vector3::up() * up, Pass::Up, true);
    if (across.sqrMagnitude() > 1e-12f) {
        Walker base = walker;
        PassResult plain = walker.pass(across, Pass::Side, true);
        if (plain.blocked && stepOffset_ > 0.0f) {
            // Blocked: try the same stride raised by the step offset and set down again. It counts only if it
            // gets further and comes down on ground to stand on, no higher than a step above the ground left.
            float ground = base.groundHeight();
            Walker raised = base;
            Vector3 before = raised.center();
            raised.pass(Vector3::up() * stepOffset_, Pass::Up, false);
            float lifted = raised.center().y - before.y;
            raised.pass(across, Pass::Side, true);
            PassResult landing = raised.pass(Vector3::down() * lifted, Pass::Down, true);
            Vector3 dir = across.normalized();
            bool further = horizontalProgress(before, raised.center(), dir) >
                           horizontalProgress(before, walker.center(), dir) + 1e-4f;
            bool standable = !landing.touched || (!landing.firstTouchSteep &&
                                                  landing.firstTouchHeight <= ground + stepOffset_ + 1e-4f);
            if (further && standable) walker.restore(raised);
        }
    }
    if (down > 0.0f) walker.pass(Vector3::down() * down, Pass::Down, true);

    Vector3 moved = walker.center() - start;
    transform().setPosition(transform().position() + moved);
    scene->refreshMoved(*this);
    float dt = world().time().deltaTime;
    velocity_ = dt > 0.0f ? moved / dt : Vector3::zero();
    flags_ = walker.flags();
    return flags_;
}

} // namespace engine
