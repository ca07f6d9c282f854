#pragma once
// How references to scene objects travel in scene files: null, or {"ref": id} of an object or component of
// the same file. A component reference may name its game object's id and the other way round, as an
// editor lets one drop either. Included by GameObject.hpp, so every type that can hold such a reference
// sees it.
#include <type_traits>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/core/Object.hpp"
#include "engine/data/Codec.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

namespace codec {
// Turns a referenced object into the field's type.
template <typename T> T* convertTo(Object* o) {
    if (!o) return nullptr;
    if (T* t = dynamic_cast<T*>(o)) return t;
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* go = dynamic_cast<GameObject*>(o)) return go->getComponent<T>();
    }
    if constexpr (std::is_same_v<T, GameObject>) {
        if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().getComponent<T>();
    }
    return nullptr;
}
} // namespace codec

template <typename T> struct FieldCodec<Ref<T>> {
    static void read(const nlohmann::json& v, Ref<T>& out, ReadContext& ctx) {
        out = nullptr;
        Ref<T>* target = &out;
        auto assign = [target](Object* o) {
            T* t = codec::convertTo<T>(o);
            if (!t) return false;
            *target = Ref<T>(t);
            return true;
        };
        // A game object is no registered type, so its name is given here.
        if constexpr (std::is_same_v<T, GameObject>)
            ctx.deferReference(v, "GameObject", assign);
        else
            ctx.deferReference(v, typeid(T), assign);
    }
    static nlohmann::json write(const Ref<T>& r, WriteContext& ctx) { return ctx.reference(r.get()); }
};

} // namespace engine
