/*
 * Loads scenes and swaps them in at the end of a frame, both for immediate and for asynchronous
 * requests. A request is first resolved to a file, then a SceneLoadJob reads it, parses it and
 * warms the prefab cache, and switchTo() builds the new scene and destroys the old one. Immediate
 * loads do all of this inside one end-of-frame callback. Asynchronous ones wait in a queue whose
 * front is polled once a frame, so they switch in the order they were asked for. World objects are
 * touched only in switchTo(), while the job's stages may run on a reader thread.
 */
#include "engine/loader/SceneManager.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <optional>
#include <system_error>
#include <unordered_set>

#include "engine/core/Log.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/loader/SceneReader.hpp"
#include "engine/scene/BuildSettings.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/World.hpp"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// Browser builds without thread support have no reader thread; poll() then runs the stages itself,
// one per frame.
#define VITRAK_LOAD_THREADS 0
#else
#define VITRAK_LOAD_THREADS 1
#include <thread>
#endif

namespace engine {

namespace {

using json = nlohmann::json;

// What a load names, resolved on the main thread when it is asked for.
struct SceneTarget {
    // Stays -1 for a scene loaded by a path the build table does not list.
    int buildIndex = -1;
    std::string path;
    std::string file;     // relative to the content root, as errors name it
    std::string fullPath; // on disk
};

std::string withoutExtension(std::string path) {
    const std::string ext = ".json";
    if (path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
        path.resize(path.size() - ext.size());
    return path;
}

SceneTarget targetFor(int buildIndex, std::string path) {
    SceneTarget t;
    t.buildIndex = buildIndex;
    t.path = std::move(path);
    t.file = t.path + ".json";
    t.fullPath = Content::path(t.file);
    return t;
}

// Null, with the reason in error, when the build table has no such scene.
std::optional<SceneTarget> resolve(int buildIndex, std::string& error) {
    const BuildSettings& build = BuildSettings::get();
    const SceneEntry* entry = build.scene(buildIndex);
    if (!entry) {
        error = "no scene with build index " + std::to_string(buildIndex) + " (the build table has " +
                std::to_string(build.sceneCount()) + ")";
        return std::nullopt;
    }
    return targetFor(entry->buildIndex, entry->path);
}

// A path unknown to the build table is not an error here: it is tried as a file under the content
// root, and a missing file shows up later, when the job reads it. "Levels/One.json" and
// "Levels/One" name the same scene.
std::optional<SceneTarget> resolve(const std::string& pathOrName, std::string& error) {
    std::string path = withoutExtension(pathOrName);
    if (path.empty()) {
        error = "a scene path cannot be empty";
        return std::nullopt;
    }
    if (const SceneEntry* entry = BuildSettings::get().findScene(path)) return targetFor(entry->buildIndex, entry->path);
    return targetFor(-1, path);
}

// Reading and parsing one scene file, in stages so it can run on a thread or a stage per frame. The
// stages touch nothing but the job and the (locked) prefab cache.
class SceneLoadJob {
public:
    SceneLoadJob(SceneTarget what, std::shared_ptr<AsyncOperation> reportTo)
        : target(std::move(what)), operation(std::move(reportTo)) {}

    // Runs the next stage; true once there is none left.
    bool step();
    void runAll() {
        while (!step()) {
        }
    }

    SceneTarget target;
    // Null for an immediate load, which has nobody to report to.
    std::shared_ptr<AsyncOperation> operation;
    std::atomic<float> progress{0.0f};
    // Set last by step(). Being atomic, it also publishes document and error, so the main thread
    // must see it true before reading either.
    std::atomic<bool> finished{false};
    // Written by the stages, read by the main thread once finished is set.
    json document;
    std::optional<LoadError> error;
#if VITRAK_LOAD_THREADS
    std::thread reader;
#endif
    // Keeps poll() from queuing a second finishFront() for the same job.
    bool switchRequested = false;

private:
    void readFile();
    void parse();
    void warmPrefabs();

    int stage_ = 0;
    std::string text_;
};

// The stage number advances before its stage runs: 0 reads, 1 parses, 2 warms the cache, and the
// counter is then 3, which ends the job. An error ends it at once, so later stages never see a
// half-filled document. Calling again after the end does nothing.
bool SceneLoadJob::step() {
    if (finished) return true;
    try {
        switch (stage_++) {
        case 0: readFile(); break;
        case 1: parse(); break;
        default: warmPrefabs(); break;
        }
    } catch (const LoadError& e) {
        error = e;
    } catch (const std::exception& e) {
        // Other exceptions are wrapped too, because one that escaped runAll() on the reader thread
        // would terminate the program.
        error = LoadError(target.file, "", e.what());
    }
    if (error || stage_ > 2) {
        text_.clear();
        finished = true;
    }
    return finished;
}

void SceneLoadJob::readFile() {
    // Opened at its end, so tellg() gives the size before seeking back to the start.
    std::ifstream in(target.fullPath, std::ios::binary | std::ios::ate);
    if (!in) throw LoadError(target.file, "", "no scene file at " + target.fullPath);
    std::streamoff size = in.tellg();
    in.seekg(0);
    if (size < 0) throw LoadError(target.file, "", "cannot read " + target.fullPath);
    text_.resize(static_cast<std::size_t>(size));
    // In slices, so the operation's progress moves while a large scene streams in.
    const std::size_t slice = 1u << 20;
    // Reading fills the first 0.4 of the progress. A 2.5 MiB file takes three slices and reports
    // 0.16, 0.32 and 0.4. An empty file skips the loop, and with it the division by its size.
    for (std::size_t done = 0; done < text_.size();) {
        std::size_t n = std::min(slice, text_.size() - done);
        if (!in.read(&text_[done], static_cast<std::streamsize>(n)))
            throw LoadError(target.file, "", "cannot read " + target.fullPath);
        done += n;
        progress = 0.4f * static_cast<float>(done) / static_cast<float>(text_.size());
    }
    progress = 0.4f;
}

void SceneLoadJob::parse() {
    document = parseContentJson(text_, target.file);
    text_.clear();
    progress = 0.7f;
}

// Reads the prefabs the scene instances into the shared cache, so the main thread only builds. A broken
// or missing prefab is left for the build, which reports it at its place in the scene.
void SceneLoadJob::warmPrefabs() {
    // An explicit stack rather than recursion, so deep nesting cannot exhaust the thread's call
    // stack. The pointers lead into the document and into prefab trees, neither of which changes
    // during the walk.
    std::vector<const json*> pending{&document};
    std::unordered_set<std::string> seen;
    // Keeps each prefab alive while pending points into its tree, even if the cache is cleared
    // from another thread meanwhile.
    std::vector<std::shared_ptr<const Prefab>> held;
    while (!pending.empty()) {
        const json* node = pending.back();
        pending.pop_back();
        if (node->is_object()) {
            auto prefab = node->find("prefab");
            // Each path is followed once, which also ends the walk when prefabs contain each
            // other.
            if (prefab != node->end() && prefab->is_string() && seen.insert(prefab->get<std::string>()).second) {
                try {
                    if (auto p = Resources::require(prefab->get<std::string>())) {
                        held.push_back(p);
                        pending.push_back(&p->root());
                    }
                } catch (const LoadError&) {
                }
            }
            for (const char* key : {"objects", "children"}) {
                auto list = node->find(key);
                if (list != node->end() && list->is_array())
                    for (const auto& item : *list) pending.push_back(&item);
            }
        }
    }
    // The remaining tenth belongs to the switch; the operation completes only after the scene is
    // built.
    progress = 0.9f;
}

// The per-World state behind SceneManager; polls asynchronous loads once a frame.
class SceneSystem : public WorldSystem {
public:
    explicit SceneSystem(World& world) : WorldSystem(world) {
        active_.handle = world.activeSceneHandle();
        // Numbering continues from the World's own handle, so a loaded scene never shares the
        // handle of the one the World started with.
        nextHandle_ = active_.handle + 1;
    }
    ~SceneSystem() override;

    void requestSwitch(const SceneTarget& target);
    std::shared_ptr<AsyncOperation> startAsync(const SceneTarget& target);
    void input() override { poll(); }

    Scene active_;
    Event<Scene> loaded_;
    // Read only when a load starts; jobs already running on a thread stay there.
    bool background_ = VITRAK_LOAD_THREADS != 0;

private:
    void poll();
    void finishFront();
    void switchTo(const SceneTarget& target, const json* document, const std::optional<LoadError>& error,
                  AsyncOperation* operation);
    std::vector<Ref<GameObject>> sceneRoots() const;

    std::deque<std::shared_ptr<SceneLoadJob>> jobs_;
    int nextHandle_ = 2;
};

SceneSystem::~SceneSystem() {
#if VITRAK_LOAD_THREADS
    // Destroying a joinable std::thread terminates the program, so this waits for every reader,
    // finished or not.
    for (auto& job : jobs_)
        if (job->reader.joinable()) job->reader.join();
#endif
}

// Reading, parsing and building all happen in the end-of-frame callback, so the calling code
// finishes its frame in the old scene. The target is captured by value because the caller's copy
// is gone by then. This path bypasses the queue and does not wait for asynchronous loads.
void SceneSystem::requestSwitch(const SceneTarget& target) {
    world_.requestEndOfFrame([this, target] {
        SceneLoadJob job(target, nullptr);
        job.runAll();
        switchTo(target, &job.document, job.error, nullptr);
        jsontext::dispose(job.document);
    });
}

std::shared_ptr<AsyncOperation> SceneSystem::startAsync(const SceneTarget& target) {
    auto operation = std::make_shared<AsyncOperation>();
    auto job = std::make_shared<SceneLoadJob>(target, operation);
#if VITRAK_LOAD_THREADS
    if (background_) {
        try {
            // The lambda shares ownership of the job, so it outlives whichever of the thread and
            // the queue lets go first.
            job->reader = std::thread([job] { job->runAll(); });
        } catch (const std::system_error& e) {
            // The reader stays unjoinable after this, which is how poll() knows to step the job
            // itself.
            Log::warningf("loadSceneAsync: no thread (", e.what(), "); reading on the main thread");
        }
    }
#endif
    jobs_.push_back(std::move(job));
    return operation;
}

// Looks at the front job only. A threaded job just has its progress copied; any other runs one
// stage per call, so it is ready for the switch on the third poll, or earlier if a stage fails.
// Jobs further back may already be reading on their own threads, but their progress is not
// reported until they reach the front.
void SceneSystem::poll() {
    if (jobs_.empty()) return;
    SceneLoadJob& front = *jobs_.front();
#if VITRAK_LOAD_THREADS
    // Remains true after the thread's work is done, until finishFront() joins it, so a threaded
    // job is never stepped from here.
    bool threaded = front.reader.joinable();
#else
    bool threaded = false;
#endif
    if (!threaded) front.step();
    front.operation->setProgress(front.progress);
    if (!front.finished || front.switchRequested) return;
    front.switchRequested = true;
    world_.requestEndOfFrame([this] { finishFront(); });
}

void SceneSystem::finishFront() {
    std::shared_ptr<SceneLoadJob> job = jobs_.front();
    // Removed before the switch, since scene callbacks run during it and may append new loads to
    // the queue.
    jobs_.pop_front();
#if VITRAK_LOAD_THREADS
    if (job->reader.joinable()) job->reader.join();
#endif
    switchTo(job->target, &job->document, job->error, job->operation.get());
    jsontext::dispose(job->document);
}

// The objects a switch removes: those without a parent and not marked persistent. Children go with
// their roots.
std::vector<Ref<GameObject>> SceneSystem::sceneRoots() const {
    std::vector<Ref<GameObject>> roots;
    for (GameObject* g : world_.allObjects())
        if (!g->isPersistent() && !g->parentObject()) roots.emplace_back(g);
    return roots;
}

// Replaces the current scene with the parsed document. A read error returns before anything in the
// World is touched; an exception during the build restores the previous handle and is reported the
// same way. The operation may be null.
void SceneSystem::switchTo(const SceneTarget& target, const json* document, const std::optional<LoadError>& error,
                           AsyncOperation* operation) {
    auto fail = [&](const std::string& text) {
        Log::errorf("loadScene: ", text);
        if (operation) operation->fail(text);
    };
    if (error) return fail(error->what());
    // With the World starting at handle 1, the first switch gets 2 and the next 3. A build that
    // fails still uses up its number.
    Scene next{target.buildIndex, target.path, BuildSettings::sceneName(target.path), nextHandle_++};
    // Collected before the build, or the new scene's roots would be in the list and be destroyed
    // too.
    std::vector<Ref<GameObject>> old = sceneRoots();
    int previousHandle = world_.activeSceneHandle();
    world_.setActiveSceneHandle(next.handle);
    try {
        // Built asleep; the old scene goes (its hooks run) before the new one wakes.
        BatchBuild batch(world_);
        SceneReader(world_, target.file).readScene(*document);
        for (auto& root : old)
            if (root) world_.destroyImmediate(root.get());
        batch.commit();
    } catch (const std::exception& e) {
        world_.setActiveSceneHandle(previousHandle);
        return fail(e.what());
    }
    // Until here getActiveScene() still returns the old scene, though the World's handle has
    // already changed. Listeners of sceneLoaded therefore see the new scene, and they run before
    // the operation completes.
    active_ = next;
    loaded_.invoke(next);
    if (operation) operation->complete();
}

SceneSystem& sceneSystem() { return World::get().system<SceneSystem>(); }

} // namespace

namespace {

// The key's type, build index or path, picks the matching resolve(). An unknown index is logged
// and the current scene stays.
template <typename Key> void loadNow(const Key& key) {
    std::string error;
    if (auto target = resolve(key, error))
        sceneSystem().requestSwitch(*target);
    else
        Log::errorf("loadScene: ", error);
}

template <typename Key> std::shared_ptr<AsyncOperation> loadLater(const Key& key) {
    std::string error;
    if (auto target = resolve(key, error)) return sceneSystem().startAsync(*target);
    Log::errorf("loadSceneAsync: ", error);
    // Callers always receive an operation, here one that has already failed, so they need no null
    // check.
    auto operation = std::make_shared<AsyncOperation>();
    operation->fail(error);
    return operation;
}

} // namespace

void SceneManager::loadScene(int buildIndex) { loadNow(buildIndex); }
void SceneManager::loadScene(const std::string& pathOrName) { loadNow(pathOrName); }
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) { return loadLater(buildIndex); }
std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& pathOrName) {
    return loadLater(pathOrName);
}

Scene SceneManager::getActiveScene() { return sceneSystem().active_; }

int SceneManager::sceneCountInBuildSettings() { return BuildSettings::get().sceneCount(); }

Event<Scene>& SceneManager::sceneLoaded() { return sceneSystem().loaded_; }

void SceneManager::setBackgroundLoading(bool enabled) {
#if VITRAK_LOAD_THREADS
    sceneSystem().background_ = enabled;
#else
    (void)enabled;
#endif
}

} // namespace engine
