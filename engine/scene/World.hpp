#pragma once
// The World owns every game object and runs the frame. One frame, in order:
//   1. pending start()s (components enabled since the last frame)
//   2. fixed steps at fixedDeltaTime on scaled time: fixedUpdate, then each system's fixedStep
//      (physics and its trigger notifications)
//   3. input dispatch (systems' input phase: UI pointers, collider pointers, keys)
//   4. update
//   5. scheduler: due invocations, routines waiting frames, seconds, predicates or loads
//   6. systems' animate phase (animators, tweens), then lateUpdate
//   7. systems' render phase
//   8. routines waiting for the end of the frame
//   9. deferred destruction
//  10. a requested scene switch
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Quaternion.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scheduler.hpp"
#include "engine/scene/Time.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

class World;

// An engine service that takes part in the frame (physics, input, animation, tweens, rendering, audio).
// Systems are created on first use with world.system<T>() and run their phases in creation order.
class WorldSystem {
public:
    explicit WorldSystem(World& world) : world_(world) {}
    virtual ~WorldSystem() = default;
    WorldSystem(const WorldSystem&) = delete;
    WorldSystem& operator=(const WorldSystem&) = delete;

    virtual void fixedStep(float /*dt*/) {}
    virtual void input() {}
    virtual void animate() {}
    virtual void render() {}
    // The World is about to free these objects (their hooks have run, refs still point at them).
    virtual void objectsDestroyed(const std::vector<GameObject*>& /*objects*/) {}

protected:
    World& world_;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The World the static facades (Time, Camera::main, SceneManager, Resources) talk to: the newest live one.
    static World* current();
    static World& get();

    // --- objects ---
    GameObject* createGameObject(const std::string& name = "GameObject", Transform* parent = nullptr);
    // Destroyed at the end of the frame (or after delay seconds of scaled time): onDisable and onDestroy run
    // then and references go null. Destroying a Transform destroys its game object.
    void destroy(Object* object, float delay = 0.0f);
    void destroy(const Ref<GameObject>& object, float delay = 0.0f) { destroy(object.get(), delay); }
    // At once, hooks included. For loaders rolling back and for tear-down; game code uses destroy().
    void destroyImmediate(Object* object);
    void dontDestroyOnLoad(GameObject* object);

    // Deep copy through reflection; references inside the copied hierarchy point at the copies.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    template <typename T> T* instantiate(const T& original, Transform* parent = nullptr) {
        GameObject* copy = instantiate(original.gameObject(), parent);
        return copy ? copy->template getComponent<T>() : nullptr;
    }

    // --- look-ups (active objects unless told otherwise) ---
    GameObject* find(const std::string& nameOrPath) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    template <typename T> T* findObjectOfType(bool includeInactive = false) const;
    template <typename T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    std::vector<GameObject*> rootObjects(int sceneHandle) const;
    std::vector<GameObject*> allObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

    // --- frame ---
    void step(float realDeltaSeconds);
    void stepFrames(int frames, float realDeltaSeconds = 1.0f / 60.0f);
    void stepSeconds(float seconds, float realDeltaSeconds = 1.0f / 60.0f);
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    // A callable run at the very end of the frame (the scene manager's switch).
    void requestEndOfFrame(std::function<void()> action) { endOfFrame_.push_back(std::move(action)); }
    // Frees everything queued for destruction now (tests and loaders between frames).
    void flushDestroyed();
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    // The process is killed: every object, routine and system is freed without a hook (no onDisable,
    // onDestroy), as a killed application's code never runs again. Process-wide state that points into
    // the World (static events, singletons) must go back to its launch values after (Statics::resetAll).
    // The World is empty afterwards.
    void kill();

    // --- systems ---
    template <typename T> T& system();
    template <typename T> T* findSystem() const;

    // --- scenes ---
    int activeSceneHandle() const { return activeScene_; }
    void setActiveSceneHandle(int handle) { activeScene_ = handle; }
    // Objects created while a batch is open get no awake/onEnable until it commits; an aborted batch is
    // freed without any hook, so a failed load leaves nothing behind. Batches nest: aborting an inner batch
    // frees only what it created, and committing one hands its objects to the enclosing batch.
    void beginBatch();
    void commitBatch();
    void abortBatch();
    bool inBatch() const { return !batchStarts_.empty(); }

    // --- screen ---
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);
    // The display's own pixels per screen pixel: 1 unless the front end draws fewer pixels than the
    // display has (the web build caps its canvas at twice the page's size, below a 3x phone's screen).
    // Controls that read a finger's travel (the look) count it in display pixels.
    float displayPixelsPerScreenPixel() const { return displayPixelsPerScreenPixel_; }
    void setDisplayPixelsPerScreenPixel(float ratio) { displayPixelsPerScreenPixel_ = ratio > 0.0f ? ratio : 1.0f; }

    // Called by GameObject, Component and Transform.
    void onReparented(GameObject& object);
    void onActiveChanged(GameObject& object);
    void onComponentAdded(Component& component);
    void onComponentEnabledChanged(Component& component);
    void queueStart(Component& component);

private:
    void runPendingStarts();
    void runList(std::vector<Component*>& list, void (Component::*hook)());
    void runTimedDestroys();
    void activate(GameObject& object);
    void deactivate(GameObject& object);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void teardown(std::vector<Object*> batch);
    void compactLists();
    void collectSubtree(GameObject& root, std::vector<GameObject*>& out) const;

    TimeState time_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updateList_, fixedList_, lateList_, pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    struct TimedDestroy {
        Ref<Object> object;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
    std::vector<GameObject*> batchObjects_;
    // Where each open batch's objects begin in batchObjects_, outermost first.
    std::vector<size_t> batchStarts_;
    int activeScene_ = 1;
    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
    float displayPixelsPerScreenPixel_ = 1.0f;
    bool paused_ = false;
    bool listsDirty_ = false;
    World* previous_ = nullptr;
};

template <typename T> T& World::system() {
    for (auto& entry : systems_)
        if (entry.first == std::type_index(typeid(T))) return static_cast<T&>(*entry.second);
    auto created = std::make_unique<T>(*this);
    T& ref = *created;
    systems_.emplace_back(std::type_index(typeid(T)), std::move(created));
    return ref;
}

template <typename T> T* World::findSystem() const {
    for (auto& entry : systems_)
        if (entry.first == std::type_index(typeid(T))) return static_cast<T*>(entry.second.get());
    return nullptr;
}

template <typename T> T* World::findObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->dead_ || o->destroyQueued_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
}

template <typename T> std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->dead_ || o->destroyQueued_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (T* t : o->getComponents<T>()) out.push_back(t);
    }
    return out;
}

} // namespace engine
