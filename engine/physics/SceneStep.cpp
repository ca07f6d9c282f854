// One simulation step: velocities, contacts, a sequential-impulse solve with split position correction,
// continuous collision against static and kinematic colliders, sleeping, then triggers.
#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/Scene.hpp"
#include "engine/scene/World.hpp"

namespace engine::physics {

namespace {

constexpr float kContactMargin = 0.02f;  // shapes closer than this get (speculative) contacts
constexpr float kSlop = 0.005f;          // penetration left alone, so resting contacts persist
constexpr float kCorrection = 0.4f;      // share of the remaining penetration removed per step
constexpr float kContinuousGap = 0.005f; // where a fast body is stopped short of what it would pass
constexpr float kTimeToSleep = 0.4f;
constexpr float kContactSpinDamping = 4.0f; // per second, while touching: rolling things come to rest
// Below 1, so an impulse that no longer fits fades out instead of being replayed in full.
constexpr float kWarmStart = 0.9f;

// Expects a unit n. With |n.x| at least 0.57735 the first form is at least that long; otherwise y
// and z hold over two thirds of the squared length. For n = (0, 0, 1) the first form would be a
// zero vector that cannot be normalized, while the second gives (0, 1, 0).
Vector3 perpendicular(Vector3 n) {
    Vector3 t = std::fabs(n.x) >= 0.57735f ? Vector3{n.y, -n.x, 0.0f} : Vector3{0.0f, n.z, -n.y};
    return t.normalized();
}

Vector3 capped(Vector3 w, float limit) {
    float speed = w.magnitude();
    return speed > limit ? w * (limit / speed) : w;
}

// Turns q about the world-space axis w: 2 rad/s over 0.02 s is 0.04 rad, about 2.3 degrees. The
// early return also keeps w / speed from dividing by zero.
Quaternion integrateRotation(Quaternion q, Vector3 w, float dt) {
    float speed = w.magnitude();
    if (speed * dt < 1e-9f) return q;
    return (Quaternion::angleAxis(speed * dt * Mathf::Rad2Deg, w / speed) * q).normalized();
}

} // namespace

// The order matters: sleepers wake before integrateVelocities picks the awake bodies that the
// later phases work on, findContacts needs the solver slots handed out there, and triggers are
// judged after the bodies have moved. The negated test also turns away a NaN dt.
void Scene::step(float dt) {
    if (!(dt > 0.0f)) return;
    applyMoveTargets();
    syncAll();
    syncBodies(dt);
    wakeTouchedSleepers(dt);
    integrateVelocities(dt);
    findContacts(dt);
    solve(dt);
    integratePositions(dt);
    updateSleep(dt);
    updateTrees();
    updateTriggers();
}

// Wakes sleeping dynamic bodies within reach of a moving kinematic body or of an awake dynamic one
// whose calmTime is 0. A body that is already settling wakes nobody, so a pile can come to rest.
void Scene::wakeTouchedSleepers(float dt) {
    auto wakeNear = [&](const Body& mover, int moverIndex, Vector3 velocity) {
        for (int pid : mover.proxies) {
            const Proxy& p = proxies_[static_cast<std::size_t>(pid)];
            if (p.trigger) continue;
            // The box grows by the distance covered in the step: 5 units/s at a dt of 0.02 adds
            // 0.1 to the margin, so a sleeper about to be hit takes part in the solve.
            Aabb fat = p.box.expanded(kContactMargin + velocity.magnitude() * dt);
            movers_.query(fat, [&](int q) {
                const Proxy& o = proxies_[static_cast<std::size_t>(q)];
                if (o.body < 0 || o.body == moverIndex || o.trigger || !collides(p, o)) return;
                Body& other = bodies_[static_cast<std::size_t>(o.body)];
                if (other.rb->isSleeping() && !other.rb->isKinematic()) wakeBody(other);
            });
        }
    };
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        const Body& b = bodies_[i];
        if (!b.live) continue;
        const Rigidbody& rb = *b.rb;
        if (rb.isKinematic()) {
            if (b.kinematicVelocity != Vector3::zero() || b.kinematicAngularVelocity != Vector3::zero())
                wakeNear(b, static_cast<int>(i), b.kinematicVelocity);
        } else if (!rb.isSleeping() && b.calmTime == 0.0f) {
            wakeNear(b, static_cast<int>(i), rb.velocity());
        }
    }
}

