#include "engine/platform/Trace.hpp"

#include <cmath>
#include <cstdio>
#include <exception>
#include <mutex>

#include "engine/loader/SceneManager.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace {
Trace::Sink& sink() {
    static Trace::Sink s;
    return s;
}
} // namespace

void Trace::setSink(Sink s) { sink() = std::move(s); }
bool Trace::enabled() { return static_cast<bool>(sink()); }

void Trace::emit(const std::string& kind, nlohmann::json fields) {
    if (!sink()) return;
    nlohmann::json line = nlohmann::json::object();
    if (World* w = World::current()) {
        line["frame"] = w->time().frameCount;
        line["time"] = std::round(w->time().time * 1000.0) / 1000.0;
    }
    line["kind"] = kind;
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Log lines reach the trace from SDK worker threads too; one line is written at a time.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    try {
        sink()(line);
    } catch (const std::exception& e) {
        // Not through the log: its sinks feed the trace.
        std::fprintf(stderr, "trace: a %s line was dropped: %s\n", kind.c_str(), e.what());
    }
}

std::string Trace::text(const nlohmann::json& line) {
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Trace::followSceneLoads() {
    SceneManager::sceneLoaded().add([](Scene scene) { emit("scene", {{"index", scene.buildIndex}, {"path", scene.path}}); });
}

} // namespace engine
