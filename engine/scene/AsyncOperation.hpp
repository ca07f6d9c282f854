#pragma once
// A piece of work the engine finishes over several frames (an asynchronous scene load).
#include <functional>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    // 0..1; 1 once done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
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

private:
    float progress_ = 0.0f;
    bool done_ = false;
    std::vector<std::function<void()>> callbacks_;
};

} // namespace engine