void Scene::integrateVelocities(float dt) {
    awake_.clear();
    solverBodies_.clear();
    solverBodies_.push_back(SolverBody{}); // the static world
    // Maps a body index to its slot in solverBodies_; -1 means none yet. Kinematic and sleeping
    // bodies get theirs in addManifold, when a contact first needs one.
    solverIndex_.assign(bodies_.size(), -1);
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Body& b = bodies_[i];
        if (!b.live) continue;
        Rigidbody& rb = *b.rb;
        if (rb.isKinematic_ || rb.sleeping_) continue;
        // Force is scaled by inverse mass and time, so 10 on a body with invMass 0.5 adds 0.1 at a
        // dt of 0.02; velocityChange_ is added as it is.
        Vector3 v = rb.velocity_ + rb.velocityChange_ + rb.force_ * (b.invMass * dt);
        if (rb.useGravity_) v += settings.gravity * dt;
        Vector3 w = rb.angularVelocity_ + rb.angularVelocityChange_ +
                    b.invInertiaWorld * (rb.torque_ * dt + rb.angularImpulse_);
        // Dividing keeps the direction however strong the drag: 100 at a dt of 0.02 leaves a third
        // of the velocity, where a factor of 1 - dt * drag would reverse it.
        v *= 1.0f / (1.0f + dt * rb.drag_);
        w *= 1.0f / (1.0f + dt * rb.angularDrag_);
        w = rb.freezeRotation_ ? Vector3::zero() : capped(w, rb.maxAngularVelocity_);
        rb.force_ = rb.torque_ = rb.velocityChange_ = rb.angularVelocityChange_ = rb.angularImpulse_ =
            Vector3::zero();
        solverIndex_[i] = static_cast<int>(solverBodies_.size());
        SolverBody body;
        body.v = v;
        body.w = w;
        // The velocity before this step's forces. addManifold measures impact speed with it, so
        // gravity added just now does not make a resting body bounce.
        body.v0 = rb.velocity_;
        body.w0 = rb.angularVelocity_;
        body.invMass = b.invMass;
        body.invInertia = b.invInertiaWorld;
        solverBodies_.push_back(body);
        awake_.push_back(static_cast<int>(i));
    }
}

// The first proxy handed to addManifold belongs to an awake dynamic body; addManifold relies on
// that when it indexes bodies_ with A.body unchecked.
void Scene::findContacts(float dt) {
    constraints_.clear();
    for (int i : awake_) {
        const Body& b = bodies_[static_cast<std::size_t>(i)];
        for (int pid : b.proxies) {
            const Proxy& p = proxies_[static_cast<std::size_t>(pid)];
            if (p.trigger) continue;
            Aabb fat = p.box.expanded(kContactMargin);
            Manifold m;
            staticSolids_.query(fat, [&](int q) {
                const Proxy& o = proxies_[static_cast<std::size_t>(q)];
                if (collides(p, o) && collide(p.shape, o.shape, kContactMargin, m))
                    addManifold(pid, q, m, dt);
            });
            movers_.query(fat, [&](int q) {
                const Proxy& o = proxies_[static_cast<std::size_t>(q)];
                if (o.trigger || o.controller || o.body < 0 || o.body == p.body || !collides(p, o)) return;
                const Rigidbody& other = *bodies_[static_cast<std::size_t>(o.body)].rb;
                // Two awake dynamic bodies meet once, from the lower-numbered one.
                if (!other.isKinematic() && !other.isSleeping() && o.body < p.body) return;
                if (collide(p.shape, o.shape, kContactMargin, m)) addManifold(pid, q, m, dt);
            });
        }
    }
}

