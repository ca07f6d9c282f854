#pragma once
// The per-World input service. Front ends (desktop, web, headless, the scenario runner, tests) feed raw
// device events at any time between frames; they take effect together in the next frame's input phase,
// in the order they were fed. Pointer events then go to the installed PointerRouter (the UI event
// system when there is one), and otherwise straight to world colliders.
//
// Pointer ids: touches use their finger id (0, 1, ...), the mouse buttons are negative (PointerIds),
// synthetic pointers start at PointerIds::firstSynthetic so they never clash with a real finger.
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector.hpp"
#include "engine/input/Key.hpp"
#include "engine/input/WorldPointer.hpp"
#include "engine/scene/World.hpp"

namespace engine {

namespace PointerIds {
inline constexpr int mouseLeft = -1;
inline constexpr int mouseRight = -2;
inline constexpr int mouseMiddle = -3;
// The look drag fed by a gamepad's right stick.
inline constexpr int lookStick = -100;
inline constexpr int firstSynthetic = 1000;
} // namespace PointerIds

enum class PointerSource { Touch, Mouse, Synthetic };
enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
    int pointerId = 0;
    PointerPhase phase = PointerPhase::Down;
    Vector2 position;
    PointerSource source = PointerSource::Touch;
};

// A pointer that is down, as of the current frame.
struct ActivePointer {
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    PointerSource source = PointerSource::Touch;
};

enum class GamepadButton : int { South, East, West, North, Start, Back, LeftShoulder, RightShoulder, Count };

struct GamepadState {
    bool connected = false;
    Vector2 leftStick;    // -1..1, up is +y
    Vector2 rightStick;   // -1..1, up is +y
    uint32_t buttons = 0; // bit i = GamepadButton i held
    bool held(GamepadButton b) const { return (buttons >> static_cast<int>(b)) & 1u; }
};

// How the desktop controls map onto the touch controls.
struct ControlSettings {
    // Look drag produced by the right stick at full deflection, in screen pixels per second.
    float lookStickPixelsPerSecond = 900.0f;
    // Stick values below this length read as zero (worn sticks drift); the on-screen joystick has none.
    float stickDeadZone = 0.0f;
};

// Takes the frame's pointer events; the UI event system installs itself as one.
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    virtual void routePointers(const std::vector<PointerEvent>& events) = 0;
};

class InputSystem : public WorldSystem {
public:
    explicit InputSystem(World& world);

    // --- fed by front ends (queued until the next input phase) ---
    void pointerDown(int pointerId, Vector2 position, PointerSource source = PointerSource::Touch);
    void pointerMove(int pointerId, Vector2 position);
    void pointerUp(int pointerId, Vector2 position);
    // The platform took the pointer away (an incoming call, the window lost focus): no click follows.
    void pointerCancel(int pointerId);
    // The mouse moved with no button held: only the cursor position (and hover) changes.
    void mouseMove(Vector2 position);
    void pressKey(Key key);
    void releaseKey(Key key);
    void setGamepad(const GamepadState& state);
    // Drops everything held (keys, pointers, gamepad), e.g. when the window loses focus.
    void releaseAll();

    // --- keys taken by a layer over the game ---
    // A full-screen layer that is not the game's (an advertisement) takes a key, as a phone hands the back
    // key to whatever covers the screen: while any holder has it, the key reads as untouched, and a press
    // that began under the layer stays unseen until it is released. Each holder gives the key back once.
    void captureKey(Key key, const void* holder);
    void releaseCapture(Key key, const void* holder);
    bool keyCaptured(Key key) const;

    // --- state of the current frame ---
    bool getKey(Key key) const { return held_.test(index(key)) && !hidden(key); }
    bool getKeyDown(Key key) const { return down_.test(index(key)) && !hidden(key); }
    bool getKeyUp(Key key) const { return up_.test(index(key)) && !hidden(key); }
    bool gamepadButton(GamepadButton b) const { return pad_.held(b); }
    bool gamepadButtonDown(GamepadButton b) const { return (padDown_ >> static_cast<int>(b)) & 1u; }
    const GamepadState& gamepad() const { return pad_; }
    // The pointers that are down now, in the order they went down.
    const std::vector<ActivePointer>& activePointers() const { return active_; }
    const ActivePointer* findPointer(int pointerId) const;
    // The pointer being handed to world colliders while their callbacks run; otherwise the position of
    // the latest pointer activity (the cursor on desktop, the latest finger on a phone).
    Vector2 mousePosition() const { return dispatching_ ? dispatchPosition_ : lastPosition_; }
    // Walking input from the keyboard (WASD, arrows) and the left stick, each axis -1..1, length at most 1.
    Vector2 moveAxes() const;
    // Look drag from the right stick for this frame, in screen pixels.
    Vector2 lookDelta() const;
    // This frame's pointer events, in order.
    const std::vector<PointerEvent>& frameEvents() const { return frame_; }

    ControlSettings& controls() { return controls_; }
    void setPointerRouter(PointerRouter* router) { router_ = router; }
    WorldPointerRouter& worldPointers() { return worldPointers_; }

    void input() override;

private:
    friend class WorldPointerRouter;
    struct RawEvent {
        enum Kind { Pointer, Hover, KeyDown, KeyUp, Pad } kind;
        PointerEvent pointer;
        Key key = Key::None;
        GamepadState pad;
    };
    static size_t index(Key key) { return static_cast<size_t>(key); }
    bool hidden(Key key) const { return swallowed_.test(index(key)) || keyCaptured(key); }
    void applyKey(Key key, bool down);
    void applyPad(const GamepadState& state);
    void applyPointer(const PointerEvent& e);
    Vector2 withDeadZone(Vector2 stick) const;

    std::vector<RawEvent> queue_;
    std::vector<PointerEvent> frame_;
    std::vector<ActivePointer> active_;
    std::bitset<keyCount> held_, down_, up_;
    // Keys pressed while captured: their release is not reported either.
    std::bitset<keyCount> swallowed_;
    std::vector<std::pair<Key, const void*>> captures_;
    GamepadState pad_;
    uint32_t padDown_ = 0;
    Vector2 lastPosition_;
    Vector2 dispatchPosition_;
    bool dispatching_ = false;
    ControlSettings controls_;
    PointerRouter* router_ = nullptr;
    WorldPointerRouter worldPointers_;
};

} // namespace engine
