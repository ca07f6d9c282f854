#pragma once
// The reflection registry: every component class (and every plain record it holds) registers its type
// name, its fields with the names scene files use, and the methods callable by name (invocations,
// event lists, animation events). A class registers itself with a static member:
//
//   static void reflect(engine::TypeBuilder<Door>& t) {
//       t.base<engine::Component>();
//       t.field("openAngle", &Door::openAngle);
//       t.method("OpenOrCloseDoorPlayer", &Door::OpenOrCloseDoorPlayer);
//   }
//
// and one register-all function per layer calls TypeRegistry::add<Door>("Door").
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/MethodArg.hpp"
#include "engine/data/Codec.hpp"

namespace engine {

// Components are the scene's (engine/scene/Component.hpp): the registry knows them by name only, keeping
// how to make one and which per-frame hooks its class overrides.
class Component;
template <typename T> constexpr uint32_t hookMaskOf();

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const nlohmann::json& value, ReadContext& ctx)> read;
    std::function<nlohmann::json(const void* object, WriteContext& ctx)> write;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component& target, const MethodArg& arg)> call;
};

class TypeInfo {
public:
    TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    const TypeInfo* base() const { return base_; }
    bool isComponent() const { return static_cast<bool>(factory_); }
    uint32_t hooks() const { return hooks_; }
    // A new component of this type; the caller owns it (attaching it hands it to a game object).
    Component* create() const { return factory_(); }
    bool isA(const TypeInfo& other) const;

    // Own fields after the base's, in registration order.
    std::vector<const FieldInfo*> fields() const;
    const FieldInfo* findField(std::string_view name) const;
    // Own methods after the base's, in registration order.
    std::vector<const MethodInfo*> methods() const;
    const MethodInfo* findMethod(std::string_view name) const;

    // Reads every key of a JSON object into the object's fields; an unknown key is an error. Then the type's
    // own check of the fields together runs, when it has one.
    void readFields(void* object, const nlohmann::json& fields, ReadContext& ctx) const;
    nlohmann::json writeFields(const void* object, WriteContext& ctx) const;

private:
    template <typename T> friend class TypeBuilder;
    friend class TypeRegistry;
    std::string name_;
    std::type_index type_;
    const TypeInfo* base_ = nullptr;
    std::function<Component*()> factory_;
    uint32_t hooks_ = 0;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
    std::function<void(void*, ReadContext&)> afterRead_;
};

template <typename T> class TypeBuilder;

class TypeRegistry {
public:
    template <typename T> static TypeInfo& add(const std::string& name);
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    template <typename T> static const TypeInfo* find() { return find(std::type_index(typeid(T))); }
    // Registers the scene's own types (Component, Transform, Camera); defined with them in
    // engine/scene/SceneTypes.cpp. Idempotent.
    static void registerEngineTypes();

private:
    static TypeInfo& insert(std::unique_ptr<TypeInfo> info);
};

// A record (plain struct with a static reflect) read and written field by field.
template <typename T>
concept Reflected = requires(TypeBuilder<T>& b) { T::reflect(b); };

namespace detail {
template <typename A> A argAs(const MethodArg& arg);
}

