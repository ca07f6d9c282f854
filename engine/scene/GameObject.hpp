/*
 * Holds a named, tagged node of the scene that owns its components, and offers typed look-ups on
 * itself, its children and its parents. The hierarchy lives in the Transform, so searches up and
 * down go through it. Components marked dead stay in the list for a while, and the look-ups pass
 * over them. The template bodies follow the class because they need Component and Transform to be
 * complete.
 */
#pragma once
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Object.hpp"

namespace engine {

// Declarations suffice for the class body. Component.hpp includes this header in turn, so the full
// headers can only come after the class.
class Component;
class Transform;
class World;
class TypeInfo;

class GameObject : public Object {
public:
    // Defined in the source file, where Component is complete and the owned components can be
    // deleted.
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    // Clamped to 0..31: -3 becomes 0 and 40 becomes 31.
    void setLayer(int layer);

    // The object's own switch; it can be true while an inactive parent keeps activeInHierarchy
    // false.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Valid only once a Transform has been attached; until then transform_ is null.
    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    // The scene the object belongs to; persistent objects (kept across loads) report -1.
    int sceneHandle() const { return sceneHandle_; }
    bool isPersistent() const { return sceneHandle_ < 0; }
    bool isBeingDestroyed() const { return destroyQueued_; }
    // False for objects a component builds from another file as it is read (a model's nodes): the scene
    // writer leaves them out, and reading the written scene builds them again.
    bool savedWithScene() const { return savedWithScene_; }
    void setSavedWithScene(bool saved) { savedWithScene_ = saved; }

    template <typename T> T* addComponent();
    // By registered type name; null (and an error logged) when the name is unknown.
    Component* addComponent(const std::string& typeName);
    Component* addComponent(const TypeInfo& type);

    template <typename T> T* getComponent() const;
    template <typename T> std::vector<T*> getComponents() const;
    template <typename T> T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* getComponentInParent(bool includeInactive = false) const;
    Component* getComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The hierarchy seen from the object side (the Transform holds it).
    GameObject* parentObject() const;
    std::size_t childCount() const;
    // The index must be below childCount(); it is not checked here.
    GameObject* childObject(std::size_t index) const;

private:
    friend class World;
    friend class Transform;
    // Private, so objects can be created only by this class and its friends.
    GameObject(World& world, std::string name);

    Component* attach(std::unique_ptr<Component> component, const TypeInfo* type, uint32_t hooks);
    void refreshActiveInHierarchy(std::vector<GameObject*>& changed);
    template <typename T> void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of activeSelf_ combined with the parent's value, kept current by
    // refreshActiveInHierarchy.
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    bool dead_ = false;
    bool inBatch_ = false;
    bool savedWithScene_ = true;
    int sceneHandle_ = 0;
    Transform* transform_ = nullptr;
    // In order of attachment, which decides the one getComponent returns when several match.
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine

#include "engine/scene/Component.hpp"
#include "engine/scene/Transform.hpp"

namespace engine {

const TypeInfo* findTypeInfo(std::type_index type);

template <typename T> T* GameObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
    // The hook mask is worked out from T at compile time. The type info may be null for an
    // unregistered type, and such a component still works with the template look-ups.
    return static_cast<T*>(attach(std::make_unique<T>(), findTypeInfo(typeid(T)), hookMaskOf<T>()));
}

template <typename T> T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (!c->dead_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->dead_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

// Depth first: an object's own components, then each child's whole subtree in order. With
// firstOnly, out must start empty, since a non-empty out is the sign to stop.
template <typename T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    // Skips the whole subtree, which is sound because nothing below an inactive object is active
    // in the hierarchy.
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
        if (c->dead_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (std::size_t i = 0, n = childCount(); i < n; ++i) {
        childObject(i)->collectInChildren(out, includeInactive, firstOnly);
        // The recursive call returns nothing, so a match further down shows only in out; without
        // this test the next siblings would be searched too.
        if (firstOnly && !out.empty()) return;
    }
}

template <typename T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <typename T> std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <typename T> T* GameObject::getComponentInParent(bool includeInactive) const {
    // Starts with this object itself. An inactive one is passed over rather than ending the
    // search, because its parents may still be active.
    for (const GameObject* g = this; g; g = g->parentObject()) {
        if (!includeInactive && !g->activeInHierarchy_) continue;
        if (auto* t = g->getComponent<T>()) return t;
    }
    return nullptr;
}

} // namespace engine

#include "engine/scene/ObjectRefs.hpp"
