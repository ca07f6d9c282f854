// Writing a World's objects in the scene-file form.
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/data/SceneFormat.hpp"
#include "engine/loader/SceneWriter.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace {

using json = nlohmann::json;

// The comparison of the rotation is exact. The quaternion (0, 0, 0, -1) turns nothing either but
// does not count as identity, so such a transform is simply written out.
bool isIdentityPose(const Transform& t) {
    Quaternion q = t.localRotation();
    return t.localPosition() == Vector3::zero() && t.localScale() == Vector3::one() && q.x == 0.0f && q.y == 0.0f &&
           q.z == 0.0f && q.w == 1.0f;
}

// Used both when ids are assigned and when components are written, so the two agree on which
// components appear. The transform is excluded because it has its own key in the object.
bool isWritten(const Component& c, const Transform& transform) {
    return &c != &transform && c.typeInfo() && c.typeInfo()->isComponent();
}

// Writes the form readComponent accepts. "enabled" appears only when false and "fields" only when
// there are any, which keeps files short.
json writeComponent(const Component& c, WriteContext& ctx) {
    json out = json::object();
    out["type"] = c.typeInfo()->name();
    auto id = ctx.ids.find(&c);
    if (id != ctx.ids.end()) out["id"] = id->second;
    if (!c.enabled()) out["enabled"] = false;
    json fields = c.typeInfo()->writeFields(&c, ctx);
    if (!fields.empty()) out["fields"] = std::move(fields);
    return out;
}

// The shortest decimal that reads back as the same float, so files show 0.1 rather than 0.10000000149011612.
double shortestFloat(double value) {
    float f = static_cast<float>(value);
    if (static_cast<double>(f) != value) return value; // a double field: leave it as it is
    char text[32];
    // %g drops trailing zeros, so 0.1f already gives "0.1" at six digits. 16777216 needs eight:
    // six give 16777200 and seven give 16777220, neither of which reads back equal. Nine digits
    // are enough for any finite float.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(text, nullptr) == f) return std::strtod(text, nullptr);
    }
    return value;
}

// Integers, ids among them, are left alone; arrays and objects are walked down to their numbers.
void tidyFloats(json& value) {
    if (value.is_number_float()) {
        value = shortestFloat(value.get<double>());
    } else if (value.is_structured()) {
        for (auto& item : value) tidyFloats(item);
    }
}

} // namespace

namespace {
// Lists the tree parent first. A child not saved with the scene is skipped with everything under
// it. The entry count only sizes the id table.
void collectTree(const GameObject& root, std::vector<const GameObject*>& out, std::size_t& entries) {
    out.push_back(&root);
    entries += root.components().size() + 1;
    for (std::size_t i = 0, n = root.childCount(); i < n; ++i)
        if (root.childObject(i)->savedWithScene()) collectTree(*root.childObject(i), out, entries);
}
} // namespace

// The counter is the caller's, so ids run on from one root to the next. Starting at 1, an object
// with two registered components takes 1 for itself and its transform, 2 and 3 for the components,
// and the next object gets 4.
void assignWriteIds(const GameObject& root, WriteContext& ctx, int64_t& next) {
    std::vector<const GameObject*> objects;
    std::size_t entries = 0;
    collectTree(root, objects, entries);
    ctx.ids.reserve(ctx.ids.size() + entries);
    for (const GameObject* go : objects) {
        ctx.ids.emplace(go, next);
        ctx.ids.emplace(&go->transform(), next);
        ++next;
        for (const auto& c : go->components())
            if (isWritten(*c, go->transform())) ctx.ids.emplace(c.get(), next++);
    }
}

json writeHierarchy(const GameObject& go, WriteContext& ctx) {
    json out = json::object();
    auto id = ctx.ids.find(&go);
    if (id != ctx.ids.end()) out["id"] = id->second;
    out["name"] = go.name();
    if (go.tag() != "Untagged") out["tag"] = go.tag();
    if (go.layer() != 0) out["layer"] = go.layer();
    if (!go.activeSelf()) out["active"] = false;
    const Transform& transform = go.transform();
    if (!isIdentityPose(transform)) out["transform"] = transform.typeInfo()->writeFields(&transform, ctx);

    json components = json::array();
    for (const auto& c : go.components()) {
        // Skipped before the isWritten test, which also refuses the transform and would log a
        // warning for it.
        if (c.get() == &transform) continue;
        if (!isWritten(*c, transform)) {
            Log::warningf("\"", go.name(), "\": ", c->typeName(), " is not a registered component type; not written");
            continue;
        }
        components.push_back(writeComponent(*c, ctx));
    }
    if (!components.empty()) out["components"] = std::move(components);

    json children = json::array();
    // Same filter as in collectTree, so each child written here has been given an id.
    for (std::size_t i = 0, n = go.childCount(); i < n; ++i)
        if (go.childObject(i)->savedWithScene()) children.push_back(writeHierarchy(*go.childObject(i), ctx));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

json writeDocument(const std::vector<const GameObject*>& roots) {
    WriteContext ctx;
    int64_t next = 1;
    // All roots get their ids before any is written, so a reference from the first root to
    // something under the last finds its id.
    for (const GameObject* root : roots) assignWriteIds(*root, ctx, next);
    json objects = json::array();
    for (const GameObject* root : roots) objects.push_back(writeHierarchy(*root, ctx));
    return json{{"version", sceneFormatVersion}, {"objects", std::move(objects)}};
}

json writeScene(const World& world, int sceneHandle) {
    std::vector<const GameObject*> roots;
    for (GameObject* g : world.rootObjects(sceneHandle))
        if (!g->isBeingDestroyed()) roots.push_back(g);
    return writeDocument(roots);
}

std::string documentToText(const json& document) {
    // Works on a copy, because tidyFloats changes values in place and the caller's document must
    // stay as it is.
    json tidy = document;
    tidyFloats(tidy);
    return tidy.dump(2) + "\n";
}

} // namespace engine
