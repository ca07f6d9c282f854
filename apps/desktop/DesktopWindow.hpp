#pragma once
// The GLFW window: an OpenGL ES 3.0 context, its events turned into the engine's input (the mouse as a
// finger, keys, the gamepad), resize and fullscreen, and focus loss as an application pause.
#include <string>

#include "engine/core/Vector.hpp"

struct GLFWwindow;

namespace engine {
class InputSystem;
class World;
} // namespace engine

namespace desktop {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool visible = true;
    std::string title = "Vitrak";
};

class DesktopWindow {
public:
    // Throws std::runtime_error naming what failed (no display, no ES 3 context).
    explicit DesktopWindow(const WindowOptions& options);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Events from now on go to this World (its InputSystem, screen size and pause state).
    void attach(engine::World& world);
    void pollEvents();
    void swapBuffers();
    bool shouldClose() const;
    void toggleFullscreen();
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }

private:
    static DesktopWindow& self(GLFWwindow* w);
    void onKey(int key, int action, int mods);
    void onMouseButton(int button, int action);
    void onCursor(double x, double y);
    void onFramebufferSize(int width, int height);
    void onFocus(bool focused);
    void feedGamepad();
    engine::Vector2 toScreen(double x, double y) const;
    engine::InputSystem* input() const;

    GLFWwindow* window_ = nullptr;
    engine::World* world_ = nullptr;
    int fbWidth_ = 0, fbHeight_ = 0;
    int windowedX_ = 80, windowedY_ = 80, windowedW_ = 1280, windowedH_ = 720;
    bool mouseDown_ = false;
    bool padConnected_ = false;
};

} // namespace desktop
