/*
 * Puts a thin layer over the physics::Scene that each PhysicsWorld owns: queries become rays or
 * shapes handed to the scene, and after each step the trigger events it gathered are passed to
 * components. The live settings sit in the scene. A separate process-wide copy is read only when a
 * PhysicsWorld is constructed, so later changes to it leave existing worlds alone. The static
 * Physics functions look up the current World on every call and forward to its PhysicsWorld, with
 * a harmless fallback when there is no World.
 */
#include "engine/physics/PhysicsWorld.hpp"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/Statics.hpp"
#include "engine/data/Codec.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/Scene.hpp"

namespace engine {

namespace {

// A layer is both an index into the 32 masks and a bit number within one, and shifting a 32-bit
// value by a negative count or by 32 or more is undefined. Both mask functions check here first.
bool validLayer(int layer) {
    return layer >= 0 && layer < 32;
}

// Only ever clears bits, so the pairs are exceptions to the all-collide matrix that
// PhysicsSettings starts with. Listing a pair twice, or in both orders, changes nothing more.
void readIgnoredPairs(const nlohmann::json& v, PhysicsSettings& s, ReadContext& ctx) {
    if (!v.is_array()) ctx.fail("expected a list of [layer, layer] pairs");
    for (std::size_t i = 0; i < v.size(); ++i) {
        ReadContext::Step item(ctx, i);
        const nlohmann::json& pair = v[i];
        if (!pair.is_array() || pair.size() != 2) ctx.fail("expected [layer, layer]");
        int layers[2];
        for (std::size_t k = 0; k < 2; ++k) {
            ReadContext::Step side(ctx, k);
            layers[k] = static_cast<int>(codec::integer(pair[k], ctx, 0, 31));
        }
        // [8, 9] clears bit 9 of mask 8 and bit 8 of mask 9; [10, 10] clears bit 10 of mask 10, so
        // that layer no longer collides with itself.
        s.setLayerCollision(layers[0], layers[1], false);
    }
}

// The sign is tested before narrowing to float, and zero is accepted.
float readNonNegative(const nlohmann::json& v, ReadContext& ctx) {
    double d = codec::number(v, ctx);
    if (d < 0.0) ctx.fail("expected a number of zero or more");
    return static_cast<float>(d);
}

} // namespace

// --- settings ---

void PhysicsSettings::setLayerCollision(int a, int b, bool collide) {
    // A pair with a layer outside 0..31 is dropped without an error. Otherwise both masks are
    // written, which keeps the matrix symmetric and lets layersCollide read just one of them.
    if (!validLayer(a) || !validLayer(b)) return;
    uint32_t ba = 1u << a, bb = 1u << b;
    if (collide) {
        layerCollisionMasks[static_cast<std::size_t>(a)] |= bb;
        layerCollisionMasks[static_cast<std::size_t>(b)] |= ba;
    } else {
        layerCollisionMasks[static_cast<std::size_t>(a)] &= ~bb;
        layerCollisionMasks[static_cast<std::size_t>(b)] &= ~ba;
    }
}

// An invalid layer collides with nothing, so Physics::getIgnoreLayerCollision reports such a pair
// as ignored when a World exists.
bool PhysicsSettings::layersCollide(int a, int b) const {
    if (!validLayer(a) || !validLayer(b)) return false;
    return (layerCollisionMasks[static_cast<std::size_t>(a)] >> b) & 1u;
}

// Starts from the built-in defaults and overwrites only the keys present, so an empty object gives
// plain defaults. The result takes effect only once it is given to setDefaultSettings or
// applySettings.
PhysicsSettings PhysicsSettings::fromJson(const nlohmann::json& physics, const std::string& file) {
    ReadContext ctx(file);
    ReadContext::Step root(ctx, "physics");
    if (!physics.is_object()) ctx.fail("expected an object of physics settings");
    PhysicsSettings s;
    for (auto it = physics.begin(); it != physics.end(); ++it) {
        ReadContext::Step step(ctx, it.key());
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "gravity") {
            FieldCodec<Vector3>::read(v, s.gravity, ctx);
        } else if (key == "ignoreLayerCollisions") {
            readIgnoredPairs(v, s, ctx);
        } else if (key == "bounceThreshold") {
            s.bounceThreshold = readNonNegative(v, ctx);
        } else if (key == "sleepThreshold") {
            s.sleepThreshold = readNonNegative(v, ctx);
        } else if (key == "solverIterations") {
            s.solverIterations = static_cast<int>(codec::integer(v, ctx, 1, 64));
        } else if (key == "autoSyncTransforms") {
            FieldCodec<bool>::read(v, s.autoSyncTransforms, ctx);
        } else {
            // Unknown keys are errors, so a misspelt setting can't silently leave its default in
            // place.
            ctx.fail("unknown physics setting \"" + key + "\"");
        }
    }
    return s;
}

