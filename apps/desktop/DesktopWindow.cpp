/*
 * Owns one GLFW window with its OpenGL ES context and passes what happens to it on to an attached
 * World. GLFW's callbacks fire inside pollEvents, find the object through the window's user
 * pointer and forward to the on... methods, which convert keys and coordinates before calling the
 * InputSystem. The gamepad has no callback here, so it is read after the events on each poll.
 * Until attach is called input() is null and input events are dropped, though the framebuffer size
 * is still tracked for attach to hand over.
 */
#include "DesktopWindow.hpp"

#include <stdexcept>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/World.hpp"

namespace desktop {

using engine::Key;

namespace {

Key keyFor(int glfwKey) {
    // GLFW numbers its letters and digits consecutively, so adding the offset works only while Key
    // keeps A to Z and Alpha0 to Alpha9 in the same unbroken order.
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) return static_cast<Key>(static_cast<int>(Key::A) + glfwKey - GLFW_KEY_A);
    if (glfwKey >= GLFW_KEY_0 && glfwKey <= GLFW_KEY_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + glfwKey - GLFW_KEY_0);
    switch (glfwKey) {
    case GLFW_KEY_UP: return Key::UpArrow;
    case GLFW_KEY_DOWN: return Key::DownArrow;
    case GLFW_KEY_LEFT: return Key::LeftArrow;
    case GLFW_KEY_RIGHT: return Key::RightArrow;
    case GLFW_KEY_ESCAPE: return Key::Escape;
    case GLFW_KEY_SPACE: return Key::Space;
    case GLFW_KEY_ENTER: return Key::Return;
    case GLFW_KEY_TAB: return Key::Tab;
    case GLFW_KEY_BACKSPACE: return Key::Backspace;
    case GLFW_KEY_LEFT_SHIFT: return Key::LeftShift;
    case GLFW_KEY_RIGHT_SHIFT: return Key::RightShift;
    case GLFW_KEY_LEFT_CONTROL: return Key::LeftControl;
    case GLFW_KEY_RIGHT_CONTROL: return Key::RightControl;
    default: return Key::None;
    }
}

void glfwError(int code, const char* text) { engine::Log::errorf("glfw: ", text, " (", code, ")"); }

// Makes one attempt with the given context API and returns null if it fails. Hints persist between
// GLFW calls, so they are reset first and the second attempt starts from the same state as the
// first.
GLFWwindow* openWindow(const desktop::WindowOptions& o, int api) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
    // Fullscreen takes the monitor's current mode and ignores the requested size. With no primary
    // monitor this stays null and an ordinary window opens.
    GLFWmonitor* monitor = o.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
    int w = o.width, h = o.height;
    if (monitor) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitor);
        w = mode->width;
        h = mode->height;
    }
    return glfwCreateWindow(w, h, o.title.c_str(), monitor, nullptr);
}

} // namespace

DesktopWindow::DesktopWindow(const WindowOptions& options) {
    glfwSetErrorCallback(glfwError);
    if (!glfwInit()) throw std::runtime_error("cannot start GLFW: no display? (set DISPLAY, or run under Xvfb)");
    // The native context API first; EGL where the native one offers no ES 3 context.
    window_ = openWindow(options, GLFW_NATIVE_CONTEXT_API);
    if (!window_) window_ = openWindow(options, GLFW_EGL_CONTEXT_API);
    if (!window_) {
        // A constructor that throws never gets its destructor run, so GLFW has to be shut down
        // here.
        glfwTerminate();
        throw std::runtime_error("cannot open a window with an OpenGL ES 3.0 context");
    }
    // A window that starts fullscreen has no windowed size to save, so the first toggle falls back
    // to the requested one.
    windowedW_ = options.width;
    windowedH_ = options.height;
    // The swap interval applies to the current context, so this has to come first.
    glfwMakeContextCurrent(window_);
    glfwSwapInterval(options.vsync ? 1 : 0);
    // Set before the callbacks, since each of them goes through self(). The class can't be copied,
    // so the stored address stays right for the window's whole life.
    glfwSetWindowUserPointer(window_, this);
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int mods) { self(w).onKey(key, action, mods); });
    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) { self(w).onMouseButton(button, action); });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) { self(w).onCursor(x, y); });
    glfwSetFramebufferSizeCallback(window_, [](GLFWwindow* w, int width, int height) { self(w).onFramebufferSize(width, height); });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) { self(w).onFocus(focused == GLFW_TRUE); });
    // Iconifying reports the opposite sense of focus, hence the inverted test: a minimised window
    // counts as unfocused.
    glfwSetWindowIconifyCallback(window_, [](GLFWwindow* w, int iconified) { self(w).onFocus(iconified != GLFW_TRUE); });
    // The size callback reports changes only, so the starting size is read once here.
    glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
}

DesktopWindow::~DesktopWindow() {
    if (window_) glfwDestroyWindow(window_);
    glfwTerminate();
}

DesktopWindow& DesktopWindow::self(GLFWwindow* w) { return *static_cast<DesktopWindow*>(glfwGetWindowUserPointer(w)); }

// Keeps a pointer without owning it, so the World must outlive the last pollEvents. The size is
// passed on now because no resize event may follow.
void DesktopWindow::attach(engine::World& world) {
    world_ = &world;
    world.setScreenSize(fbWidth_, fbHeight_);
}

engine::InputSystem* DesktopWindow::input() const { return world_ ? &world_->system<engine::InputSystem>() : nullptr; }

void DesktopWindow::pollEvents() {
    glfwPollEvents();
    feedGamepad();
}

