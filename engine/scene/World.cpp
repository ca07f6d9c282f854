/*
 * Owns the game objects, wakes and updates their components, and frees them again. step() drives
 * one frame in a fixed order, from the clocks through starts, fixed steps, updates, the scheduler
 * and rendering to the destroy queue. Hooks may create, disable or destroy things in mid-frame, so
 * destroy() only queues, and flags such as dead_, destroyQueued_ and inBatch_ tell the walks what
 * to skip. teardown() calls the closing hooks before compactLists() frees memory, while
 * abortBatch() and kill() free without them.
 */
#include "engine/scene/World.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"

namespace engine {

namespace {
World* currentWorld = nullptr;
}

World::World() : scheduler_(time_) {
    TypeRegistry::registerEngineTypes();
    // Worlds nest: a new one becomes current and remembers the one before, which the destructor
    // puts back.
    previous_ = currentWorld;
    currentWorld = this;
}

World::~World() {
    // Tear everything down with its hooks, so components can unsubscribe from static events.
    std::vector<Object*> all;
    // Roots are enough here, since teardown() collects their children itself.
    for (auto& o : objects_)
        if (!o->dead_ && !o->transform_->parent()) all.push_back(o.get());
    teardown(all);
    objects_.clear();
    systems_.clear();
    // A World that is no longer the current one leaves the pointer alone, so a newer World stays
    // current.
    if (currentWorld == this) currentWorld = previous_;
}

World* World::current() { return currentWorld; }

World& World::get() {
    if (!currentWorld) throw std::logic_error("no World is running");
    return *currentWorld;
}

// --- objects ---

GameObject* World::createGameObject(const std::string& name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, name));
    GameObject* go = owned.get();
    go->sceneHandle_ = activeScene_;
    // The heap object does not move when the vector grows, so the raw pointer stays good after
    // ownership passes to objects_.
    objects_.push_back(std::move(owned));
    auto transform = std::make_unique<Transform>();
    go->attach(std::move(transform), findTypeInfo(typeid(Transform)), 0);
    if (parent) {
        // With false the local pose stays as it is, so the new object sits at the parent's origin
        // instead of keeping a world position.
        go->transform_->setParent(parent, false);
    }
    // Inside a batch the object is only noted down; its components wake when the outermost batch
    // commits.
    if (!batchStarts_.empty()) {
        go->inBatch_ = true;
        batchObjects_.push_back(go);
    }
    return go;
}

void World::destroy(Object* object, float delay) {
    if (!object) return;
    // A transform cannot go without its game object, so asking for one means the whole object.
    if (auto* t = dynamic_cast<Transform*>(object)) object = &t->gameObject();
    if (delay > 0.0f) {
        // The delay counts scaled time: a call at time 10 with delay 2 is due at 12, and a time
        // scale of 0 holds it back. The Ref lets the entry lapse if the object goes earlier.
        timedDestroys_.push_back({Ref<Object>(object), time_.time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroyQueued_) return;
        // The whole subtree goes: none of it is found by look-ups from now on.
        std::vector<GameObject*> subtree;
        collectSubtree(*go, subtree);
        for (GameObject* g : subtree) g->destroyQueued_ = true;
    }
    // Nothing is freed here. flushDestroyed() does that near the end of the step, so pointers held
    // by running hooks stay usable until then.
    destroyQueue_.emplace_back(object);
}

void World::destroyImmediate(Object* object) {
    if (!object) return;
    if (auto* t = dynamic_cast<Transform*>(object)) object = &t->gameObject();
    teardown({object});
}

void World::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Only a root can be kept across loads; a child goes with its parent, as it would in the editor.
    Transform& root = object->transform().root();
    std::vector<GameObject*> subtree;
    collectSubtree(root.gameObject(), subtree);
    // A handle of -1 takes the subtree out of the scene it was created in, so rootObjects() no
    // longer lists it under that scene's handle.
    for (GameObject* g : subtree) g->sceneHandle_ = -1;
}

