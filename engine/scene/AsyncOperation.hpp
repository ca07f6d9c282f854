#pragma once
// A piece of work the engine finishes over several frames (an asynchronous scene load).
#include <functional>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    // 0..1; 1 once done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // Empty unless the operation failed; then the reason (a scene's load error, for instance).
    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }
    // Called once, on the main thread, when the operation completes.
    void onCompleted(std::function<void()> callback) { callbacks_.push_back(std::move(callback)); }

    void setProgress(float p) { progress_ = p < 0 ? 0 : (p > 1 ? 1 : p); }
    void complete() {
        if (done_) return;
        progress_ = 1.0f;
        done_ = true;
        auto callbacks = std::move(callbacks_);
        for (auto& c : callbacks) c();
    }
    // Completes with an error: done, and nothing of what it was doing took effect.
    void fail(std::string error) {
        if (done_) return;
        error_ = error.empty() ? "failed" : std::move(error);
        complete();
    }

private:
    float progress_ = 0.0f;
    bool done_ = false;
    std::string error_;
    std::vector<std::function<void()>> callbacks_;
};

} // namespace engine