void DesktopWindow::swapBuffers() { glfwSwapBuffers(window_); }
bool DesktopWindow::shouldClose() const { return glfwWindowShouldClose(window_); }

engine::Vector2 DesktopWindow::toScreen(double x, double y) const {
    // Cursor positions are in window units from the top left; the engine's screen is framebuffer pixels
    // from the bottom left.
    int ww = 1, wh = 1;
    glfwGetWindowSize(window_, &ww, &wh);
    float sx = static_cast<float>(fbWidth_) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(fbHeight_) / static_cast<float>(std::max(wh, 1));
    // With a 1280x720 window on a 2560x1440 framebuffer both scales are 2, so the cursor at (100,
    // 50) becomes (200, 1340).
    return {static_cast<float>(x) * sx, static_cast<float>(fbHeight_) - static_cast<float>(y) * sy};
}

void DesktopWindow::onKey(int key, int action, int mods) {
    // Checked before the key is translated, so the press that toggles fullscreen never reaches the
    // World and the toggle works even before attach.
    if (action == GLFW_PRESS && (key == GLFW_KEY_F11 || (key == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT)))) {
        toggleFullscreen();
        return;
    }
    Key k = keyFor(key);
    if (k == Key::None || !input()) return;
    // GLFW's repeat action matches neither branch, so a held key counts as a single press.
    if (action == GLFW_PRESS) input()->pressKey(k);
    else if (action == GLFW_RELEASE) input()->releaseKey(k);
}

void DesktopWindow::onMouseButton(int button, int action) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || !input()) return;
    // The button event carries no position, so the cursor is asked for it.
    double x = 0, y = 0;
    glfwGetCursorPos(window_, &x, &y);
    engine::Vector2 p = toScreen(x, y);
    if (action == GLFW_PRESS) {
        mouseDown_ = true;
        input()->pointerDown(engine::PointerIds::mouseLeft, p, engine::PointerSource::Mouse);
    } else if (action == GLFW_RELEASE && mouseDown_) {
        // Reached only if the press was forwarded and is still open; after a focus loss the flag
        // is already false and the late release is ignored.
        mouseDown_ = false;
        input()->pointerUp(engine::PointerIds::mouseLeft, p);
    }
}

void DesktopWindow::onCursor(double x, double y) {
    if (!input()) return;
    engine::Vector2 p = toScreen(x, y);
    // With the button held the mouse moves as a pressed finger, otherwise as a plain hover.
    if (mouseDown_) input()->pointerMove(engine::PointerIds::mouseLeft, p);
    else input()->mouseMove(p);
}

void DesktopWindow::onFramebufferSize(int width, int height) {
    fbWidth_ = width;
    fbHeight_ = height;
    // A minimised window can report 0x0; the World then keeps its last usable size.
    if (world_ && width > 0 && height > 0) world_->setScreenSize(width, height);
}

void DesktopWindow::onFocus(bool focused) {
    if (!world_) return;
    if (!focused) {
        // Everything held is let go before the pause, so no key or finger stays down while the
        // window is away.
        mouseDown_ = false;
        input()->releaseAll();
    }
    world_->setApplicationPaused(!focused);
}

void DesktopWindow::feedGamepad() {
    if (!input()) return;
    engine::GamepadState state;
    GLFWgamepadstate pad;
    if (glfwJoystickIsGamepad(GLFW_JOYSTICK_1) && glfwGetGamepadState(GLFW_JOYSTICK_1, &pad)) {
        state.connected = true;
        // GLFW's sticks read +y downwards.
        state.leftStick = {pad.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -pad.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]};
        state.rightStick = {pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_X], -pad.axes[GLFW_GAMEPAD_AXIS_RIGHT_Y]};
        // Pairs of a GLFW button and its bit in state.buttons: A and Start together set bits 0 and
        // 4, which gives 17.
        const int map[][2] = {{GLFW_GAMEPAD_BUTTON_A, 0}, {GLFW_GAMEPAD_BUTTON_B, 1}, {GLFW_GAMEPAD_BUTTON_X, 2},
                              {GLFW_GAMEPAD_BUTTON_Y, 3}, {GLFW_GAMEPAD_BUTTON_START, 4}, {GLFW_GAMEPAD_BUTTON_BACK, 5},
                              {GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, 6}, {GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, 7}};
        for (const auto& m : map)
            if (pad.buttons[m[0]] == GLFW_PRESS) state.buttons |= 1u << m[1];
    }
    // Only changes are fed, so a desk without a gamepad never overrides the keyboard.
    if (state.connected || padConnected_) input()->setGamepad(state);
    // Remembering the last state lets the poll after an unplug send one empty state, which clears
    // the sticks; later polls send nothing.
    padConnected_ = state.connected;
}

void DesktopWindow::toggleFullscreen() {
    GLFWmonitor* monitor = glfwGetWindowMonitor(window_);
    if (monitor) {
        glfwSetWindowMonitor(window_, nullptr, windowedX_, windowedY_, windowedW_, windowedH_, GLFW_DONT_CARE);
        return;
    }
    // Position and size are read before the switch, because afterwards they would be the
    // fullscreen ones and there would be nothing to return to.
    glfwGetWindowPos(window_, &windowedX_, &windowedY_);
    glfwGetWindowSize(window_, &windowedW_, &windowedH_);
    GLFWmonitor* primary = glfwGetPrimaryMonitor();
    if (!primary) return;
    const GLFWvidmode* mode = glfwGetVideoMode(primary);
    glfwSetWindowMonitor(window_, primary, 0, 0, mode->width, mode->height, mode->refreshRate);
}

} // namespace desktop
