#pragma once
// The build table (content/build.json): the scenes in the build by index, and the project's tag and
// layer names.
//
//   {"scenes": [{"index": 0, "path": "Scenes/Boot"}, ...],
//    "tags": ["Untagged", "Player", ...],
//    "layers": [{"index": 0, "name": "Default"}, ...]}
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct SceneEntry {
    int buildIndex = -1;
    std::string path; // "Scenes/MainMenu": the file is content/Scenes/MainMenu.json
    std::string name; // the path's last part: "MainMenu"
};

class BuildSettings {
public:
    // The content folder's table, read once per content root. Empty (and the error logged) when the file is
    // missing or broken. The reference stays valid until the content root changes.
    static const BuildSettings& get();
    static void clearCache();
    // Throws LoadError naming the file and the JSON path.
    static BuildSettings parse(const nlohmann::json& document, const std::string& file);

    const std::vector<SceneEntry>& scenes() const { return scenes_; }
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    const SceneEntry* scene(int buildIndex) const;
    // By path ("Scenes/MainMenu") or by name ("MainMenu").
    const SceneEntry* findScene(const std::string& pathOrName) const;

    const std::vector<std::string>& tags() const { return tags_; }
    bool hasTag(const std::string& tag) const;
    // -1 when no layer has that name; an empty name for an unnamed layer.
    int layerIndex(const std::string& name) const;
    const std::string& layerName(int index) const;

    static std::string sceneName(const std::string& path);
    // The "physics" object as written (null when absent); the physics module reads it at boot.
    const nlohmann::json& physics() const { return physics_; }
    static constexpr const char* fileName = "build.json";

private:
    std::vector<SceneEntry> scenes_;
    std::vector<std::string> tags_;
    nlohmann::json physics_;
    std::vector<std::string> layers_ = std::vector<std::string>(32);
};

} // namespace engine
