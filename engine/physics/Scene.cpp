// The registry side of the physics scene: proxies, attachment of colliders to bodies, synchronisation
// with transforms and the broad-phase trees.
#include "engine/physics/Scene.hpp"

#include <algorithm>

#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/World.hpp"

namespace engine::physics {

namespace {
// Lets a sleeper that rests against a box, or hovers just off it, still count as overlapping in
// wakeAround.
constexpr float kWakeMargin = 0.05f;

// Climbs from the object to its root by pointer comparison, so the ancestor itself matches on the
// first pass.
bool isSelfOrDescendant(const GameObject& object, const GameObject& ancestor) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}
} // namespace

// Collects the chain from the transform up to its root, then composes downwards. Scales multiply
// axis by axis, so no shear appears. With a root at x = 10 scaled by 2, a child at local x = 3
// lands at 10 + 2 * 3 = 16. The syncs compare this result with == to notice moved transforms.
Pose readPose(const Transform& t) {
    constexpr int kMaxChain = 32;
    const Transform* chain[kMaxChain];
    int n = 0;
    for (const Transform* x = &t; x; x = x->parent()) {
        // The array holds 32 links; a deeper hierarchy falls back on the transform's own getters
        // instead of overrunning it.
        if (n == kMaxChain) return {t.position(), t.rotation(), t.lossyScale()};
        chain[n++] = x;
    }
    const Transform* root = chain[n - 1];
    Pose p{root->localPosition(), root->localRotation(), root->localScale()};
    for (int i = n - 2; i >= 0; --i) {
        const Transform* x = chain[i];
        // Position comes first because it needs the parent's rotation and scale, which the next
        // two lines overwrite.
        p.position = p.position + p.rotation * Vector3::scale(p.scale, x->localPosition());
        p.rotation = p.rotation * x->localRotation();
        p.scale = Vector3::scale(p.scale, x->localScale());
    }
    return p;
}

Scene::Scene(World& world) : world_(world) {
    solverIndex_.reserve(64);
}

// Colliders and bodies can outlive the scene, so their back pointers are cleared; addCollider and
// addBody would also refuse an object whose scene_ is still set.
Scene::~Scene() {
    for (Proxy& p : proxies_) {
        if (!p.live) continue;
        p.collider->scene_ = nullptr;
        p.collider->proxy_ = -1;
    }
    for (Body& b : bodies_) {
        if (!b.live) continue;
        b.rb->scene_ = nullptr;
        b.rb->body_ = -1;
    }
}

// --- colliders ---

int Scene::allocateProxy() {
    // An id is an index that trees, bodies and pair keys hold on to, so slots are reused and the
    // array never shrinks.
    if (!freeProxies_.empty()) {
        int id = freeProxies_.back();
        freeProxies_.pop_back();
        return id;
    }
    // This can move the whole array, so a Proxy reference must be taken after the call, not
    // before.
    proxies_.emplace_back();
    return static_cast<int>(proxies_.size()) - 1;
}

void Scene::addCollider(Collider& c) {
    if (c.scene_) return;
    int id = allocateProxy();
    Proxy& p = proxies_[static_cast<std::size_t>(id)];
    // Wipes what the slot's last collider left, including a dirty flag whose id may still be
    // queued in dirtyProxies_.
    p = Proxy{};
    p.collider = &c;
    p.object = &c.gameObject();
    p.transform = &c.transform();
    p.live = true;
    p.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    c.scene_ = this;
    c.proxy_ = id;
    // Attachment precedes refreshProxy, which picks the proxy's kind from p.body. A controller is
    // never attached to a body.
    if (Rigidbody* rb = p.controller ? nullptr : findBody(c, nullptr)) {
        p.body = rb->body_;
        Body& b = bodies_[static_cast<std::size_t>(p.body)];
        b.proxies.push_back(id);
        b.massDirty = true;
    }
    refreshProxy(id, readPose(c.transform()));
    membershipDirty_ = true;
    // A new solid may touch sleeping bodies. The box and trigger flag are valid only after the
    // refresh above.
    if (!p.trigger) wakeAround(p.box);
}

