#pragma once
// What the bot checks while it plays, on every frame and at every preference write: nothing logged as an
// error, the state stack and the popup on screen agree, the world flag and the loaded scene agree, coins
// never fall (the bot spends none), and the saved step moves only as the step table allows . The first
// broken rule is kept as the session's fault.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/storage/Prefs.hpp"

namespace bot {

class Watch {
public:
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // A new launch: the step and coins as its preferences hold them.
    void launched();
    // Every preference write, in order (the bot's preference store calls it).
    void stored(const engine::PrefsMap& values);
    // After every frame.
    void afterFrame();

    const std::optional<std::string>& fault() const { return fault_; }
    // A new session: nothing broken yet.
    void clearFault();

private:
    void report(const std::string& what);
    void checkScreens();
    void checkWorld();

    int logSink_ = -1;
    std::mutex errorMutex_;
    std::optional<std::string> firstError_;
    std::optional<std::string> fault_;
    int step_ = 0;
    int coins_ = 0;
    uint64_t newGamesSeen_ = 0;
    bool newGamePending_ = false;
    int screensDisagree_ = 0;
    int worldDisagrees_ = 0;
    int settledScene_ = -1; // the world scene whose flag has been seen to agree since it loaded
};

// A preference store that hands every write to a watcher before passing it on.
class WatchedPrefsBackend : public engine::PrefsBackend {
public:
    WatchedPrefsBackend(std::unique_ptr<engine::PrefsBackend> inner, Watch& watch) : inner_(std::move(inner)), watch_(watch) {}
    engine::PrefsMap load() override { return inner_->load(); }
    bool store(const engine::PrefsMap& values) override {
        watch_.stored(values);
        return inner_->store(values);
    }

private:
    std::unique_ptr<engine::PrefsBackend> inner_;
    Watch& watch_;
};

} // namespace bot