GameObject* World::find(const std::string& nameOrPath) const {
    // For "House/Door/Lock" the root is "House" and "Door/Lock" is looked up below it. If one root
    // of that name lacks the path, the search goes on to the next. Only the object found at the
    // end is tested for being active.
    if (nameOrPath.find('/') != std::string::npos) {
        size_t slash = nameOrPath.find('/');
        std::string rootName = nameOrPath.substr(0, slash);
        for (const auto& o : objects_) {
            if (o->dead_ || o->destroyQueued_ || o->transform_->parent() || o->name_ != rootName) continue;
            Transform* t = o->transform_->find(nameOrPath.substr(slash + 1));
            if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
        }
        return nullptr;
    }
    for (const auto& o : objects_)
        if (!o->dead_ && !o->destroyQueued_ && o->activeInHierarchy_ && o->name_ == nameOrPath) return o.get();
    return nullptr;
}

GameObject* World::findWithTag(const std::string& tag) const {
    for (const auto& o : objects_)
        if (!o->dead_ && !o->destroyQueued_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->dead_ && !o->destroyQueued_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// Unlike the finders above, this also returns inactive roots and those queued for destruction.
std::vector<GameObject*> World::rootObjects(int sceneHandle) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->dead_ && !o->transform_->parent() && o->sceneHandle_ == sceneHandle) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::allObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->dead_) out.push_back(o.get());
    return out;
}

// --- lifecycle ---

void World::onComponentAdded(Component& c) {
    // The component joins the lists at once, even while asleep; runList() passes over it until it
    // is started and enabled.
    if (c.hooks_ & HookUpdate) updateList_.push_back(&c);
    if (c.hooks_ & HookFixedUpdate) fixedList_.push_back(&c);
    if (c.hooks_ & HookLateUpdate) lateList_.push_back(&c);
    GameObject& go = c.gameObject();
    if (go.inBatch_) return; // woken when the batch commits
    if (!go.activeInHierarchy()) return; // woken at first activation
    // Set before the hook, so that a change of activity made inside awake() cannot wake the
    // component a second time.
    c.awoken_ = true;
    c.awake();
    // awake() may have disabled the component or switched its object off, so the state is read
    // afresh.
    if (c.enabled_ && !c.dead_ && go.activeInHierarchy()) enableComponent(c);
}

void World::enableComponent(Component& c) {
    // enabledCalled_ keeps onEnable() and onDisable() strictly in turn. Both functions change it
    // before calling the hook, so a nested call for the same state does nothing.
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    c.onEnable();
    queueStart(c);
}

void World::disableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

void World::queueStart(Component& c) {
    // start() runs once in a component's life; startQueued_ stops a quick off and on from queueing
    // it twice.
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void World::onComponentEnabledChanged(Component& c) {
    // For a component not yet woken or on an inactive object the flag alone is enough, as
    // activate() reads enabled_ later.
    if (!c.awoken_ || !c.gameObject().activeInHierarchy() || c.dead_) return;
    if (c.enabled_)
        enableComponent(c);
    else
        disableComponent(c);
}

// Parents come before their children, an order that the waking and teardown walks inherit.
void World::collectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
    out.push_back(&root);
    for (Transform* child : root.transform_->children()) collectSubtree(child->gameObject(), out);
}

void World::onActiveChanged(GameObject& object) {
    std::vector<GameObject*> changed;
    object.refreshActiveInHierarchy(changed);
    // No change in effective activity means no hooks, for instance when an object is switched on
    // under an inactive parent.
    if (changed.empty()) return;
    bool nowActive = changed.front()->activeInHierarchy_;
    for (GameObject* g : changed) {
        if (g->dead_ || g->inBatch_) continue;
        // A hook earlier in the walk may have flipped this object again; only act on its current state.
        if (g->activeInHierarchy_ != nowActive) continue;
        if (nowActive)
            activate(*g);
        else
            deactivate(*g);
    }
}

