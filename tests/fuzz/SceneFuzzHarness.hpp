#pragma once
// One fuzz input: bytes read as a scene file into a fresh World. The two JSON readers must agree on the
// bytes. Whatever they are, the scene reader either builds the scene or throws one LoadError naming the
// file and a JSON path, and a failed read leaves the World empty. A scene that loads also runs a frame,
// is copied with instantiate, and is written out and read back into another World. A broken promise
// aborts, which the fuzzer reports.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/loader/SceneReader.hpp"
#include "engine/loader/SceneWriter.hpp"
#include "tests/fuzz/SceneTestTypes.hpp"

namespace scenetest {

inline const PrefabTable& fuzzPrefabs() {
    static const PrefabTable table = [] {
        PrefabTable t;
        t.add("Fuzz/Door", R"({"objects": [{"id": 1, "name": "Door", "components": [
            {"type": "Door", "id": 2, "fields": {"twin": {"ref": 2}}}],
            "children": [{"id": 3, "name": "Handle", "components": [{"type": "Probe", "fields": {"peer": {"ref": 1}}}]}]}]})");
        t.add("Fuzz/Nested", R"({"objects": [{"name": "Frame", "children": [
            {"prefab": "Fuzz/Door", "id": 1, "overrides": [{"path": "Handle", "type": "Probe", "fields": {"peer": {"ref": 1}}}]}]}]})");
        t.add("Fuzz/Loop", R"({"objects": [{"name": "Loop", "children": [{"prefab": "Fuzz/Loop"}]}]})");
        t.add("Fuzz/Broken", R"({"objects": [{"name": "Broken", "components": [{"type": "NoSuchType"}]}]})");
        return t;
    }();
    return table;
}

[[noreturn]] inline void fuzzFailure(const char* what, const std::string& detail) {
    std::fprintf(stderr, "scene fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

inline void checkLoadError(const LoadError& e, const World& world) {
    if (world.objectCount() != 0) fuzzFailure("a failed read left objects behind", e.what());
    bool knownFile = e.file() == "fuzz.json" || e.file().rfind("resources/Fuzz/", 0) == 0;
    if (!knownFile) fuzzFailure("the error names no file of the load", e.what());
    if (!e.path().empty() && e.path()[0] != '/') fuzzFailure("the error's path is not a JSON path", e.what());
}

// Equal documents, number kinds included (== would let 1, 1u and 1.0 pass for each other).
inline bool identical(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!identical(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !identical(*ia, *ib)) return false;
        return true;
    }
    return a == b;
}

// The quick JSON reader and the careful one accept the same texts and build the same documents.
inline void checkReadersAgree(std::string_view text) {
    nlohmann::json quick;
    bool quickOk = jsontext::parseQuickly(text, quick);
    try {
        nlohmann::json careful = jsontext::parseCarefully(text, "fuzz.json");
        if (!quickOk) fuzzFailure("the quick reader refused what the careful one read", careful.dump());
        if (!identical(quick, careful)) fuzzFailure("the readers built different documents", careful.dump());
    } catch (const LoadError& e) {
        if (quickOk) fuzzFailure("the quick reader read what the careful one refused", e.what());
    }
}

// What a loaded scene must survive.
inline void exerciseLoaded(World& world) {
    world.step(1.0f / 60.0f);
    for (GameObject* root : world.rootObjects(world.activeSceneHandle()))
        if (!world.instantiate(*root)) fuzzFailure("instantiate failed on", root->name());
    nlohmann::json written = writeScene(world, world.activeSceneHandle());
    World again;
    try {
        BatchBuild batch(again);
        SceneReader(again, "written.json", {fuzzPrefabs().source(), nullptr}).readScene(written);
        batch.commit();
    } catch (const LoadError& e) {
        fuzzFailure("what was written does not read back", e.what());
    }
    if (again.objectCount() != world.objectCount()) fuzzFailure("the written scene lost objects", written.dump());
}

// True when the input loaded as a scene.
inline bool runSceneInput(std::string_view text) {
    registerSceneTestTypes();
    Probe::journal.clear();
    checkReadersAgree(text);
    World world;
    try {
        nlohmann::json document = parseContentJson(text, "fuzz.json");
        BatchBuild batch(world);
        SceneReader(world, "fuzz.json", {fuzzPrefabs().source(), nullptr}).readScene(document);
        batch.commit();
    } catch (const LoadError& e) {
        checkLoadError(e, world);
        return false;
    }
    exerciseLoaded(world);
    return true;
}

} // namespace scenetest
