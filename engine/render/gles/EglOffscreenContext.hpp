#pragma once
// A GL ES 3 context with no window, on Mesa's surfaceless EGL platform (or the default display when that is
// missing), drawing into a framebuffer object of the given size. For tests, screenshots and benchmarks.
#include <memory>
#include <string>

#include "engine/render/gles/GlApi.hpp"

namespace engine {

class EglOffscreenContext {
public:
    // Null, with the reason in *error, when no ES 3 context can be had.
    static std::unique_ptr<EglOffscreenContext> create(int width, int height, std::string* error);
    ~EglOffscreenContext();
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    GLuint framebuffer() const { return framebuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void resize(int width, int height);
    // Waits for the GPU (or llvmpipe) to finish the frame, for timing.
    void finish() { glFinish(); }
    std::string renderer() const;

private:
    EglOffscreenContext() = default;
    bool init(int width, int height, std::string* error);
    void makeFramebuffer();

    void* display_ = nullptr;
    void* context_ = nullptr;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

} // namespace engine