// Turns a manifold into one Constraint per contact point, ready for solve. The normal points from
// A to B: a positive impulse pushes B along it and A against it. Bodies count as touching even
// across a gap within the contact margin.
void Scene::addManifold(int pa, int pb, const Manifold& m, float dt) {
    const Proxy& A = proxies_[static_cast<std::size_t>(pa)];
    const Proxy& B = proxies_[static_cast<std::size_t>(pb)];
    auto solverFor = [this](int body) {
        if (body < 0) return 0;
        int& idx = solverIndex_[static_cast<std::size_t>(body)];
        if (idx >= 0) return idx;
        // A kinematic body, or a sleeping one that stays put this step: immovable, with its own velocity.
        const Body& b = bodies_[static_cast<std::size_t>(body)];
        SolverBody s;
        if (b.rb->isKinematic()) {
            s.v = s.v0 = b.kinematicVelocity;
            s.w = s.w0 = b.kinematicAngularVelocity;
        }
        idx = static_cast<int>(solverBodies_.size());
        solverBodies_.push_back(s);
        return idx;
    };
    // Both slots are settled before sA and sB are bound, because solverFor may append to
    // solverBodies_ and a reallocation would leave those references dangling.
    int sa = solverFor(A.body), sb = solverFor(B.body);
    Vector3 comA = bodies_[static_cast<std::size_t>(A.body)].com;
    Vector3 comB = B.body >= 0 ? bodies_[static_cast<std::size_t>(B.body)].com : Vector3::zero();
    float staticFriction = 0.5f * (A.material.staticFriction + B.material.staticFriction);
    float dynamicFriction = 0.5f * (A.material.dynamicFriction + B.material.dynamicFriction);
    float bounce = 0.5f * (A.material.bounciness + B.material.bounciness);
    // The ordered proxy pair in one number, pa in the high 32 bits and pb in the low, under which
    // solve stored the impulses of the step before.
    uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(pa)) << 32) | static_cast<uint32_t>(pb);
    const std::vector<CachedImpulse>* cached = nullptr;
    if (auto it = impulseCache_.find(key); it != impulseCache_.end()) cached = &it->second;
    const SolverBody& sA = solverBodies_[static_cast<std::size_t>(sa)];
    const SolverBody& sB = solverBodies_[static_cast<std::size_t>(sb)];
    bodies_[static_cast<std::size_t>(A.body)].touching = true;
    if (B.body >= 0) bodies_[static_cast<std::size_t>(B.body)].touching = true;
    // The mass felt along dir at the contact, rotation included. Two bodies with invMass 0.5 that
    // meet through their centres give k = 1 and a mass of 1. If neither can give way the result is
    // 0, which disables the constraint instead of dividing by zero.
    auto effectiveMass = [&](Vector3 ra, Vector3 rb, Vector3 dir) {
        Vector3 ca = Vector3::cross(sA.invInertia * Vector3::cross(ra, dir), ra);
        Vector3 cb = Vector3::cross(sB.invInertia * Vector3::cross(rb, dir), rb);
        float k = sA.invMass + sB.invMass + Vector3::dot(ca + cb, dir);
        return k > 1e-12f ? 1.0f / k : 0.0f;
    };
    for (int i = 0; i < m.count; ++i) {
        const ContactPoint& cp = m.points[i];
        Constraint c{};
        c.a = sa;
        c.b = sb;
        c.pair = key;
        c.position = cp.position;
        c.normal = m.normal;
        c.t1 = perpendicular(m.normal);
        c.t2 = Vector3::cross(m.normal, c.t1);
        c.ra = cp.position - comA;
        c.rb = B.body >= 0 ? cp.position - comB : Vector3::zero();
        c.normalMass = effectiveMass(c.ra, c.rb, c.normal);
        c.tangentMass1 = effectiveMass(c.ra, c.rb, c.t1);
        c.tangentMass2 = effectiveMass(c.ra, c.rb, c.t2);
        Vector3 dv = sB.v0 + Vector3::cross(sB.w0, c.rb) - sA.v0 - Vector3::cross(sA.w0, c.ra);
        float vn = Vector3::dot(dv, c.normal);
        float slip = (dv - c.normal * vn).magnitude();
        c.friction = slip < 0.1f ? staticFriction : dynamicFriction;
        // The bias is the lowest normal velocity solve accepts. A gap of 0.01 at a dt of 0.02
        // gives -0.5, so closing at 0.5 units/s just shuts the gap and anything faster is braked.
        float sep = cp.separation;
        // Speculative: a gap may close within the step but no further.
        c.bias = sep > 0.0f ? -sep / dt : 0.0f;
        // Bounce needs surfaces that would meet within the step. With vn = -4 past the threshold,
        // bounce 0.5, gap 0.01 and dt 0.02, the 0.08 travelled covers the gap and the target rises
        // from -0.5 to 2.
        if (bounce > 0.0f && vn < -settings.bounceThreshold && sep < -vn * dt)
            c.bias = std::max(c.bias, -bounce * vn);
        // A separation of -0.02 leaves 0.015 beyond the slop, and 0.4 of that moves the bodies
        // 0.006 apart in this step.
        c.pseudoBias = sep < -kSlop ? kCorrection * (-sep - kSlop) / dt : 0.0f;
        if (cached) {
            for (const CachedImpulse& old : *cached) {
                // Points are matched by place, within 0.05 units, since their order in the
                // manifold may change between steps.
                if ((old.position - cp.position).sqrMagnitude() < 0.0025f) {
                    c.jn = old.jn * kWarmStart;
                    c.jt1 = old.jt1 * kWarmStart;
                    c.jt2 = old.jt2 * kWarmStart;
                    break;
                }
            }
        }
        constraints_.push_back(c);
    }
}