void Scene::removeCollider(Collider& c) {
    if (c.scene_ != this || c.proxy_ < 0) return;
    int id = c.proxy_;
    Proxy& p = proxies_[static_cast<std::size_t>(id)];
    detachFromBody(id);
    if (!p.trigger) wakeAround(p.box);
    // Ids get reused: a leftover key would hand this collider's overlaps and cached impulses to
    // the next one in the slot.
    forgetPairsOf(id);
    p.live = false;
    p.collider = nullptr;
    p.object = nullptr;
    freeProxies_.push_back(id);
    c.scene_ = nullptr;
    c.proxy_ = -1;
    membershipDirty_ = true;
}

// Only queues the collider; its shape is read again at the next sync. The dirty flag keeps an id
// from being queued twice.
void Scene::colliderChanged(Collider& c) {
    if (c.scene_ != this || c.proxy_ < 0) return;
    Proxy& p = proxies_[static_cast<std::size_t>(c.proxy_)];
    if (p.body >= 0) bodies_[static_cast<std::size_t>(p.body)].massDirty = true;
    if (p.dirty) return;
    p.dirty = true;
    dirtyProxies_.push_back(c.proxy_);
}

// Copies everything the queries need from the collider into the proxy. The trees are not touched
// here: the flags set at the end tell updateTrees what to do.
void Scene::refreshProxy(int id, const Pose& pose) {
    Proxy& p = proxies_[static_cast<std::size_t>(id)];
    Collider& c = *p.collider;
    p.pose = pose;
    p.shape = c.worldShape(pose);
    p.box = p.shape.bounds();
    p.layer = p.object->layer();
    p.trigger = c.isTrigger() && !p.controller;
    p.material = c.material();
    p.dirty = false;
    // A collider on a body is a mover even when it is a trigger, so searches of the movers tree
    // must check the trigger flag themselves.
    ProxyKind kind = (p.body >= 0 || p.controller)
                         ? ProxyKind::Mover
                         : (p.trigger ? ProxyKind::StaticTrigger : ProxyKind::StaticSolid);
    // Another kind means another tree, which a refit cannot bring about.
    if (kind != p.kind) membershipDirty_ = true;
    p.kind = kind;
    if (kind == ProxyKind::Mover)
        moversMoved_ = true;
    else
        staticsMoved_ = true;
}

void Scene::refreshMoved(Collider& c) {
    if (c.scene_ != this || c.proxy_ < 0) return;
    refreshProxy(c.proxy_, readPose(c.transform()));
}

void Scene::forgetPairsOf(int id) {
    std::erase_if(triggerPairs_, [id](uint64_t k) { return pairFirst(k) == id || pairSecond(k) == id; });
    std::erase_if(impulseCache_, [id](const auto& entry) {
        return pairFirst(entry.first) == id || pairSecond(entry.first) == id;
    });
}

// --- attachment to bodies ---

Rigidbody* Scene::findBody(const Collider& c, const Rigidbody* leaving) const {
    // The nearest registered body wins: a collider under B, itself under A, belongs to B. A body
    // being removed is passed as leaving and skipped.
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        for (Rigidbody* rb : t->gameObject().getComponents<Rigidbody>())
            if (rb != leaving && rb->scene_ == this && rb->body_ >= 0) return rb;
    }
    return nullptr;
}

void Scene::detachFromBody(int id) {
    Proxy& p = proxies_[static_cast<std::size_t>(id)];
    if (p.body < 0) return;
    Body& b = bodies_[static_cast<std::size_t>(p.body)];
    std::erase(b.proxies, id);
    b.massDirty = true;
    p.body = -1;
}

