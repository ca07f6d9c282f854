/*
 * Turns the content folder's build table into a checked BuildSettings and answers lookups of
 * scenes, tags and layers in it. get() reads the file through Content, parses the text and keeps
 * the result in one shared slot tagged with the content generation. While parse() walks the
 * document, Step objects hold the current place in the JSON for a ReadContext, so an error can
 * name where it happened, and the first error ends the parse by exception. A failed load leaves an
 * empty table in the slot, so later lookups simply find nothing.
 */
#include "engine/scene/BuildSettings.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/Codec.hpp"
#include "engine/data/SceneFormat.hpp"
#include "engine/scene/Content.hpp"

namespace engine {

namespace {

using json = nlohmann::json;
using Step = ReadContext::Step;

constexpr const char* buildFile = "build.json";

// The generation counts only while settings is set; a null pointer forces a load whatever the
// number says.
struct Cached {
    uint64_t generation = 0;
    std::unique_ptr<BuildSettings> settings;
};

// A function-local static is built on first use, so the slot is ready even when it is needed
// during the static initialisation of another source file.
Cached& cached() {
    static Cached c;
    return c;
}

const StaticReset resetBuildSettings("engine.BuildSettings", [] { BuildSettings::clearCache(); });

// Relies on fail() leaving by exception: the pointer is dereferenced right after it.
const json& required(const json& object, const char* key, ReadContext& ctx) {
    const json* value = codec::member(object, key);
    if (!value) ctx.fail(std::string("missing \"") + key + "\"");
    return *value;
}

// Catches misspelt keys. Without this, a mistyped optional section such as "tags" would just read
// as absent.
void checkKeys(const json& object, std::initializer_list<std::string_view> allowed, ReadContext& ctx) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        Step step(ctx, it.key());
        ctx.fail("unknown key \"" + it.key() + "\"");
    }
}

std::string readName(const json& value, ReadContext& ctx) {
    if (!value.is_string()) ctx.fail("expected a string");
    return value.get<std::string>();
}

SceneEntry readScene(const json& entry, std::size_t position, ReadContext& ctx) {
    if (!entry.is_object()) ctx.fail("expected {\"index\", \"path\"}");
    checkKeys(entry, {"index", "path"}, ctx);
    SceneEntry scene;
    {
        // The inner block ends this step before "path" begins; otherwise errors in the path would
        // be reported beneath "index".
        Step step(ctx, "index");
        scene.buildIndex = static_cast<int>(codec::integer(required(entry, "index", ctx), ctx, 0, INT32_MAX));
        // scene() uses the build index directly as a subscript, so index and position must agree.
        // A list with indices 0 and 2 fails at its second entry: index 2 at position 1.
        if (scene.buildIndex != static_cast<int>(position))
            ctx.fail("build index " + std::to_string(scene.buildIndex) + " at position " + std::to_string(position) +
                     " (scenes are listed by index, from 0)");
    }
    Step step(ctx, "path");
    scene.path = readName(required(entry, "path", ctx), ctx);
    if (scene.path.empty()) ctx.fail("a scene path cannot be empty");
    scene.name = BuildSettings::sceneName(scene.path);
    return scene;
}

} // namespace

