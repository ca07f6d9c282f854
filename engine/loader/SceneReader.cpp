// Reading scene and prefab documents into a World.
#include <algorithm>
#include <initializer_list>

#include "engine/core/Log.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/loader/SceneReader.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace {

using json = nlohmann::json;
using Step = ReadContext::Step;

using codec::member;

// Strict key check: a misspelled key such as "compnents" is an error rather than silently ignored.
// The step into the key makes the error point at the key itself. The value must already be known
// to be a JSON object, since it.key() throws on an array.
void checkKeys(const json& object, std::initializer_list<std::string_view> allowed, ReadContext& ctx, const char* what) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        Step step(ctx, it.key());
        ctx.fail("unknown key \"" + it.key() + "\" in " + what);
    }
}

// Like readBool and readId, relies on fail() throwing, so get() is never reached with a value of
// the wrong type.
std::string readString(const json& value, ReadContext& ctx) {
    if (!value.is_string()) ctx.fail("expected a string");
    return value.get<std::string>();
}

bool readBool(const json& value, ReadContext& ctx) {
    if (!value.is_boolean()) ctx.fail("expected true or false");
    return value.get<bool>();
}

// Only true integers pass, so 3.0 is refused. The library keeps large positive numbers as
// unsigned, and 9223372036854775808 would turn negative when converted to int64_t, hence the range
// check before the conversion.
int64_t readId(const json& value, ReadContext& ctx) {
    if (!value.is_number_integer()) ctx.fail("expected a whole-number id");
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) ctx.fail("id out of range");
    return value.get<int64_t>();
}

// Looked up on the first call and kept. The result is dereferenced at once, so Transform has to be
// registered before anything is read.
const TypeInfo& transformType() {
    static const TypeInfo& t = *TypeRegistry::find<Transform>();
    return t;
}

// Prefab paths name files under resources/; they may not climb out of it.
bool isContentRelative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::size_t begin = 0;
    // The bound is <= so that the empty part after a trailing slash is seen too: for "a/" the
    // second round has begin == 2 == size, an empty part, and the path is refused. For "a/b" the
    // parts are "a" and "b", then begin becomes 4 and the loop ends.
    while (begin <= path.size()) {
        std::size_t end = std::min(path.find('/', begin), path.size());
        std::string_view part(path.data() + begin, end - begin);
        if (part.empty() || part == "." || part == "..") return false;
        begin = end + 1;
    }
    return true;
}

// With chain {"A", "B"} and last "A" the result is "A -> B -> A".
std::string describeChain(const std::vector<std::string>& chain, const std::string& last) {
    std::string out;
    for (const auto& p : chain) out += p + " -> ";
    return out + last;
}

} // namespace

// Readers made from outside start with an empty chain; the private constructor is how readInstance
// hands a nested reader the prefabs already being expanded.
SceneReader::SceneReader(World& world, std::string file, SceneReadOptions options)
    : SceneReader(world, std::move(file), std::move(options), {}) {}

SceneReader::SceneReader(World& world, std::string file, SceneReadOptions options, std::vector<std::string> chain)
    : world_(world), ctx_(std::move(file)), options_(std::move(options)), chain_(std::move(chain)) {
    ctx_.externals = options_.externals;
    // From here on options_.prefabs can be called without a test, which findPrefab relies on, and
    // readInstance passes the same source down to nested readers.
    if (!options_.prefabs) options_.prefabs = [](const std::string& path) { return Resources::require(path); };
}

std::vector<GameObject*> SceneReader::readScene(const json& document) {
    // Must come first: the const operator[] below needs the "objects" key to exist.
    checkDocument(document, ctx_, "a scene file");
    const json& objects = document["objects"];
    std::vector<GameObject*> roots;
    roots.reserve(objects.size());
    Step step(ctx_, "objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Step item(ctx_, i);
        roots.push_back(readObject(objects[i], nullptr, 0));
    }
    // References are resolved only after the last root is read, because an object may refer to one
    // that stands later in the file.
    finish();
    return roots;
}

GameObject* SceneReader::readHierarchy(const json& object, Transform* parent) {
    GameObject* root = readObject(object, parent, 0);
    finish();
    return root;
}

GameObject* SceneReader::readPrefab(const Prefab& prefab, Transform* parent) {
    // The prefab's own path joins the chain before its content is read, so an instance of itself
    // somewhere inside is caught by findPrefab as a cycle.
    if (std::find(chain_.begin(), chain_.end(), prefab.path()) == chain_.end()) chain_.push_back(prefab.path());
    // Errors point into the prefab file, where the root sits at /objects/0.
    Step objects(ctx_, "objects");
    Step first(ctx_, std::size_t{0});
    GameObject* root = readObject(prefab.root(), parent, 0);
    finish();
    return root;
}

