/*
 * Turns the event calls in scene JSON into checked PersistentCall entries, runs them and writes
 * them back. Reading checks component and method names at once but fills in object references
 * later, through callbacks that hold pointers into the list's entries. Invoking runs copies of the
 * persistent calls first and of the run-time listeners second. Reading and running resolve targets
 * through the same two helpers, so a game object or one of its components can stand for the
 * target.
 */
#include "engine/scene/EventList.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

namespace {

using json = nlohmann::json;
using Step = ReadContext::Step;

// The one game-object method event lists reach without a component.
constexpr const char* gameObjectTarget = "GameObject";
constexpr const char* setActiveMethod = "SetActive";

// The component of the named type that a call's target stands for: itself, or one on its object.
Component* componentFor(Object* target, const TypeInfo& type) {
    // A component already of the wanted type is kept, so with two doors on one object the
    // referenced one is called, not the first. Any other component, including one without type
    // info, only leads to its object.
    if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->typeInfo() && c->typeInfo()->isA(type)) return c;
        return c->gameObject().getComponent(type);
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) return go->getComponent(type);
    return nullptr;
}

// A component stands for the object that carries it. Null when the target is null or neither kind;
// both callers treat that as a failure.
GameObject* gameObjectFor(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) return go;
    if (auto* c = dynamic_cast<Component*>(target)) return &c->gameObject();
    return nullptr;
}

std::string readText(const json& entry, const char* key, ReadContext& ctx) {
    const json* value = codec::member(entry, key);
    // fail does not return, which is what lets the lines below use value. A missing key is
    // reported at the entry, a wrong type under the key itself.
    if (!value) ctx.fail(std::string("missing \"") + key + "\"");
    Step step(ctx, key);
    if (!value->is_string()) ctx.fail("expected a string");
    return value->get<std::string>();
}

// The constant argument: absent, true/false, a whole number, a number, a string, or an object reference.
void readArgument(const json& value, MethodArg& out, ReadContext& ctx) {
    // The JSON form picks the stored type: 3 becomes an int, 3.0 a float. Integers are tested
    // before floats, and objects are taken only as references.
    if (value.is_boolean()) {
        out = value.get<bool>();
    } else if (value.is_number_integer()) {
        out = static_cast<int>(codec::integer(value, ctx, INT32_MIN, INT32_MAX));
    } else if (value.is_number_float()) {
        out = codec::singleNumber(value, ctx);
    } else if (value.is_string()) {
        out = value.get<std::string>();
    } else if (value.is_null() || value.is_object()) {
        out = Ref<Object>();
        // Points into the variant held by out, so out must not move or take another type until the
        // deferred reference has been resolved.
        auto* target = &std::get<Ref<Object>>(out);
        // Returns true even for a null object: an empty reference is a valid argument, unlike an
        // empty target in readCall.
        ctx.deferReference(value, typeid(Object), [target](Object* o) {
            *target = Ref<Object>(o);
            return true;
        });
    } else {
        ctx.fail("expected true, false, a number, a string or {\"ref\": id}");
    }
}

json writeArgument(const MethodArg& arg, WriteContext& ctx) {
    if (auto* b = std::get_if<bool>(&arg)) return *b;
    if (auto* i = std::get_if<int>(&arg)) return *i;
    if (auto* f = std::get_if<float>(&arg)) return *f;
    if (auto* s = std::get_if<std::string>(&arg)) return *s;
    if (auto* r = std::get_if<Ref<Object>>(&arg)) return ctx.reference(r->get());
    // Only an empty argument gets here, and FieldCodec::write leaves those out beforehand.
    return nullptr;
}

void checkMethod(const PersistentCall& call, ReadContext& ctx) {
    Step step(ctx, "method");
    if (call.component == gameObjectTarget) {
        if (call.method != setActiveMethod) ctx.fail("GameObject has no method \"" + call.method + "\" (only SetActive)");
        return;
    }
    // Not null here, because readCall has already rejected unknown component names; keep that
    // check ahead of this one.
    const TypeInfo* type = TypeRegistry::find(call.component);
    if (!type->findMethod(call.method)) ctx.fail(call.component + " has no method \"" + call.method + "\"");
}