// --- the world ---

namespace {
// A function-local static is built on first use, so code running during static initialisation can
// call this without depending on the order in which source files are initialised.
PhysicsSettings& launchSettings() {
    static PhysicsSettings settings;
    return settings;
}
// Puts back the values written in the PhysicsSettings struct, not those read from a build file; a
// boot that wants the latter must call setDefaultSettings again.
const StaticReset defaultsReset("engine.PhysicsWorld.defaultSettings",
                                [] { launchSettings() = PhysicsSettings{}; });
} // namespace

void PhysicsWorld::setDefaultSettings(const PhysicsSettings& settings) {
    launchSettings() = settings;
}
// The reference is to the shared object itself, so a caller that keeps it sees later changes and
// resets.
const PhysicsSettings& PhysicsWorld::defaultSettings() {
    return launchSettings();
}

// Settings are copied in, so gravity or layer changes made on this world never reach the defaults
// or another world.
PhysicsWorld::PhysicsWorld(World& world)
    : WorldSystem(world), scene_(std::make_unique<physics::Scene>(world)) {
    registerPhysicsTypes();
    scene_->settings = launchSettings();
}

// Defined here because the header only forward-declares Scene, and unique_ptr needs the complete
// type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
    return scene_->raycast(ray, maxDistance, mask, triggers, hit);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                                 QueryTriggerInteraction triggers) {
    return scene_->raycastAll(ray, maxDistance, mask, triggers);
}

// A negative radius is treated as zero, leaving a sphere that is a single point.
std::vector<Collider*> PhysicsWorld::overlapSphere(Vector3 center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    return scene_->overlap(physics::WorldShape::sphere(center, std::max(radius, 0.0f)), mask, triggers,
                           false);
}

std::vector<Collider*> PhysicsWorld::overlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                                LayerMask mask, QueryTriggerInteraction triggers) {
    // Signs are dropped so that the box has no negative half size: (-1, 2, 3) describes the same
    // box as (1, 2, 3).
    Vector3 h{std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    // Normalizing first means a quaternion that has drifted from unit length still gives a pure
    // rotation, with no scaling of the box.
    auto box = physics::WorldShape::box(center, physics::Mat3::fromRotation(orientation.normalized()), h);
    return scene_->overlap(box, mask, triggers, false);
}

// Same shape as overlapSphere, but only whether the list is empty matters.
bool PhysicsWorld::checkSphere(Vector3 center, float radius, LayerMask mask,
                               QueryTriggerInteraction triggers) {
    return !scene_->overlap(physics::WorldShape::sphere(center, std::max(radius, 0.0f)), mask, triggers, true)
                .empty();
}

const PhysicsSettings& PhysicsWorld::settings() const {
    return scene_->settings;
}
// Replaces everything at once, layer masks included; earlier ignoreLayerCollision calls survive
// only if the new settings carry them.
void PhysicsWorld::applySettings(const PhysicsSettings& settings) {
    scene_->settings = settings;
}
Vector3 PhysicsWorld::gravity() const {
    return scene_->settings.gravity;
}
void PhysicsWorld::setGravity(Vector3 gravity) {
    scene_->settings.gravity = gravity;
}
void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    // The flag is inverted: ignoring a pair means clearing its collide bits.
    scene_->settings.setLayerCollision(a, b, !ignore);
}
bool PhysicsWorld::layersCollide(int a, int b) const {
    return scene_->settings.layersCollide(a, b);
}
void PhysicsWorld::setAutoSyncTransforms(bool on) {
    scene_->settings.autoSyncTransforms = on;
}
void PhysicsWorld::syncTransforms() {
    scene_->syncAll();
}