void SceneReader::finish() { ctx_.resolveReferences(); }

// Recursive core of the reader: readChildren calls back here with depth + 1, and an object with a
// "prefab" key goes to readInstance instead. The root has depth 0, so the deepest level accepted
// is maxObjectDepth - 1.
GameObject* SceneReader::readObject(const json& object, Transform* parent, int depth) {
    if (!object.is_object()) ctx_.fail("expected an object");
    if (depth >= maxObjectDepth) ctx_.fail("objects nested more than " + std::to_string(maxObjectDepth) + " deep");
    // Decided before the key check, since an instance allows keys such as "overrides" and "ids"
    // that a plain object does not.
    if (object.contains("prefab")) return readInstance(object, parent, depth);
    checkKeys(object, {"id", "name", "tag", "layer", "active", "transform", "components", "children"}, ctx_, "an object");
    std::string name = "GameObject";
    if (const json* n = member(object, "name")) {
        Step step(ctx_, "name");
        name = readString(*n, ctx_);
    }
    GameObject* go = world_.createGameObject(name, parent);
    // The name was already given at creation, so it is not read a second time.
    readObjectProperties(object, *go, false);
    readTransform(object, *go);
    readComponents(object, *go);
    readChildren(object, *go, depth);
    return go;
}

// The id is optional. It is registered in this reader's own context, so equal ids in a scene and
// in a prefab it uses do not meet.
void SceneReader::defineId(const json& object, Object* target) {
    const json* id = member(object, "id");
    if (!id) return;
    Step step(ctx_, "id");
    ctx_.defineId(readId(*id, ctx_), target);
}

// Shared by plain objects, prefab instances and object overrides. A missing key leaves the
// property as it is, which lets an instance change only what it names and keep the rest from the
// prefab.
void SceneReader::readObjectProperties(const json& object, GameObject& go, bool withName) {
    defineId(object, &go);
    if (const json* n = withName ? member(object, "name") : nullptr) {
        Step step(ctx_, "name");
        go.setName(readString(*n, ctx_));
    }
    if (const json* tag = member(object, "tag")) {
        Step step(ctx_, "tag");
        go.setTag(readString(*tag, ctx_));
    }
    if (const json* layer = member(object, "layer")) {
        Step step(ctx_, "layer");
        go.setLayer(static_cast<int>(codec::integer(*layer, ctx_, 0, 31)));
    }
    if (const json* active = member(object, "active")) {
        Step step(ctx_, "active");
        go.setActive(readBool(*active, ctx_));
    }
}

// For an instance this runs on a root whose transform the prefab has already set, so without a
// "transform" key the prefab's pose stays.
void SceneReader::readTransform(const json& object, GameObject& go) {
    const json* transform = member(object, "transform");
    if (!transform) return;
    Step step(ctx_, "transform");
    transformType().readFields(&go.transform(), *transform, ctx_);
}

void SceneReader::readComponents(const json& object, GameObject& go) {
    const json* list = member(object, "components");
    if (!list) return;
    Step step(ctx_, "components");
    if (!list->is_array()) ctx_.fail("expected a list of components");
    for (std::size_t i = 0; i < list->size(); ++i) {
        Step item(ctx_, i);
        readComponent((*list)[i], go);
    }
}

// The type is fully checked before addComponent, so a bad entry fails without adding a component.
// The Transform is refused here because readTransform handles it under its own key.
void SceneReader::readComponent(const json& entry, GameObject& go) {
    if (!entry.is_object()) ctx_.fail("expected a component");
    checkKeys(entry, {"type", "id", "enabled", "fields"}, ctx_, "a component");
    const json* typeName = member(entry, "type");
    if (!typeName) ctx_.fail("missing \"type\"");
    const TypeInfo* type = nullptr;
    {
        // The enclosing block ends this step early, so faults in "enabled" or "fields" further
        // down are not reported under "type".
        Step step(ctx_, "type");
        std::string name = readString(*typeName, ctx_);
        type = TypeRegistry::find(name);
        if (!type) ctx_.fail("unknown component type \"" + name + "\"");
        if (type == &transformType()) ctx_.fail("the Transform goes in the object's \"transform\"");
        if (!type->isComponent()) ctx_.fail("\"" + name + "\" is not a component type");
    }
    Component* component = go.addComponent(*type);
    defineId(entry, component);
    if (const json* enabled = member(entry, "enabled")) {
        Step step(ctx_, "enabled");
        component->setEnabled(readBool(*enabled, ctx_));
    }
    if (const json* fields = member(entry, "fields")) {
        Step step(ctx_, "fields");
        type->readFields(component, *fields, ctx_);
    }
}

