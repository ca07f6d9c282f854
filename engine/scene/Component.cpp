/*
 * Gives a component its outward reach: the transform, world, name and tag come from the owning
 * game object, and delayed calls and coroutines go to the world's scheduler with the component as
 * their owner. Most of this dereferences gameObject_, which GameObject::attach sets after
 * construction, so a component's constructor must not use it.
 */
#include "engine/scene/Component.hpp"

#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/World.hpp"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
World& Component::world() const { return gameObject_->world(); }
const std::string& Component::name() const { return gameObject_->name(); }

std::string Component::typeName() const { return typeInfo_ ? typeInfo_->name() : typeid(*this).name(); }

// The early return keeps a repeated call from reaching the World, and the flag is stored first so
// the World sees the new value.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    world().onComponentEnabledChanged(*this);
}

// Follows the onEnable/onDisable pair rather than enabled_, which can be true while the object
// itself is inactive.
bool Component::isActiveAndEnabled() const { return enabledCalled_ && !dead_; }

bool Component::compareTag(const std::string& tag) const { return gameObject_->compareTag(tag); }

void Component::invoke(const std::string& method, float delay) { world().scheduler().invoke(*this, method, delay, -1.0f); }

void Component::invokeRepeating(const std::string& method, float delay, float repeatRate) {
    world().scheduler().invoke(*this, method, delay, repeatRate);
}

// A null method pointer stands for every method name, here and in isInvoking.
void Component::cancelInvoke() { world().scheduler().cancelInvoke(*this, nullptr); }
void Component::cancelInvoke(const std::string& method) { world().scheduler().cancelInvoke(*this, &method); }
bool Component::isInvoking() const { return world().scheduler().isInvoking(*this, nullptr); }
bool Component::isInvoking(const std::string& method) const { return world().scheduler().isInvoking(*this, &method); }

Coroutine Component::startCoroutine(Routine routine) {
    // On refusal the frame is destroyed along with the parameter, its body never having run, since
    // routines start suspended.
    if (dead_ || !gameObject_->activeInHierarchy()) {
        Log::warningf("startCoroutine on inactive object \"", name(), "\" ignored");
        return {};
    }
    return world().scheduler().start(*this, std::move(routine));
}

void Component::stopCoroutine(const Coroutine& routine) {
    if (routine) world().scheduler().stop(*this, routine.id);
}

void Component::stopAllCoroutines() { world().scheduler().stopAll(*this); }

bool Component::callMethod(const std::string& method, const MethodArg& arg) {
    const MethodInfo* m = typeInfo_ ? typeInfo_->findMethod(method) : nullptr;
    if (!m) {
        Log::errorf(typeName(), " on \"", name(), "\" has no method \"", method, "\"");
        return false;
    }
    m->call(*this, arg);
    return true;
}

} // namespace engine