namespace {

// Listeners may destroy either object, or the other collider, at once: everything is re-checked through
// references before each call.
void deliverTo(const Ref<GameObject>& object, const Ref<Collider>& other, physics::TriggerEvent::Kind kind) {
    if (!object) return;
    // Disabled components hear about overlaps too, so they can wake up on them.
    std::vector<Ref<Component>> listeners;
    // The list is copied before any call because a listener may add or remove components. One
    // added during delivery does not hear this event.
    for (Component* c : object->getComponents<Component>())
        listeners.emplace_back(c);
    for (const Ref<Component>& ref : listeners) {
        Component* c = ref.get();
        Collider* o = other.get();
        // Checked anew for each listener: once one of them deactivates the object or destroys the
        // other collider, the remaining listeners are skipped.
        if (!c || !o || !object || !object->activeInHierarchy()) continue;
        switch (kind) {
        case physics::TriggerEvent::Enter:
            c->onTriggerEnter(*o);
            break;
        case physics::TriggerEvent::Stay:
            c->onTriggerStay(*o);
            break;
        case physics::TriggerEvent::Exit:
            c->onTriggerExit(*o);
            break;
        }
    }
}

} // namespace

// Events are handed out only after the step has returned, so listeners that move, disable or
// destroy things do not interfere with the simulation midway. Each event informs only its self
// side.
void PhysicsWorld::fixedStep(float dt) {
    scene_->step(dt);
    for (const physics::TriggerEvent& e : scene_->takeTriggerEvents()) {
        Collider* self = e.self.get();
        // A listener of an earlier event may have destroyed either collider; the event is then
        // dropped.
        if (!self || !e.other) continue;
        Ref<GameObject> object(&self->gameObject());
        Rigidbody* rb = self->attachedRigidbody();
        // For a collider on a child of a body, both the child and the body's object are told. When
        // they are the same object this stays null, so its components are not called twice. It is
        // fetched before the first delivery, since a listener there may destroy self.
        Ref<GameObject> bodyObject(rb && &rb->gameObject() != object.get() ? &rb->gameObject() : nullptr);
        deliverTo(object, e.other, e.kind);
        deliverTo(bodyObject, e.other, e.kind);
    }
}

// --- the static face ---

PhysicsWorld* Physics::current() {
    World* w = World::current();
    return w ? &w->system<PhysicsWorld>() : nullptr;
}

// For callers that need only yes or no; the hit details are discarded.
bool Physics::raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return raycast(Ray(origin, direction), hit, maxDistance, mask, triggers);
}

bool Physics::raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    return raycast(Ray(origin, direction), hit, maxDistance, mask, triggers);
}

// The other two overloads end here. With no World it returns false and leaves hit untouched.
bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* p = current();
    return p && p->raycast(ray, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld* p = current();
    return p ? p->raycastAll(ray, maxDistance, mask, triggers) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::overlapSphere(Vector3 center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    PhysicsWorld* p = current();
    return p ? p->overlapSphere(center, radius, mask, triggers) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::overlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                           LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* p = current();
    return p ? p->overlapBox(center, halfExtents, orientation, mask, triggers) : std::vector<Collider*>{};
}

bool Physics::checkSphere(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
    PhysicsWorld* p = current();
    return p && p->checkSphere(center, radius, mask, triggers);
}

Vector3 Physics::gravity() {
    PhysicsWorld* p = current();
    // Without a World this is the struct's built-in gravity, not the one given to
    // setDefaultSettings.
    return p ? p->gravity() : PhysicsSettings{}.gravity;
}

void Physics::setGravity(Vector3 gravity) {
    if (PhysicsWorld* p = current()) p->setGravity(gravity);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* p = current()) p->ignoreLayerCollision(a, b, ignore);
}

// The opposite of layersCollide, except that with no World it answers false, meaning nothing is
// ignored.
bool Physics::getIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* p = current();
    return p && !p->layersCollide(a, b);
}

void Physics::syncTransforms() {
    if (PhysicsWorld* p = current()) p->syncTransforms();
}

// Every PhysicsWorld constructor calls this; call_once makes repeated and concurrent calls
// register the types a single time. The engine's own types go in first, and Collider before the
// collider shapes.
void registerPhysicsTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry::registerEngineTypes();
        TypeRegistry::add<Collider>("Collider");
        TypeRegistry::add<BoxCollider>("BoxCollider");
        TypeRegistry::add<SphereCollider>("SphereCollider");
        TypeRegistry::add<CapsuleCollider>("CapsuleCollider");
        TypeRegistry::add<CharacterController>("CharacterController");
        TypeRegistry::add<Rigidbody>("Rigidbody");
    });
}

} // namespace engine