// Corrects one contact after another, each seeing the changes made by those before it, and keeps
// the impulses as running totals in the constraints. The totals are then cached for the next step,
// and awake bodies get their new velocities.
void Scene::solve(float dt) {
    auto apply = [this](const Constraint& c, Vector3 impulse) {
        SolverBody& A = solverBodies_[static_cast<std::size_t>(c.a)];
        SolverBody& B = solverBodies_[static_cast<std::size_t>(c.b)];
        A.v -= impulse * A.invMass;
        A.w -= A.invInertia * Vector3::cross(c.ra, impulse);
        B.v += impulse * B.invMass;
        B.w += B.invInertia * Vector3::cross(c.rb, impulse);
    };
    auto relative = [this](const Constraint& c) {
        const SolverBody& A = solverBodies_[static_cast<std::size_t>(c.a)];
        const SolverBody& B = solverBodies_[static_cast<std::size_t>(c.b)];
        return B.v + Vector3::cross(B.w, c.rb) - A.v - Vector3::cross(A.w, c.ra);
    };
    // The warm start must act on the velocities too, because the loop below applies just the
    // difference from the stored totals.
    for (const Constraint& c : constraints_)
        apply(c, c.normal * c.jn + c.t1 * c.jt1 + c.t2 * c.jt2);
    int iterations = std::max(1, settings.solverIterations);
    for (int it = 0; it < iterations; ++it) {
        for (Constraint& c : constraints_) {
            // Friction is bounded by the normal impulse gathered so far. The normal is solved
            // after it, so keeping the bodies apart has the last word.
            float limit = c.friction * c.jn;
            float j1 = Mathf::clamp(c.jt1 - c.tangentMass1 * Vector3::dot(relative(c), c.t1), -limit, limit);
            apply(c, c.t1 * (j1 - c.jt1));
            c.jt1 = j1;
            float j2 = Mathf::clamp(c.jt2 - c.tangentMass2 * Vector3::dot(relative(c), c.t2), -limit, limit);
            apply(c, c.t2 * (j2 - c.jt2));
            c.jt2 = j2;
            float vn = Vector3::dot(relative(c), c.normal);
            // The total is clamped, not the change, so a later round may take impulse back but the
            // contact cannot pull. With jn = 3 and a change of -5 the total becomes 0 and -3 is
            // applied.
            float jn = std::max(c.jn - c.normalMass * (vn - c.bias), 0.0f);
            apply(c, c.normal * (jn - c.jn));
            c.jn = jn;
        }
    }
    // Position correction on separate velocities that move the bodies but are then forgotten, so pushing
    // out of an overlap adds no energy.
    for (int it = 0; it < iterations / 2 + 1; ++it) {
        for (Constraint& c : constraints_) {
            if (c.pseudoBias <= 0.0f) continue;
            SolverBody& A = solverBodies_[static_cast<std::size_t>(c.a)];
            SolverBody& B = solverBodies_[static_cast<std::size_t>(c.b)];
            Vector3 dv = B.pv + Vector3::cross(B.pw, c.rb) - A.pv - Vector3::cross(A.pw, c.ra);
            float jp = std::max(c.jp - c.normalMass * (Vector3::dot(dv, c.normal) - c.pseudoBias), 0.0f);
            Vector3 impulse = c.normal * (jp - c.jp);
            c.jp = jp;
            A.pv -= impulse * A.invMass;
            A.pw -= A.invInertia * Vector3::cross(c.ra, impulse);
            B.pv += impulse * B.invMass;
            B.pw += B.invInertia * Vector3::cross(c.rb, impulse);
        }
    }
    // Rebuilt from scratch, so a pair that has lost contact leaves no old impulse behind.
    impulseCache_.clear();
    for (const Constraint& c : constraints_)
        impulseCache_[c.pair].push_back({c.position, c.jn, c.jt1, c.jt2});
    for (int i : awake_) {
        Body& b = bodies_[static_cast<std::size_t>(i)];
        SolverBody& s = solverBodies_[static_cast<std::size_t>(solverIndex_[static_cast<std::size_t>(i)])];
        if (b.touching) s.w *= 1.0f / (1.0f + dt * kContactSpinDamping);
        s.w = capped(s.w, b.rb->maxAngularVelocity_);
        s.pw = capped(s.pw, b.rb->maxAngularVelocity_);
        b.rb->velocity_ = s.v;
        b.rb->angularVelocity_ = s.w;
    }
}