void World::onReparented(GameObject& object) {
    // Children live in their parent's scene.
    Transform* parent = object.transform_->parent();
    if (parent) {
        std::vector<GameObject*> subtree;
        collectSubtree(object, subtree);
        for (GameObject* g : subtree) g->sceneHandle_ = parent->gameObject().sceneHandle_;
    }
    // The new parent may be active where the old one was not, or the other way round, so moving
    // can wake or disable the subtree.
    onActiveChanged(object);
}

void World::activate(GameObject& g) {
    // Index loop: hooks may add components to this object.
    for (size_t i = 0; i < g.components_.size(); ++i) {
        // The reference survives hooks that add components, because the vector holds pointers and
        // growing it does not move the components. One added in mid-walk has been woken by
        // onComponentAdded() already, and awoken_ keeps it from waking again.
        Component& c = *g.components_[i];
        if (c.dead_ || !g.activeInHierarchy_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        if (c.enabled_ && !c.dead_ && g.activeInHierarchy_) enableComponent(c);
    }
}

void World::deactivate(GameObject& g) {
    for (size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        if (c.dead_) continue;
        disableComponent(c);
        // Only routines stop when an object is switched off; invocations by name stay scheduled.
        // scheduled_ counts both, so a zero saves the search.
        if (c.scheduled_ > 0) scheduler_.stopAll(c);
    }
}

// The stack holds where each open batch begins in batchObjects_. If the outer batch has created 3
// objects, an inner one starts at index 3, and aborting it drops index 3 and up while the first 3
// stay.
void World::beginBatch() { batchStarts_.push_back(batchObjects_.size()); }

void World::commitBatch() {
    if (batchStarts_.empty()) return;
    batchStarts_.pop_back();
    if (!batchStarts_.empty()) return; // the enclosing batch wakes them, or frees them
    // The list is taken out before waking, since hooks may open batches of their own and fill it
    // again.
    std::vector<GameObject*> created = std::move(batchObjects_);
    batchObjects_.clear();
    // Flags are cleared for the whole batch before the first hook runs; otherwise a hook that
    // switches on a later object would find it still held back.
    for (GameObject* g : created) g->inBatch_ = false;
    for (GameObject* g : created)
        if (!g->dead_ && g->activeInHierarchy_) activate(*g);
}

void World::abortBatch() {
    if (batchStarts_.empty()) return;
    const auto start = static_cast<std::ptrdiff_t>(batchStarts_.back());
    batchStarts_.pop_back();
    std::vector<GameObject*> created(batchObjects_.begin() + start, batchObjects_.end());
    batchObjects_.erase(batchObjects_.begin() + start, batchObjects_.end());
    // Nothing was woken, so nothing is told: free the objects as if they never were.
    for (GameObject* g : created) {
        g->dead_ = true;
        for (auto& c : g->components_) c->dead_ = true;
    }
    // Parents outside the batch hold plain pointers to these children, so the links must go before
    // compactLists() frees them. Pointers to the batch's objects are invalid after this call.
    for (GameObject* g : created) g->transform_->detachFromParent();
    listsDirty_ = true;
    compactLists();
}

// Works in passes over the whole batch: disable, onDestroy(), systems, scheduler, then marking
// dead and freeing. Thus a component's onDestroy() can still reach other objects of the batch, as
// their memory lasts until compactLists().
void World::teardown(std::vector<Object*> batch) {
    std::vector<GameObject*> objects;
    std::vector<Component*> components;
    for (Object* o : batch) {
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            if (!go->dead_) collectSubtree(*go, objects);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            if (!c->dead_ && !dynamic_cast<Transform*>(c)) components.push_back(c);
        }
    }
    // A child queued along with its parent appears twice; keep the first, in hierarchy order.
    std::unordered_set<GameObject*> seen;
    std::erase_if(objects, [&](GameObject* g) { return !seen.insert(g).second; });
    if (objects.empty() && components.empty()) return;
    // Mark first so look-ups from the hooks below no longer see what is going.
    for (GameObject* g : objects) g->destroyQueued_ = true;
    auto hooksOf = [this](Component& c) {
        if (c.dead_) return;
        disableComponent(c);
    };
    for (GameObject* g : objects)
        for (size_t i = 0; i < g->components_.size(); ++i) hooksOf(*g->components_[i]);
    for (Component* c : components) hooksOf(*c);
    for (GameObject* g : objects)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            // A component that was not woken gets no onDestroy(), so the hook can rely on awake()
            // having run.
            if (c.awoken_ && !c.dead_) c.onDestroy();
        }
    for (Component* c : components)
        if (c->awoken_ && !c->dead_) c->onDestroy();

    // Systems are told while the objects are still allocated, so they can look up what they hold
    // for them.
    for (auto& entry : systems_) entry.second->objectsDestroyed(objects);

    for (GameObject* g : objects) {
        for (auto& c : g->components_) {
            // Scheduler entries hold a plain pointer to their owner, so they must end before the
            // component is freed.
            if (c->scheduled_ > 0) scheduler_.forget(*c);
            c->dead_ = true;
        }
        g->dead_ = true;
    }
    for (Component* c : components) {
        if (c->scheduled_ > 0) scheduler_.forget(*c);
        c->dead_ = true;
    }
    // Detach the roots of what goes from what stays.
    for (GameObject* g : objects) {
        Transform* p = g->transform_->parent();
        // Only the top of a dying subtree has a living parent. Links inside the subtree are left,
        // since both ends are freed together.
        if (p && !p->gameObject().dead_) g->transform_->detachFromParent();
    }
    listsDirty_ = true;
    compactLists();
}

