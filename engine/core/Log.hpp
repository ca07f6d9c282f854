#pragma once
// The debug log: lines go to every registered sink. The default sink writes to stderr;
// tests attach a LogCapture to read what was logged.
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void write(LogLevel level, std::string_view text);
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    // Variadic helpers stream every argument: Log::infof("loaded ", count, " objects").
    template <typename... Args> static void infof(const Args&... args) { info(concat(args...)); }
    template <typename... Args> static void warningf(const Args&... args) { warning(concat(args...)); }
    template <typename... Args> static void errorf(const Args&... args) { error(concat(args...)); }

    // Returns a handle for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int handle);
    // The stderr sink can be silenced (headless runs that print their own trace).
    static void setConsoleEnabled(bool enabled);
    static void setConsoleMinLevel(LogLevel level);

    // The text without the interface's style tags (<color=...>, <b>, <i>, <size=...> and their ends), for
    // consoles that print it as it stands. Anything else between angle brackets stays.
    static std::string withoutMarkup(std::string_view text);

    template <typename... Args> static std::string concat(const Args&... args) {
        std::ostringstream out;
        (out << ... << args);
        return out.str();
    }
};

// Collects every line logged while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy: SDK stand-ins log from their own threads while the main thread reads.
    std::vector<LogLine> lines() const;
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    void clear();

private:
    int handle_;
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

} // namespace engine
