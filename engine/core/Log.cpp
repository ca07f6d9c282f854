/*
 * Fans each log line out to stderr and to the registered sinks. One process-wide state holds the
 * sink list, the handle counter and the console settings, and the logging functions touch it only
 * under its mutex. A write copies what it needs under that lock and delivers after releasing it. A
 * capture is a sink tied to an object's lifetime, with its own mutex around the lines it stores.
 */
#include "engine/core/Log.hpp"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextHandle = 1;
    // This switch and the minimum level below gate stderr only; registered sinks receive lines of
    // every level.
    bool console = true;
    LogLevel consoleMin = LogLevel::Info;
};

// Built on the first call, so code that logs or adds a sink during static initialisation finds it
// ready.
LogState& state() {
    static LogState s;
    return s;
}

} // namespace

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

namespace {

// The length of the style tag at the start of text, or 0 when it does not start with one.
std::size_t markupTagLength(std::string_view text) {
    static constexpr std::string_view plain[] = {"<b>", "</b>", "<i>", "</i>", "</color>", "</size>"};
    static constexpr std::string_view valued[] = {"<color=", "<size="};
    for (std::string_view tag : plain)
        if (text.substr(0, tag.size()) == tag) return tag.size();
    // A valued tag counts only with a non-empty value closed by '>' before another '<'. For
    // "<size=12>" the search starts at 6, finds '>' at 8 and returns 9; "<color=>" and
    // "<color=<b>" return 0.
    for (std::string_view tag : valued) {
        if (text.substr(0, tag.size()) != tag) continue;
        std::size_t end = text.find_first_of("<>", tag.size());
        if (end != std::string_view::npos && text[end] == '>' && end > tag.size()) return end + 1;
    }
    return 0;
}

} // namespace

std::string Log::withoutMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass, without rescanning the output: a '<' that opens no known tag is copied like other
    // text, so "<b>x</b> < 3" becomes "x < 3".
    for (std::size_t i = 0; i < text.size();) {
        std::size_t tag = text[i] == '<' ? markupTagLength(text.substr(i)) : 0;
        if (tag > 0) {
            i += tag;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

void Log::write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::vector<Sink> sinks;
    bool console = false;
    {
        // SDK stand-ins log from their worker threads, so the sink list is guarded.
        std::lock_guard<std::mutex> lock(state().mutex);
        // Sinks are copied so they can run after the lock is released. The mutex is not recursive,
        // so a sink that logged or removed itself while it was held would deadlock.
        for (auto& entry : state().sinks) sinks.push_back(entry.second);
        // Relies on the enumerators being declared in rising severity.
        console = state().console && level >= state().consoleMin;
    }
    if (console) std::fprintf(stderr, "[%s] %s\n", toString(level), line.text.c_str());
    for (auto& sink : sinks) sink(line);
}

int Log::addSink(Sink sink) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Handles count up from 1 and are not reused after a removal, so an old handle does not match
    // a newer sink.
    int handle = state().nextHandle++;
    state().sinks.emplace_back(handle, std::move(sink));
    return handle;
}

void Log::removeSink(int handle) {
    std::lock_guard<std::mutex> lock(state().mutex);
    auto& sinks = state().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->first == handle) {
            sinks.erase(it);
            // Leaves at once because erase invalidates the iterator. An unknown handle changes
            // nothing.
            return;
        }
    }
}

void Log::setConsoleEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().console = enabled;
}

void Log::setConsoleMinLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().consoleMin = level;
}

LogCapture::LogCapture() {
    // The sink keeps a raw pointer to this object, which is why the destructor must unregister it.
    // Registration happens in the body, after every member is built, because a line may arrive
    // from another thread immediately.
    handle_ = Log::addSink([this](const LogLine& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    });
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

LogCapture::~LogCapture() { Log::removeSink(handle_); }

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Searches in place under the lock instead of copying through lines(). The match is
    // case-sensitive, and an empty fragment matches any stored line.
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& line : lines_)
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace engine
