#pragma once
// A behaviour attached to a game object. The World calls its hooks; see World.hpp for the frame order.
//
// Hooks are public virtual functions; a class that overrides update, fixedUpdate or lateUpdate is put on
// that list when it is created (found at compile time), so components without them cost nothing per frame.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/scene/Routine.hpp"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
class TypeInfo;

enum HookBits : uint32_t {
    HookUpdate = 1u << 0,
    HookFixedUpdate = 1u << 1,
    HookLateUpdate = 1u << 2,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    const TypeInfo* typeInfo() const { return typeInfo_; }
    // The registered type name, or the C++ name when the type is not registered.
    std::string typeName() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool compareTag(const std::string& tag) const;

    // Look-ups on the same object, its children or its parents.
    template <typename T> T* getComponent() const;
    template <typename T> T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* getComponentInParent(bool includeInactive = false) const;
    template <typename T> std::vector<T*> getComponents() const;
    template <typename T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    // Delayed calls of a registered method by name, on scaled time. They survive disabling and
    // deactivation and end with the component.
    void invoke(const std::string& method, float delay);
    void invokeRepeating(const std::string& method, float delay, float repeatRate);
    void cancelInvoke();
    void cancelInvoke(const std::string& method);
    bool isInvoking() const;
    bool isInvoking(const std::string& method) const;

    // Routines run until their first wait at once. They stop when the object is deactivated or destroyed,
    // or on request; disabling the component does not stop them.
    Coroutine startCoroutine(Routine routine);
    void stopCoroutine(const Coroutine& routine);
    void stopAllCoroutines();

    // Calls a registered method by name, with an optional constant argument. False when there is none.
    bool callMethod(const std::string& method, const MethodArg& arg = {});

    // --- hooks ---
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    // A finger (or the mouse) pressed, dragged and lifted on this object's collider.
    virtual void onMouseDown() {}
    virtual void onMouseDrag() {}
    virtual void onMouseUp() {}
    virtual void onApplicationPause(bool /*paused*/) {}

private:
    friend class GameObject;
    friend class World;
    friend class Scheduler;

    GameObject* gameObject_ = nullptr;
    const TypeInfo* typeInfo_ = nullptr;
    uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledCalled_ = false; // onEnable ran and onDisable has not yet
    bool dead_ = false;
    int scheduled_ = 0; // pending invocations and routines, so teardown can skip the scheduler scan
};

// Which per-frame hooks a class overrides; taking the member's address names its declaring class.
template <typename T> constexpr uint32_t hookMaskOf() {
    uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) mask |= HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) mask |= HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) mask |= HookLateUpdate;
    return mask;
}

} // namespace engine

#include "engine/scene/GameObject.hpp"

namespace engine {
template <typename T> T* Component::getComponent() const { return gameObject_->getComponent<T>(); }
template <typename T> T* Component::getComponentInChildren(bool includeInactive) const {
    return gameObject_->getComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::getComponentInParent(bool includeInactive) const {
    return gameObject_->getComponentInParent<T>(includeInactive);
}
template <typename T> std::vector<T*> Component::getComponents() const { return gameObject_->getComponents<T>(); }
template <typename T> std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
    return gameObject_->getComponentsInChildren<T>(includeInactive);
}
} // namespace engine