// Returns the share of motion, from 0 to 1, that the body can make before its earliest hit; 1
// means the way is clear. Other dynamic bodies do not count as obstacles.
float Scene::continuousFraction(const Body& b, Vector3 motion) const {
    float best = 1.0f;
    auto obstacle = [&](const Proxy& p, const Proxy& o) {
        if (o.trigger || o.controller || o.body == p.body || !collides(p, o)) return false;
        return o.body < 0 || bodies_[static_cast<std::size_t>(o.body)].rb->isKinematic();
    };
    for (int pid : b.proxies) {
        const Proxy& p = proxies_[static_cast<std::size_t>(pid)];
        if (p.trigger) continue;
        // The shape itself, against what it does not touch yet.
        Aabb swept = p.box.swept(motion).expanded(kContinuousGap);
        // Hits that start in contact are left to the contact solver; counting them would hold back
        // a body sliding fast along its floor.
        auto test = [&](int q) {
            const Proxy& o = proxies_[static_cast<std::size_t>(q)];
            SweepHit h;
            if (obstacle(p, o) && sweep(p.shape, motion, o.shape, kContinuousGap, h) && !h.startedTouching &&
                h.fraction < best)
                best = h.fraction;
        };
        staticSolids_.query(swept, test);
        movers_.query(swept, test);
        // A small ball about the centre of mass, against everything: a body already touching a wall at one
        // end cannot carry its middle through it either, however it turns.
        WorldShape core = WorldShape::sphere(b.com, 0.5f * b.minInnerRadius);
        // The ball's radius equals the distance integratePositions lets pass without a sweep.
        // Unlike test, testCore also counts hits that start in contact.
        Aabb coreSwept = core.bounds().swept(motion).expanded(kContinuousGap);
        auto testCore = [&](int q) {
            const Proxy& o = proxies_[static_cast<std::size_t>(q)];
            SweepHit h;
            if (obstacle(p, o) && sweep(core, motion, o.shape, kContinuousGap, h) && h.fraction < best)
                best = h.fraction;
        };
        staticSolids_.query(coreSwept, testCore);
        movers_.query(coreSwept, testCore);
    }
    return best;
}

void Scene::integratePositions(float dt) {
    for (int i : awake_) {
        Body& b = bodies_[static_cast<std::size_t>(i)];
        const SolverBody& s =
            solverBodies_[static_cast<std::size_t>(solverIndex_[static_cast<std::size_t>(i)])];
        // The correction velocity moves the body here but is not in rb.velocity_. With an inner
        // radius of 0.2 and a dt of 0.02, a speed of 4 moves 0.08 and skips the sweep, while 10
        // moves 0.2 and is checked.
        Vector3 motion = (s.v + s.pv) * dt;
        // Only a body moving a good part of its own size in one step can pass through something.
        if (motion.magnitude() > 0.5f * b.minInnerRadius) motion *= continuousFraction(b, motion);
        b.com += motion;
        // The turn is applied in full even when the sweep has shortened the move.
        if (!b.rb->freezeRotation_) b.rotation = integrateRotation(b.rotation, s.w + s.pw, dt);
        writeBack(b);
    }
}

// One step at or above the threshold restarts the count; at a dt of 0.02 about 20 calm steps in a
// row put a body to sleep.
void Scene::updateSleep(float dt) {
    for (int i : awake_) {
        Body& b = bodies_[static_cast<std::size_t>(i)];
        Rigidbody& rb = *b.rb;
        Vector3 v = rb.velocity_, w = rb.angularVelocity_;
        // inertiaLocal is in the body's own axes, so the spin is turned into them first. The
        // energy is per unit of mass: light or heavy, a body sliding at 0.1 units/s counts 0.005.
        Mat3 R = Mat3::fromRotation(b.rotation);
        Vector3 wl = R.transposeTimes(w);
        float energy = 0.5f * v.sqrMagnitude() + 0.5f * Vector3::dot(wl, b.inertiaLocal * wl) * b.invMass;
        if (energy < settings.sleepThreshold) {
            b.calmTime += dt;
            if (b.calmTime >= kTimeToSleep) sleepBody(b);
        } else {
            b.calmTime = 0.0f;
        }
    }
}

} // namespace engine::physics
