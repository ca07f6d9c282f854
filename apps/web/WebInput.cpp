/*
 * Turns browser events on the canvas, window and page into calls on the engine's InputSystem and
 * World. The constructor fills the file-level `state` and registers the callbacks, which are plain
 * functions and reach the World and the WebInput through it, so both objects must outlive the
 * listening. `fitCanvas` sets the pixel ratio and screen height that `toScreen` then uses for each
 * pointer position, so it runs once at construction and again on a window resize.
 */
#include "WebInput.hpp"

#include <algorithm>
#include <cstring>

#include <emscripten/html5.h>

#include "engine/input/Input.hpp"
#include "engine/scene/World.hpp"

namespace web {

namespace {

using engine::Key;

constexpr const char* Canvas = "#canvas";
// Beyond this the extra pixels cost more frame time than they show on a phone.
constexpr double MaxPixelRatio = 2.0;

// Works from the physical key's code, not the typed character. Letters and digits are offsets, so
// "KeyC" gives Key::A + 2; this needs Key's letters and its Alpha digits to be consecutive. The
// check for the closing '\0' keeps longer codes with the same start from matching.
Key keyFor(const char* code) {
    if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0')
        return static_cast<Key>(static_cast<int>(Key::A) + (code[3] - 'A'));
    if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0')
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code[5] - '0'));
    struct Named {
        const char* code;
        Key key;
    };
    static const Named named[] = {
        {"ArrowUp", Key::UpArrow}, {"ArrowDown", Key::DownArrow}, {"ArrowLeft", Key::LeftArrow},
        {"ArrowRight", Key::RightArrow}, {"Escape", Key::Escape}, {"Space", Key::Space}, {"Enter", Key::Return},
        {"Tab", Key::Tab}, {"Backspace", Key::Backspace}, {"ShiftLeft", Key::LeftShift},
        {"ShiftRight", Key::RightShift}, {"ControlLeft", Key::LeftControl}, {"ControlRight", Key::RightControl},
    };
    for (const Named& n : named)
        if (std::strcmp(code, n.code) == 0) return n.key;
    return Key::None;
}

struct State {
    engine::World* world;
    WebInput* owner;
    // True only while a left press that began on the canvas is held.
    bool mouseDown = false;
};
State state;

engine::InputSystem& input() { return state.world->system<engine::InputSystem>(); }

// Page coordinates (CSS pixels from the canvas's top left) to screen pixels from the bottom left.
engine::Vector2 toScreen(long x, long y) {
    // The vertical axis is flipped: with a ratio of 2 and a screen 1600 high, y = 100 becomes 1600
    // - 200 = 1400.
    double r = state.owner->pixelRatio();
    return {static_cast<float>(static_cast<double>(x) * r),
            static_cast<float>(state.world->screenHeight()) - static_cast<float>(static_cast<double>(y) * r)};
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did not cause this event; without the skip, a second
        // finger landing would press the first one again.
        if (!t.isChanged) continue;
        int id = static_cast<int>(t.identifier);
        engine::Vector2 p = toScreen(t.targetX, t.targetY);
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: input().pointerDown(id, p, engine::PointerSource::Touch); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: input().pointerMove(id, p); break;
        case EMSCRIPTEN_EVENT_TOUCHEND: input().pointerUp(id, p); break;
        default: input().pointerCancel(id); break;
        }
    }
    // Handled: no scrolling, no zoom, and no emulated mouse events after the touch.
    return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
    engine::Vector2 p = toScreen(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e->button == 0) {
        state.mouseDown = true;
        input().pointerDown(engine::PointerIds::mouseLeft, p, engine::PointerSource::Mouse);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0 && state.mouseDown) {
        // Releases are heard on the whole window, so one without a press on the canvas is ignored
        // by the `mouseDown` test above.
        state.mouseDown = false;
        input().pointerUp(engine::PointerIds::mouseLeft, p);
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        if (state.mouseDown) input().pointerMove(engine::PointerIds::mouseLeft, p);
        else input().mouseMove(p);
    }
    return EM_TRUE;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    Key k = keyFor(e->code);
    if (k == Key::None) return EM_FALSE; // the page keeps keys we do not use (reload, devtools)
    // A held key is pressed once, yet its repeats still count as handled, so the browser does not
    // act on them.
    if (e->repeat) return EM_TRUE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) input().pressKey(k);
    else input().releaseKey(k);
    return EM_TRUE;
}

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    state.owner->fitCanvas();
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) {
        // A hidden page may never get the release events, so everything held is let go before the
        // pause.
        state.mouseDown = false;
        input().releaseAll();
    }
    state.world->setApplicationPaused(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    // Key releases go to another window once focus is lost; without this a key would stay down.
    state.mouseDown = false;
    input().releaseAll();
    return EM_FALSE;
}

} // namespace

WebInput::WebInput(engine::World& world) : world_(world) {
    // Set before any callback is registered, as the handlers dereference both pointers unchecked.
    state.world = &world;
    state.owner = this;
    emscripten_set_touchstart_callback(Canvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchmove_callback(Canvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchend_callback(Canvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_touchcancel_callback(Canvas, nullptr, EM_TRUE, onTouch);
    emscripten_set_mousedown_callback(Canvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mousemove_callback(Canvas, nullptr, EM_TRUE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onResize);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onBlur);
    fitCanvas();
}

void WebInput::fitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(Canvas, &cssW, &cssH);
    const double device = std::max(1.0, emscripten_get_device_pixel_ratio());
    ratio_ = std::min(device, MaxPixelRatio);
    // Rounds to the nearest pixel (390.4 x 2 = 780.8 gives 781) and keeps at least 1 when the
    // canvas has no size on the page.
    int w = std::max(1, static_cast<int>(cssW * ratio_ + 0.5));
    int h = std::max(1, static_cast<int>(cssH * ratio_ + 0.5));
    emscripten_set_canvas_element_size(Canvas, w, h);
    world_.setScreenSize(w, h);
    // Above 1 only when the cap applies: a device ratio of 3 capped to 2 gives 1.5.
    world_.setDisplayPixelsPerScreenPixel(static_cast<float>(device / ratio_));
}

} // namespace web
