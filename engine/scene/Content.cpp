/*
 * Holds the one content root behind a mutex, joins relative paths onto it and reads whole files.
 * Each setRoot also raises a counter, which caches compare to notice that the folder may have
 * changed.
 */
#include "engine/scene/Content.hpp"

#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/core/Statics.hpp"

#ifndef VITRAK_CONTENT_DIR
#define VITRAK_CONTENT_DIR "content"
#endif

namespace engine {

namespace {
// Loader threads read the root while the main thread may set it.
struct ContentState {
    std::mutex mutex;
    std::string root = VITRAK_CONTENT_DIR;
    std::atomic<uint64_t> generation{0};
};

ContentState& state() {
    static ContentState s;
    return s;
}

// Going through setRoot instead of assigning the root also bumps the generation.
const StaticReset resetContent("engine.Content", [] { Content::setRoot(VITRAK_CONTENT_DIR); });
} // namespace

std::string Content::root() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().root;
}

// Trailing slashes are cut, so "content//" becomes "content", while a lone "/" stays.
void Content::setRoot(std::string directory) {
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    std::lock_guard<std::mutex> lock(state().mutex);
    state().root = std::move(directory);
    ++state().generation;
}

std::string Content::path(const std::string& relative) {
    std::string r = root();
    if (r.empty()) return relative;
    return r + "/" + relative;
}

uint64_t Content::generation() { return state().generation.load(); }

// out is written only on success; an empty file counts as one and yields an empty string.
bool Content::readFile(const std::string& fullPath, std::string& out) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    out = buffer.str();
    return true;
}

} // namespace engine