// Looks up the body afresh and moves the proxy between body lists only if the answer changed. Both
// the old and the new body then need their mass worked out again.
void Scene::reattach(int id, const Rigidbody* leaving) {
    Proxy& p = proxies_[static_cast<std::size_t>(id)];
    Rigidbody* rb = p.controller ? nullptr : findBody(*p.collider, leaving);
    int body = rb ? rb->body_ : -1;
    if (body != p.body) {
        detachFromBody(id);
        p.body = body;
        if (body >= 0) {
            bodies_[static_cast<std::size_t>(body)].proxies.push_back(id);
            bodies_[static_cast<std::size_t>(body)].massDirty = true;
        }
    }
    refreshProxy(id, readPose(p.collider->transform()));
    membershipDirty_ = true;
}

Rigidbody* Scene::bodyOf(const Collider& c) const {
    if (c.scene_ != this || c.proxy_ < 0) return nullptr;
    int body = proxies_[static_cast<std::size_t>(c.proxy_)].body;
    return body >= 0 ? bodies_[static_cast<std::size_t>(body)].rb : nullptr;
}

// A proxy without a body has index -1 and counts as not dynamic.
bool Scene::isDynamic(int body) const {
    return body >= 0 && !bodies_[static_cast<std::size_t>(body)].rb->isKinematic();
}

void Scene::addBody(Rigidbody& rb) {
    if (rb.scene_) return;
    int id;
    if (!freeBodies_.empty()) {
        id = freeBodies_.back();
        freeBodies_.pop_back();
    } else {
        bodies_.emplace_back();
        id = static_cast<int>(bodies_.size()) - 1;
    }
    Body& b = bodies_[static_cast<std::size_t>(id)];
    b = Body{};
    b.rb = &rb;
    b.live = true;
    // Both fields must be set before the loop below, since findBody accepts only registered
    // bodies.
    rb.scene_ = this;
    rb.body_ = id;
    // Recording the current pose as written makes the first syncBodies see no movement, hence no
    // false kinematic velocity.
    b.written = readPose(rb.transform());
    b.rotation = b.written.rotation;
    b.com = b.written.position;
    // Offers the body to each collider at or below its object. Those with a nearer body keep it,
    // because reattach asks findBody again.
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        Proxy& p = proxies_[i];
        if (p.live && isSelfOrDescendant(*p.object, rb.gameObject())) reattach(static_cast<int>(i), nullptr);
    }
    updateMassProperties(bodies_[static_cast<std::size_t>(id)]);
    membershipDirty_ = true;
}

void Scene::removeBody(Rigidbody& rb) {
    if (rb.scene_ != this || rb.body_ < 0) return;
    int id = rb.body_;
    // A copy, because detachFromBody erases from the body's own list while the loop runs.
    std::vector<int> proxies = bodies_[static_cast<std::size_t>(id)].proxies;
    rb.scene_ = nullptr;
    rb.body_ = -1;
    for (int pid : proxies) {
        detachFromBody(pid);
        // The collider passes to a body further up, or becomes static if there is none.
        reattach(pid, &rb);
        wakeAround(proxies_[static_cast<std::size_t>(pid)].box);
    }
    Body& b = bodies_[static_cast<std::size_t>(id)];
    b = Body{};
    freeBodies_.push_back(id);
    membershipDirty_ = true;
}

void Scene::bodyChanged(Rigidbody& rb) {
    if (rb.scene_ != this || rb.body_ < 0) return;
    Body& b = bodies_[static_cast<std::size_t>(rb.body_)];
    b.massDirty = true;
    wakeBody(b);
}

void Scene::wake(Rigidbody& rb) {
    if (rb.scene_ == this && rb.body_ >= 0) wakeBody(bodies_[static_cast<std::size_t>(rb.body_)]);
}

void Scene::putToSleep(Rigidbody& rb) {
    if (rb.scene_ == this && rb.body_ >= 0) sleepBody(bodies_[static_cast<std::size_t>(rb.body_)]);
}