void readCall(const json& entry, PersistentCall& call, ReadContext& ctx) {
    if (!entry.is_object()) ctx.fail("expected {\"target\", \"component\", \"method\"}");
    // A misspelt key such as "args" stops the read instead of silently leaving the call without
    // its argument.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& k = it.key();
        if (k == "target" || k == "component" || k == "method" || k == "arg") continue;
        Step step(ctx, k);
        ctx.fail("unknown key \"" + k + "\" in an event call");
    }
    call.component = readText(entry, "component", ctx);
    const TypeInfo* type = nullptr;
    if (call.component != gameObjectTarget) {
        type = TypeRegistry::find(call.component);
        Step step(ctx, "component");
        if (!type || !type->isComponent()) ctx.fail("unknown component type \"" + call.component + "\"");
    }
    call.method = readText(entry, "method", ctx);
    checkMethod(call, ctx);
    if (const json* arg = codec::member(entry, "arg")) {
        Step step(ctx, "arg");
        readArgument(*arg, call.argument, ctx);
    }
    const json* target = codec::member(entry, "target");
    if (!target) ctx.fail("missing \"target\"");
    Step step(ctx, "target");
    Ref<Object>* slot = &call.target;
    std::string expected = type ? type->name() : gameObjectTarget;
    // The target may be an object that is not read yet, so it is resolved later. The callback
    // keeps the entry's address, which is why the list must not be resized in between.
    ctx.deferReference(*target, expected, [slot, type](Object* o) {
        Object* resolved = type ? static_cast<Object*>(componentFor(o, *type)) : gameObjectFor(o);
        // Rejects a target whose object has no such component. Otherwise the slot gets the
        // resolved object: a reference to a door's game object ends up as its Door component, and
        // is written back that way.
        if (!resolved) return false;
        *slot = Ref<Object>(resolved);
        return true;
    });
}

} // namespace

EventList::ListenerId EventList::addListener(Listener listener) {
    // Ids count up and are not reused: after adding 1 and 2 and removing 1, the next listener gets
    // 3, so an old id cannot remove a newer listener.
    ListenerId id{nextId_++};
    listeners_.push_back({id, std::move(listener)});
    return id;
}

bool EventList::removeListener(ListenerId id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

void EventList::removeAllListeners() { listeners_.clear(); }

void EventList::invoke() const {
    if (calls_.empty() && listeners_.empty()) return;
    // The copies keep the loops valid when a call edits this list, and keep a listener's function
    // alive while it removes itself.
    std::vector<PersistentCall> calls = calls_;
    std::vector<Entry> listeners = listeners_;
    for (const auto& call : calls) callPersistent(call);
    for (const auto& entry : listeners)
        if (entry.fn) entry.fn();
}

bool callPersistent(const PersistentCall& call) {
    Object* target = call.target.get();
    if (!target) return true; // destroyed, or never set in the editor: nothing to call
    if (call.component == gameObjectTarget) {
        GameObject* go = gameObjectFor(target);
        if (!go || call.method != setActiveMethod) {
            Log::errorf("event call: GameObject has no method \"", call.method, "\"");
            return false;
        }
        // Anything but a bool, a missing argument included, deactivates the object.
        const bool* active = std::get_if<bool>(&call.argument);
        go->setActive(active ? *active : false);
        return true;
    }
    // Looked up again at each call, since entries added through addPersistentCall have not been
    // through the reader's checks.
    const TypeInfo* type = TypeRegistry::find(call.component);
    Component* c = type ? componentFor(target, *type) : nullptr;
    if (!c) {
        Log::errorf("event call: no ", call.component, " on the target of ", call.method);
        return false;
    }
    return c->callMethod(call.method, call.argument);
}

void FieldCodec<EventList>::read(const json& v, EventList& out, ReadContext& ctx) {
    if (!v.is_array()) ctx.fail("expected a list of event calls");
    auto& calls = out.persistentCalls();
    calls.clear();
    // Sized before reading: deferred targets are filled in through the calls' addresses.
    calls.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        Step step(ctx, i);
        readCall(v[i], calls[i], ctx);
    }
}

json FieldCodec<EventList>::write(const EventList& list, WriteContext& ctx) {
    json out = json::array();
    for (const auto& call : list.persistentCalls()) {
        json entry = {{"target", ctx.reference(call.target.get())}, {"component", call.component}, {"method", call.method}};
        // With no argument the key is omitted, and readCall then leaves the argument empty, so the
        // difference from an explicit null survives a round trip.
        if (!std::holds_alternative<std::monostate>(call.argument)) entry["arg"] = writeArgument(call.argument, ctx);
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace engine