void SceneReader::readChildren(const json& object, GameObject& go, int depth) {
    const json* list = member(object, "children");
    if (!list) return;
    Step step(ctx_, "children");
    if (!list->is_array()) ctx_.fail("expected a list of objects");
    for (std::size_t i = 0; i < list->size(); ++i) {
        Step item(ctx_, i);
        readObject((*list)[i], &go.transform(), depth + 1);
    }
}

// --- prefab instances ---

std::shared_ptr<const Prefab> SceneReader::findPrefab(const json& object) {
    // The checks run before the source is asked for anything: first the path's form, then the
    // cycle, then the nesting. With chain {"A", "B"}, an instance of "A" inside "B" fails here
    // without being loaded again.
    Step step(ctx_, "prefab");
    std::string path = readString(object["prefab"], ctx_);
    if (!isContentRelative(path)) ctx_.fail("\"" + path + "\" is not a path inside resources/");
    if (std::find(chain_.begin(), chain_.end(), path) != chain_.end())
        ctx_.fail("prefab cycle: " + describeChain(chain_, path));
    if (chain_.size() >= static_cast<std::size_t>(maxObjectDepth))
        ctx_.fail("prefabs nested more than " + std::to_string(maxObjectDepth) + " deep");
    std::shared_ptr<const Prefab> prefab = options_.prefabs(path);
    if (!prefab) ctx_.fail("no prefab \"" + path + "\"");
    return prefab;
}

// Builds the prefab with a nested reader, then lays this entry's own data over the result using
// this reader's context. The order matters: targets are looked up first, then root properties and
// transform, overrides, ids, and finally added components and children.
GameObject* SceneReader::readInstance(const json& object, Transform* parent, int depth) {
    checkKeys(object,
              {"prefab", "id", "name", "tag", "layer", "active", "transform", "overrides", "ids", "components", "children"},
              ctx_, "a prefab instance");
    std::shared_ptr<const Prefab> prefab = findPrefab(object);
    // The prefab's own ids and references live in its file; the instance's belong to this one.
    std::vector<std::string> chain = chain_;
    // The chain is a copy, so the path is seen only by readers nested inside this instance. Two
    // instances of the same prefab side by side are therefore no cycle.
    chain.push_back(prefab->path());
    // No externals: {"ext": index} references belong to the copy being read, not to a prefab file.
    SceneReadOptions inner{options_.prefabs, nullptr};
    SceneReader prefabReader(world_, prefab->file(), inner, std::move(chain));
    // These steps are opened on the nested reader's context, so a fault inside the prefab is
    // located in the prefab's file.
    Step objects(prefabReader.ctx_, "objects");
    Step first(prefabReader.ctx_, std::size_t{0});
    // The depth carries on from this instance rather than starting at 0, so the nesting limit
    // holds for the expanded tree as a whole.
    GameObject* root = prefabReader.readObject(prefab->root(), parent, depth);
    // The prefab's references must be resolved before the overrides are read, as an override can
    // replace storage they point into.
    prefabReader.finish();

    // Paths name objects as the prefab names them, whatever the overrides rename.
    std::vector<GameObject*> overrideTargets = instanceTargets(object, "overrides", *root, *prefab);
    std::vector<GameObject*> idTargets = instanceTargets(object, "ids", *root, *prefab);
    // Applied before the overrides, so an override without a path, which also means the root,
    // wins: "layer": 3 here and "layer": 5 there gives 5.
    readObjectProperties(object, *root, true);
    readTransform(object, *root);
    readOverrides(object, overrideTargets);
    readInstanceIds(object, idTargets);
    // Added components and children come last. Overrides and ids thus reach only what the prefab
    // itself built; additions carry an "id" of their own instead.
    readComponents(object, *root);
    readChildren(object, *root, depth);
    return root;
}

// Both a missing path and an empty one mean the instance's root. Any other path is searched from
// the root, and finding nothing is an error.
GameObject& SceneReader::objectInInstance(const json& entry, GameObject& root, const Prefab& prefab) {
    const json* path = member(entry, "path");
    if (!path) return root;
    Step step(ctx_, "path");
    std::string p = readString(*path, ctx_);
    if (p.empty()) return root;
    Transform* t = root.transform().find(p);
    if (!t) ctx_.fail("prefab \"" + prefab.path() + "\" has no object \"" + p + "\"");
    return t->gameObject();
}

// Callers test that "type" is present first, as the const operator[] needs the key.
Component& SceneReader::componentOn(const json& entry, GameObject& target) {
    Step step(ctx_, "type");
    std::string name = readString(entry["type"], ctx_);
    const TypeInfo* type = TypeRegistry::find(name);
    if (!type) ctx_.fail("unknown component type \"" + name + "\"");
    Component* c = target.getComponent(*type);
    if (!c) ctx_.fail("\"" + target.name() + "\" has no " + name);
    return *c;
}

