/*
 * Implements the parts of a game object that need the World, the Transform or the type registry.
 * Both ways of adding a component, by type name or by template, end in attach, which takes
 * ownership and then tells the World. Activity changes also go through the World, which can use
 * refreshActiveInHierarchy to update a subtree.
 */
#include "engine/scene/GameObject.hpp"

#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Components go first: their Refs die with them.
    components_.clear();
}

GameObject* GameObject::parentObject() const {
    Transform* p = transform_->parent();
    return p ? &p->gameObject() : nullptr;
}

std::size_t GameObject::childCount() const { return transform_->children().size(); }

GameObject* GameObject::childObject(std::size_t index) const { return &transform_->children()[index]->gameObject(); }

void GameObject::setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || dead_) return;
    activeSelf_ = active;
    world_->onActiveChanged(*this);
}

// Needs the parent's flag to be up to date, so it works from the top down and lists parents before
// their children. An unchanged object ends the descent, because its children depend on nothing
// else above it.
void GameObject::refreshActiveInHierarchy(std::vector<GameObject*>& changed) {
    Transform* parent = transform_->parent();
    bool should = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (should == activeInHierarchy_) return;
    activeInHierarchy_ = should;
    changed.push_back(this);
    for (Transform* child : transform_->children()) child->gameObject().refreshActiveInHierarchy(changed);
}

Component* GameObject::attach(std::unique_ptr<Component> component, const TypeInfo* type, uint32_t hooks) {
    // The raw pointer stays valid after the move below, as only ownership passes to the list.
    Component* c = component.get();
    c->gameObject_ = this;
    c->typeInfo_ = type;
    c->hooks_ = hooks;
    components_.push_back(std::move(component));
    // The Transform is only remembered, not announced to the World. Other components are announced
    // once their owner, type and hooks are set.
    if (auto* t = dynamic_cast<Transform*>(c)) {
        transform_ = t;
        return c;
    }
    world_->onComponentAdded(*c);
    return c;
}

Component* GameObject::addComponent(const std::string& typeName) {
    const TypeInfo* type = TypeRegistry::find(typeName);
    if (!type || !type->isComponent()) {
        Log::errorf("addComponent: no component type named \"", typeName, "\"");
        return nullptr;
    }
    return addComponent(*type);
}

Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.isComponent()) return nullptr;
    return attach(std::unique_ptr<Component>(type.create()), &type, type.hooks());
}

// Matches by registered type, so a component without type info is never found here, though the
// template version can find it.
Component* GameObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (!c->dead_ && c->typeInfo_ && c->typeInfo_->isA(type)) return c.get();
    return nullptr;
}

} // namespace engine
