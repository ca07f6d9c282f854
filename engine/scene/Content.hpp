#pragma once
// The content folder: scenes, the build table, prefabs under resources/, settings. It defaults to the
// source tree's content/ (the VITRAK_CONTENT_DIR compile definition); front ends point it elsewhere
// (a packaged build, the web's preloaded file system, a test's fixtures).
#include <cstdint>
#include <string>

namespace engine {

class Content {
public:
    static std::string root();
    // Caches built from content files (prefabs, the build table) drop what they hold when the root changes.
    static void setRoot(std::string directory);
    // A file under the root, from a path relative to it ("Scenes/Boot.json").
    static std::string path(const std::string& relative);
    // Bumped by every setRoot, so caches can tell that what they hold came from another folder.
    static uint64_t generation();
    // The whole file; false when it cannot be opened or read. Safe from any thread.
    static bool readFile(const std::string& fullPath, std::string& out);
};

} // namespace engine
