#pragma once
// The documents of scene and prefab files (described in docs/scene-format.md): strict content JSON, the
// checks on a document's top level, and parsed prefabs. Building a World from them is the loader's
// (engine/loader/SceneReader.hpp).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Codec.hpp"

namespace engine {

constexpr int sceneFormatVersion = 1;
// Objects inside objects (through prefab instances too) deeper than this are a broken file, not a scene.
constexpr int maxObjectDepth = 100;
// Any content file: deeper JSON than this is refused before it is built.
constexpr int maxJsonDepth = 400;

// Parses content JSON: strict (no comments, no trailing text, no repeated key in an object) and depth
// limited. Malformed text is a LoadError naming the JSON path reached and the line and column.
nlohmann::json parseContentJson(std::string_view text, const std::string& file);

namespace jsontext {
// The two readers behind parseContentJson, which accept the same language and build the same document:
// a quick one that only says whether the text is well formed, and a careful one that explains a fault.
bool parseQuickly(std::string_view text, nlohmann::json& out);
nlohmann::json parseCarefully(std::string_view text, const std::string& file);
// Frees a parsed document (leaving null) in a fraction of the time its destructor takes. Only for
// documents no deeper than maxJsonDepth, which is every one the readers above return.
void dispose(nlohmann::json& document);
} // namespace jsontext

// Checks the top level of a scene or prefab document: its keys, its version, that "objects" is a list.
void checkDocument(const nlohmann::json& document, ReadContext& ctx, const char* what);

// A parsed prefab file: a document with exactly one root object, built on demand.
class Prefab {
public:
    // Throws LoadError when the document is not a prefab.
    Prefab(std::string path, std::string file, nlohmann::json document);

    // As resources name it ("Popups/PausePopup") and as errors name its file ("resources/Popups/PausePopup.json").
    const std::string& path() const { return path_; }
    const std::string& file() const { return file_; }
    const nlohmann::json& root() const { return document_["objects"][0]; }

private:
    std::string path_;
    std::string file_;
    nlohmann::json document_;
};

// Where prefab instances find their prefab: null when there is none; a broken one throws its LoadError.
using PrefabSource = std::function<std::shared_ptr<const Prefab>(const std::string& path)>;

} // namespace engine