void World::compactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    auto dead = [](Component* c) { return c->dead_; };
    // The lists are cleaned before objects_, because the test reads dead_ through pointers that
    // freeing would leave dangling.
    std::erase_if(updateList_, dead);
    std::erase_if(fixedList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(pendingStart_, dead);
    for (auto& o : objects_) {
        if (o->dead_) continue;
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->dead_; });
    }
    // Freeing a GameObject frees its components (their destructors clear every Ref to them).
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->dead_; });
}

// Ends the World without calling onDisable() or onDestroy(). The destructor then finds no objects
// left to tear down.
void World::kill() {
    // Routines first: their frames may hold pointers into the objects.
    scheduler_.clear();
    // Systems before objects: their destructors let go of the components registered with them.
    systems_.clear();
    updateList_.clear();
    fixedList_.clear();
    lateList_.clear();
    pendingStart_.clear();
    destroyQueue_.clear();
    timedDestroys_.clear();
    endOfFrame_.clear();
    batchObjects_.clear();
    batchStarts_.clear();
    for (auto& o : objects_) {
        o->dead_ = true;
        for (auto& c : o->components_) c->dead_ = true;
    }
    objects_.clear();
}

void World::flushDestroyed() {
    // Hooks may destroy more; keep going until the queue stays empty (bounded against ping-pong).
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        std::vector<Object*> batch;
        // An entry whose object is already gone gives null and is dropped. Requests made by hooks
        // during teardown() land in the emptied queue for the next round; what remains after 16
        // rounds waits for the next step.
        for (auto& r : destroyQueue_)
            if (Object* o = r.get()) batch.push_back(o);
        destroyQueue_.clear();
        teardown(batch);
    }
}

void World::runTimedDestroys() {
    if (timedDestroys_.empty()) return;
    std::vector<TimedDestroy> due;
    std::erase_if(timedDestroys_, [&](const TimedDestroy& d) {
        if (!d.object) return true;
        if (d.due <= time_.time) {
            due.push_back(d);
            return true;
        }
        return false;
    });
    // With no delay given, destroy() moves these to the ordinary queue, which step() flushes right
    // afterwards, so they go in the same frame.
    for (auto& d : due) destroy(d.object.get());
}