// Uses the transform as it is now rather than b.com, so a move since the last step counts. An
// unregistered body answers with its position.
Vector3 Scene::worldCenterOfMass(const Rigidbody& rb) {
    if (rb.scene_ != this || rb.body_ < 0) return rb.position();
    Body& b = bodies_[static_cast<std::size_t>(rb.body_)];
    if (b.massDirty) updateMassProperties(b);
    Pose pose = readPose(rb.transform());
    return pose.position + pose.rotation * b.comLocal;
}

// Tests each collider box of a sleeping body and stops at the first overlap. With a box top at y =
// 1, a sleeper whose bottom is at 1.03 wakes and one at 1.08 does not.
void Scene::wakeAround(const Aabb& box) {
    Aabb grown = box.expanded(kWakeMargin);
    for (Body& b : bodies_) {
        if (!b.live || !b.rb->isSleeping()) continue;
        for (int pid : b.proxies) {
            if (proxies_[static_cast<std::size_t>(pid)].box.overlaps(grown)) {
                wakeBody(b);
                break;
            }
        }
    }
}

// --- synchronisation ---

void Scene::syncIfNeeded() {
    // A new frame or the auto-sync setting re-reads every live collider. Otherwise only colliders
    // reported through colliderChanged are refreshed.
    if (settings.autoSyncTransforms || world_.time().frameCount != syncedFrame_) {
        syncAll();
        return;
    }
    for (int id : dirtyProxies_) {
        Proxy& p = proxies_[static_cast<std::size_t>(id)];
        // A queued collider may have been removed or already refreshed since.
        if (!p.live || !p.dirty) continue;
        Aabb old = p.box;
        refreshProxy(id, readPose(p.collider->transform()));
        if (p.kind != ProxyKind::Mover && !p.trigger) {
            // The union of old and new box wakes sleepers at the place left as well as the place
            // reached: a move from 0..1 to 5..6 wakes along 0..6.
            old.grow(p.box);
            wakeAround(old);
        }
    }
    dirtyProxies_.clear();
    updateTrees();
}

void Scene::syncAll() {
    syncedFrame_ = world_.time().frameCount;
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        Proxy& p = proxies_[i];
        if (!p.live) continue;
        Pose now = readPose(*p.transform);
        // The layer is compared too, as the proxy caches it and a change of layer leaves the pose
        // alone.
        if (!p.dirty && now == p.pose && p.object->layer() == p.layer) continue;
        Aabb old = p.box;
        refreshProxy(static_cast<int>(i), now);
        if (p.kind != ProxyKind::Mover && !p.trigger) {
            old.grow(p.box);
            wakeAround(old);
        }
    }
    dirtyProxies_.clear();
    updateTrees();
}

void Scene::rebuildTrees() {
    std::vector<Bvh::Item> solids, triggers, movers;
    for (std::size_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& p = proxies_[i];
        if (!p.live) continue;
        Bvh::Item item{static_cast<int>(i), p.box};
        switch (p.kind) {
        case ProxyKind::StaticSolid:
            solids.push_back(item);
            break;
        case ProxyKind::StaticTrigger:
            triggers.push_back(item);
            break;
        case ProxyKind::Mover:
            movers.push_back(item);
            break;
        }
    }
    staticSolids_.build(std::move(solids));
    staticTriggers_.build(std::move(triggers));
    movers_.build(std::move(movers));
    // The trees were just built from the current boxes, so pending refits are settled as well.
    membershipDirty_ = staticsMoved_ = moversMoved_ = false;
}

// A refit keeps each tree's items and only updates their boxes, so it will do when colliders
// merely moved; added, removed or re-sorted ones need a rebuild.
void Scene::updateTrees() {
    if (membershipDirty_) {
        rebuildTrees();
        return;
    }
    auto boxOf = [this](int id) { return proxies_[static_cast<std::size_t>(id)].box; };
    if (staticsMoved_) {
        staticSolids_.refit(boxOf);
        staticTriggers_.refit(boxOf);
        staticsMoved_ = false;
    }
    if (moversMoved_) {
        movers_.refit(boxOf);
        moversMoved_ = false;
    }
}

} // namespace engine::physics
