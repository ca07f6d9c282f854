/*
 * Opens an OpenGL ES 3 context without a window and gives it a framebuffer object to draw into.
 * create() runs init(), which goes from display to context to framebuffer, each step needing the
 * one before. When a step fails, the half-built object is destroyed and its destructor frees what
 * the members already record. resize() and the destructor make GL calls, so they need this context
 * to be current on the calling thread.
 */
#include "engine/render/gles/EglOffscreenContext.hpp"

#include <cstring>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace engine {

namespace {

// The extension list is null when EGL cannot answer without a display, so it is tested before the
// search. If the surfaceless route fails at any point, the default display is tried.
EGLDisplay openDisplay() {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (getPlatformDisplay && clientExtensions && std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// eglGetError resets the error as it reads it, so this has to be the first EGL call after the
// failed step.
std::string eglErrorText(const char* step) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s failed (EGL error 0x%04x)", step, static_cast<unsigned>(eglGetError()));
    return buffer;
}

} // namespace

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::create(int width, int height, std::string* error) {
    std::unique_ptr<EglOffscreenContext> c(new EglOffscreenContext());
    if (!c->init(width, height, error)) return nullptr;
    return c;
}

bool EglOffscreenContext::init(int width, int height, std::string* error) {
    EGLDisplay display = openDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        if (error) *error = eglErrorText("eglInitialize");
        return false;
    }
    // Stored only once initialised, so the destructor never terminates a display that failed to
    // start.
    display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        if (error) *error = eglErrorText("eglBindAPI");
        return false;
    }
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // With no matching config the context is requested without one, and eglCreateContext decides
    // whether that is allowed.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) config = nullptr;
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        if (error) *error = eglErrorText("eglCreateContext (OpenGL ES 3.0)");
        return false;
    }
    // Stored before it is made current, so a failure further on still destroys it.
    context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        if (error) *error = eglErrorText("eglMakeCurrent without a surface");
        return false;
    }
    width_ = width;
    height_ = height;
    makeFramebuffer();
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "offscreen framebuffer incomplete";
        return false;
    }
    return true;
}

void EglOffscreenContext::makeFramebuffer() {
    // The handles are zero on the first call; on a resize the old three are freed first and their
    // contents are lost.
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &color_);
        glDeleteRenderbuffers(1, &depth_);
    }
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(1, &framebuffer_);
    // Stays bound on return; the completeness check in init() depends on that.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
}

// A new size makes a new framebuffer object, so a handle taken from framebuffer() earlier must be
// fetched again.
void EglOffscreenContext::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    makeFramebuffer();
}

std::string EglOffscreenContext::renderer() const {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return r ? r : "unknown";
}

EglOffscreenContext::~EglOffscreenContext() {
    if (context_) {
        if (framebuffer_) {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(1, &color_);
            glDeleteRenderbuffers(1, &depth_);
        }
        // The context is released from the thread before it is destroyed; a current context would
        // otherwise linger until released.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (display_) eglTerminate(display_);
}

} // namespace engine