template <typename T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <typename B> TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base_ = TypeRegistry::find<B>();
        return *this;
    }

    template <typename F> TypeBuilder& field(const std::string& name, F T::*member) {
        info_.fields_.push_back(FieldInfo{
            name,
            [member](void* o, const nlohmann::json& v, ReadContext& ctx) {
                FieldCodec<F>::read(v, static_cast<T*>(o)->*member, ctx);
            },
            [member](const void* o, WriteContext& ctx) {
                return FieldCodec<F>::write(static_cast<const T*>(o)->*member, ctx);
            }});
        return *this;
    }

    // A value reached through accessors rather than a member.
    template <typename F>
    TypeBuilder& property(const std::string& name, std::function<F(const T&)> get, std::function<void(T&, F)> set) {
        info_.fields_.push_back(FieldInfo{
            name,
            [set](void* o, const nlohmann::json& v, ReadContext& ctx) {
                T& object = *static_cast<T*>(o);
                F value{};
                std::size_t before = ctx.pendingReferences();
                FieldCodec<F>::read(v, value, ctx);
                if (ctx.pendingReferences() == before) {
                    set(object, std::move(value));
                    return;
                }
                // The value holds references that are filled in only once every object exists, through
                // their addresses: read it again into storage that lives until then, and set it again after.
                ctx.discardPendingFrom(before);
                auto held = std::make_shared<F>();
                FieldCodec<F>::read(v, *held, ctx);
                set(object, *held);
                ctx.afterReferences([set, &object, held] { set(object, *held); });
            },
            [get](const void* o, WriteContext& ctx) { return FieldCodec<F>::write(get(*static_cast<const T*>(o)), ctx); }});
        return *this;
    }

    // Runs once a file's fields for the object are read: checks that span fields, or loads what they name
    // (a failure is the file's LoadError, through ctx.fail).
    TypeBuilder& afterRead(void (T::*fn)(ReadContext&)) {
        info_.afterRead_ = [fn](void* o, ReadContext& ctx) { (static_cast<T*>(o)->*fn)(ctx); };
        return *this;
    }

    TypeBuilder& method(const std::string& name, void (T::*fn)()) {
        info_.methods_.push_back({name, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <typename A> TypeBuilder& method(const std::string& name, void (T::*fn)(A)) {
        using Arg = std::remove_cv_t<std::remove_reference_t<A>>;
        info_.methods_.push_back(
            {name, [fn](Component& c, const MethodArg& arg) { (static_cast<T&>(c).*fn)(detail::argAs<Arg>(arg)); }});
        return *this;
    }
    // Any callable taking (T&, const MethodArg&).
    TypeBuilder& methodWith(const std::string& name, std::function<void(T&, const MethodArg&)> fn) {
        info_.methods_.push_back({name, [fn](Component& c, const MethodArg& arg) { fn(static_cast<T&>(c), arg); }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <typename T> TypeInfo& TypeRegistry::add(const std::string& name) {
    if (const TypeInfo* existing = find<T>()) return const_cast<TypeInfo&>(*existing);
    auto info = std::make_unique<TypeInfo>(name, std::type_index(typeid(T)));
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info->factory_ = []() -> Component* { return new T(); };
        info->hooks_ = hookMaskOf<T>();
    }
    TypeInfo& stored = insert(std::move(info));
    if constexpr (Reflected<T>) {
        TypeBuilder<T> builder(stored);
        T::reflect(builder);
    }
    return stored;
}

// Codec for records: a JSON object of their fields.
template <Reflected T>
    requires(!std::is_base_of_v<Object, T>)
struct FieldCodec<T> {
    static const TypeInfo& info() {
        static const TypeInfo& i = TypeRegistry::add<T>(typeid(T).name());
        return i;
    }
    static void read(const nlohmann::json& v, T& out, ReadContext& ctx) {
        if (!v.is_object()) ctx.fail("expected an object");
        info().readFields(&out, v, ctx);
    }
    static nlohmann::json write(const T& value, WriteContext& ctx) { return info().writeFields(&value, ctx); }
};

namespace detail {
template <typename A> A argAs(const MethodArg& arg) {
    if constexpr (std::is_same_v<A, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return *b;
        if (auto* i = std::get_if<int>(&arg)) return *i != 0;
        return false;
    } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
        if (auto* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
        if (auto* f = std::get_if<float>(&arg)) return static_cast<A>(static_cast<int>(*f));
        if (auto* b = std::get_if<bool>(&arg)) return static_cast<A>(*b ? 1 : 0);
        return A{};
    } else if constexpr (std::is_floating_point_v<A>) {
        if (auto* f = std::get_if<float>(&arg)) return static_cast<A>(*f);
        if (auto* i = std::get_if<int>(&arg)) return static_cast<A>(*i);
        return A{};
    } else if constexpr (std::is_same_v<A, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return *s;
        return std::string();
    } else if constexpr (std::is_pointer_v<A>) {
        if (auto* r = std::get_if<Ref<Object>>(&arg)) return dynamic_cast<A>(r->get());
        return nullptr;
    } else {
        // Ref<X>
        if (auto* r = std::get_if<Ref<Object>>(&arg)) return r->template as<typename A::element_type>();
        return A{};
    }
}
} // namespace detail

} // namespace engine
