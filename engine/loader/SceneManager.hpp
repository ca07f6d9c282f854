#pragma once
// Scene switching for the current World (state is kept per World). Loads are single-mode: every object
// not kept with dontDestroyOnLoad is destroyed, hooks and all, and the new scene's objects wake after.
//
// loadScene switches at the very end of the current frame (see World.hpp), so the new scene is complete
// when the next frame starts. loadSceneAsync reads and parses the file away from the main thread where
// threads exist (otherwise a stage per frame on the main thread), builds the objects on the main thread
// and completes its operation some frames later. A scene that fails to load logs its LoadError and leaves
// the current scene as it was; an asynchronous operation then completes with the error set.
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/scene/AsyncOperation.hpp"

namespace engine {

struct Scene {
    int buildIndex = -1; // -1: loaded by a path that is not in the build table, or nothing loaded yet
    std::string path;    // "Scenes/MainMenu"
    std::string name;    // "MainMenu"
    int handle = 0;      // the sceneHandle of its objects
    bool isLoaded() const { return !path.empty(); }
};

class SceneManager {
public:
    static void loadScene(int buildIndex);
    // A build-table path ("Scenes/MainMenu") or name ("MainMenu"), or any path under the content folder.
    static void loadScene(const std::string& pathOrName);
    static std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& pathOrName);

    static Scene getActiveScene();
    static int sceneCountInBuildSettings();
    // Raised after each load, once the new scene's objects are awake.
    static Event<Scene>& sceneLoaded();

    // On by default where threads exist. Off, asynchronous loads read and parse on the main thread a stage
    // per frame, as a web build without threads does.
    static void setBackgroundLoading(bool enabled);
};

} // namespace engine