// Gives one target per list entry in the same order, so targets[i] belongs to list[i] in
// readOverrides and readInstanceIds. It also makes sure that each entry is an object, which those
// two do not test again.
std::vector<GameObject*> SceneReader::instanceTargets(const json& object, const char* key, GameObject& root,
                                                     const Prefab& prefab) {
    std::vector<GameObject*> targets;
    const json* list = member(object, key);
    if (!list) return targets;
    Step step(ctx_, key);
    if (!list->is_array()) ctx_.fail("expected a list");
    for (std::size_t i = 0; i < list->size(); ++i) {
        Step item(ctx_, i);
        if (!(*list)[i].is_object()) ctx_.fail("expected an object");
        targets.push_back(&objectInInstance((*list)[i], root, prefab));
    }
    return targets;
}

void SceneReader::readOverrides(const json& object, const std::vector<GameObject*>& targets) {
    // No targets means the key is absent or its list is empty; past this point the key is known to
    // exist.
    if (targets.empty()) return;
    const json& list = object["overrides"];
    Step step(ctx_, "overrides");
    // A component's fields are read once per file: a second read could replace storage that deferred
    // references of the first still point into.
    std::vector<const Component*> overridden;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Step item(ctx_, i);
        const json& entry = list[i];
        // "type" decides the kind of entry: without it the object's own properties change, with it
        // one component of that object.
        if (!entry.contains("type")) {
            checkKeys(entry, {"path", "name", "tag", "layer", "active"}, ctx_, "an object override");
            readObjectProperties(entry, *targets[i], true);
            continue;
        }
        checkKeys(entry, {"path", "type", "enabled", "fields"}, ctx_, "a component override");
        Component& c = componentOn(entry, *targets[i]);
        // Compared by address, so two entries that reach the same component in different ways,
        // such as no path and an empty path, are still caught.
        if (std::find(overridden.begin(), overridden.end(), &c) != overridden.end())
            ctx_.fail("this component is already overridden above");
        overridden.push_back(&c);
        if (const json* enabled = member(entry, "enabled")) {
            Step s(ctx_, "enabled");
            c.setEnabled(readBool(*enabled, ctx_));
        }
        if (const json* fields = member(entry, "fields")) {
            Step s(ctx_, "fields");
            c.typeInfo()->readFields(&c, *fields, ctx_);
        }
    }
}

// Gives objects and components inside the instance an id in this file, so that references written
// here can point into the prefab. An entry with a "type" names that component, one without names
// the object.
void SceneReader::readInstanceIds(const json& object, const std::vector<GameObject*>& targets) {
    if (targets.empty()) return;
    const json& list = object["ids"];
    Step step(ctx_, "ids");
    for (std::size_t i = 0; i < list.size(); ++i) {
        Step item(ctx_, i);
        const json& entry = list[i];
        checkKeys(entry, {"id", "path", "type"}, ctx_, "an instance id");
        if (!entry.contains("id")) ctx_.fail("missing \"id\"");
        Object* named = targets[i];
        if (entry.contains("type")) named = &componentOn(entry, *targets[i]);
        defineId(entry, named);
    }
}

// --- building ---

BatchBuild::BatchBuild(World& world) : world_(world) { world_.beginBatch(); }

// Also runs while an exception unwinds, which is how a failed read gets its batch aborted.
BatchBuild::~BatchBuild() {
    if (open_) world_.abortBatch();
}

void BatchBuild::commit() {
    // Cleared before the commit, so if commitBatch throws, the destructor does not abort the batch
    // as well.
    open_ = false;
    world_.commitBatch();
}

// read is called once, inside the open batch, and must return a non-null root. An exception
// destroys the batch before the handler runs, so everything built is already gone when the error
// is logged.
GameObject* buildClone(World& world, const std::function<GameObject*()>& read, const std::optional<Pose>& pose) {
    GameObject* root = nullptr;
    try {
        BatchBuild batch(world);
        root = read();
        // Name and pose are set before the commit, so the hooks it runs already see the final
        // ones.
        root->setName(root->name() + "(Clone)");
        if (pose) root->transform().setPositionAndRotation(pose->position, pose->rotation);
        batch.commit();
    } catch (const LoadError& e) {
        Log::errorf("instantiate: ", e.what());
        return nullptr;
    } catch (const std::exception& e) {
        // A component's constructor or setter gave up; the batch is gone all the same.
        Log::errorf("instantiate: ", e.what());
        return nullptr;
    }
    return root;
}

} // namespace engine
