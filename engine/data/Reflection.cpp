/*
 * Keeps the process-wide table of types and answers lookups by name or type_index. Member lookups,
 * reading and writing work on a TypeInfo's base chain, and values pass through the read and write
 * functions stored in each FieldInfo.
 */
#include "engine/data/Reflection.hpp"

namespace engine {

namespace {
// The vector owns the types and the maps point at them. Holding each by unique_ptr keeps its
// address fixed as the vector grows, which base_ links and callers rely on.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

// The pointers aim into the types' own vectors, so registering another field on one of them may
// invalidate the result.
std::vector<const FieldInfo*> TypeInfo::fields() const {
    std::vector<const FieldInfo*> out = base_ ? base_->fields() : std::vector<const FieldInfo*>{};
    for (const auto& f : fields_) out.push_back(&f);
    return out;
}

std::vector<const MethodInfo*> TypeInfo::methods() const {
    std::vector<const MethodInfo*> out = base_ ? base_->methods() : std::vector<const MethodInfo*>{};
    for (const auto& m : methods_) out.push_back(&m);
    return out;
}

// Searches from the type itself towards its bases, so a field hides a base's field of the same
// name.
const FieldInfo* TypeInfo::findField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& f : t->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& m : t->methods_)
            if (m.name == name) return &m;
    return nullptr;
}

void TypeInfo::readFields(void* object, const nlohmann::json& fields, ReadContext& ctx) const {
    if (!fields.is_object()) ctx.fail("expected an object of fields");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        ReadContext::Step step(ctx, it.key());
        const FieldInfo* f = findField(it.key());
        if (!f) ctx.fail(name_ + " has no field \"" + it.key() + "\"");
        f->read(object, it.value(), ctx);
    }
    // Runs last, when every given field is set. Only this type's own hook is called; the base
    // chain is not walked for others.
    if (afterRead_) afterRead_(object, ctx);
}

nlohmann::json TypeInfo::writeFields(const void* object, WriteContext& ctx) const {
    nlohmann::json out = nlohmann::json::object();
    auto& map = out.get_ref<nlohmann::json::object_t&>();
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const auto& f : t->fields_) map.emplace(f.name, f.write(object, ctx));
    return out;
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    Registry& r = registry();
    TypeInfo* raw = info.get();
    r.byName[raw->name()] = raw;
    r.byType[raw->type()] = raw;
    r.types.push_back(std::move(info));
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto& m = registry().byName;
    auto it = m.find(std::string(name));
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) {
    auto& m = registry().byType;
    auto it = m.find(type);
    return it == m.end() ? nullptr : it->second;
}

const TypeInfo* findTypeInfo(std::type_index type) { return TypeRegistry::find(type); }

} // namespace engine