// In "Scenes/MainMenu" the last slash is at 6, so the name starts at 7. A path without a slash is
// its own name.
std::string BuildSettings::sceneName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Fills a local object, so a document that fails halfway hands nothing partly built to the caller.
// Only "scenes" is required, and its list may be empty.
BuildSettings BuildSettings::parse(const json& document, const std::string& file) {
    ReadContext ctx(file);
    if (!document.is_object()) ctx.fail("expected an object with \"scenes\"");
    checkKeys(document, {"scenes", "tags", "layers", "physics"}, ctx);
    BuildSettings out;
    {
        Step step(ctx, "scenes");
        const json& scenes = required(document, "scenes", ctx);
        if (!scenes.is_array()) ctx.fail("expected a list of scenes");
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            Step item(ctx, i);
            SceneEntry scene = readScene(scenes[i], i, ctx);
            // Only paths must be unique. "A/Boot" and "B/Boot" can both be listed, and a search
            // for the name "Boot" then gives the one with the lower index.
            bool listed = std::any_of(out.scenes_.begin(), out.scenes_.end(),
                                      [&](const SceneEntry& s) { return s.path == scene.path; });
            if (listed) {
                Step path(ctx, "path");
                ctx.fail("scene \"" + scene.path + "\" is listed twice");
            }
            out.scenes_.push_back(std::move(scene));
        }
    }
    if (const json* tags = codec::member(document, "tags")) {
        Step step(ctx, "tags");
        if (!tags->is_array()) ctx.fail("expected a list of tag names");
        for (std::size_t i = 0; i < tags->size(); ++i) {
            Step item(ctx, i);
            out.tags_.push_back(readName((*tags)[i], ctx));
        }
    }
    if (const json* layers = codec::member(document, "layers")) {
        Step step(ctx, "layers");
        if (!layers->is_array()) ctx.fail("expected a list of {\"index\", \"name\"}");
        for (std::size_t i = 0; i < layers->size(); ++i) {
            Step item(ctx, i);
            const json& entry = (*layers)[i];
            if (!entry.is_object()) ctx.fail("expected {\"index\", \"name\"}");
            checkKeys(entry, {"index", "name"}, ctx);
            std::size_t layer = 0;
            {
                Step index(ctx, "index");
                // The range 0..31 matches the 32 slots that layers_ starts with, which keeps the
                // subscript in bounds. Unlike scenes, layers may come in any order and leave gaps.
                layer = static_cast<std::size_t>(codec::integer(required(entry, "index", ctx), ctx, 0, 31));
                if (!out.layers_[layer].empty()) ctx.fail("layer " + std::to_string(layer) + " is named twice");
            }
            Step name(ctx, "name");
            out.layers_[layer] = readName(required(entry, "name", ctx), ctx);
        }
    }
    if (const json* physics = codec::member(document, "physics")) {
        Step step(ctx, "physics");
        if (!physics->is_object()) ctx.fail("expected an object of physics settings");
        out.physics_ = *physics;
    }
    return out;
}

const BuildSettings& BuildSettings::get() {
    Cached& c = cached();
    if (c.settings && c.generation == Content::generation()) return *c.settings;
    // The generation and an empty table are stored before reading, so a missing or broken file is
    // logged once per generation and not at each call.
    c.generation = Content::generation();
    c.settings = std::make_unique<BuildSettings>();
    std::string text;
    if (!Content::readFile(Content::path(buildFile), text)) {
        Log::errorf("build settings: cannot read ", Content::path(buildFile));
        return *c.settings;
    }
    // The assignment happens only after parse() has returned, so an exception leaves the empty
    // table in place.
    try {
        *c.settings = parse(parseContentJson(text, buildFile), buildFile);
    } catch (const LoadError& e) {
        Log::errorf("build settings: ", e.what());
    }
    return *c.settings;
}

// Frees the table, so references from get() and entry pointers taken from it dangle. The next
// get() loads again even at the same generation.
void BuildSettings::clearCache() { cached().settings.reset(); }

const SceneEntry* BuildSettings::scene(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return nullptr;
    return &scenes_[static_cast<std::size_t>(buildIndex)];
}

// Two passes let an exact path win over a name. With "Scenes/Boot" at index 0 and "Boot" at index
// 3, searching for "Boot" gives index 3.
const SceneEntry* BuildSettings::findScene(const std::string& pathOrName) const {
    for (const auto& s : scenes_)
        if (s.path == pathOrName) return &s;
    for (const auto& s : scenes_)
        if (s.name == pathOrName) return &s;
    return nullptr;
}

bool BuildSettings::hasTag(const std::string& tag) const { return std::find(tags_.begin(), tags_.end(), tag) != tags_.end(); }

int BuildSettings::layerIndex(const std::string& name) const {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& BuildSettings::layerName(int index) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    if (index < 0 || index >= static_cast<int>(layers_.size())) return none;
    return layers_[static_cast<std::size_t>(index)];
}

} // namespace engine