// --- frame ---

void World::runList(std::vector<Component*>& list, void (Component::*hook)()) {
    // Components added during the walk join the list but wait for their start next frame.
    size_t n = list.size();
    // The length is fixed up front and the list is read by index, because a hook that adds
    // components can make the vector reallocate.
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c->dead_ || !c->started_ || !c->enabledCalled_) continue;
        (c->*hook)();
    }
}

void World::runPendingStarts() {
    if (pendingStart_.empty()) return;
    // Taking the queue out first means that a component enabled by one of these starts waits for
    // the next step.
    std::vector<Component*> due = std::move(pendingStart_);
    pendingStart_.clear();
    for (Component* c : due) {
        // Cleared before the checks below, so a component skipped for being disabled can be queued
        // again.
        c->startQueued_ = false;
        if (c->dead_ || c->started_) continue;
        if (!c->enabledCalled_) continue; // queued again when next enabled
        c->started_ = true;
        c->start();
    }
}

void World::step(float realDeltaSeconds) {
    // Negative input counts as 0 and a long hitch is cut: with the default maximum of 0.1, a frame
    // of 0.5 s moves the game by 0.1 s. Only realtimeSinceStartup takes the full value.
    time_.unscaledDeltaTime = std::min(std::max(realDeltaSeconds, 0.0f), time_.maximumDeltaTime);
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.realtimeSinceStartup += realDeltaSeconds;
    time_.frameCount += 1;

    runPendingStarts();

    // Fixed steps catch scaled time up in whole steps.
    float savedDelta = time_.deltaTime;
    // With a fixed step of 0.02 and 0.05 s of new time, two steps run and 0.01 carries over to the
    // next frame. A short frame may run none. The small tolerance keeps rounding from delaying a
    // step that is due.
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-9) {
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        runList(fixedList_, &Component::fixedUpdate);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->fixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        // Put back before update(), which must see the frame's own delta.
        time_.deltaTime = savedDelta;
    }

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->input();
    runList(updateList_, &Component::update);
    // Routines and invocations run after update() and before lateUpdate(), so late hooks see what
    // they changed in this frame.
    scheduler_.runDue();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->animate();
    runList(lateList_, &Component::lateUpdate);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->render();
    scheduler_.runEndOfFrame();

    runTimedDestroys();
    flushDestroyed();
    compactLists();

    if (!endOfFrame_.empty()) {
        // These run once the destroy queue is flushed. An action that adds another puts it in the
        // emptied list, to run at the end of the next step.
        auto actions = std::move(endOfFrame_);
        endOfFrame_.clear();
        for (auto& a : actions) a();
    }
}

void World::stepFrames(int frames, float realDeltaSeconds) {
    for (int i = 0; i < frames; ++i) step(realDeltaSeconds);
}

void World::stepSeconds(float seconds, float realDeltaSeconds) {
    // The margin keeps rounding from adding a step. The loop counts clamped time, so 1 second in
    // steps of 0.5 takes 10 steps at the default maximum of 0.1. The step must be above 0 for time
    // to reach the end.
    double end = time_.unscaledTime + seconds - 1e-6;
    while (time_.unscaledTime < end) step(realDeltaSeconds);
}

void World::setApplicationPaused(bool paused) {
    paused_ = paused;
    // allObjects() returns a copy, so hooks may create objects during the walk; those are not told
    // of this change.
    for (GameObject* g : allObjects()) {
        if (!g->activeInHierarchy_ || g->destroyQueued_) continue;
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            if (!c.dead_ && c.enabledCalled_) c.onApplicationPause(paused);
        }
    }
}

void World::setScreenSize(int width, int height) {
    // At least 1 each way, so a minimised window of 0 by 0 cannot cause a division by zero in a
    // ratio of the two.
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
}

} // namespace engine
