#pragma once
// What the session's files share: the frame step and the patience per goal, the frame counter that hands
// each frame to the watch, and the small helpers that write commands and read buttons. Not part of the
// bot's interface; only the Session*.cpp files include it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "apps/headless/bot/Watch.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/Button.hpp"
#include "game/flow/UiManager.hpp"

namespace bot {

constexpr float kFrameStep = 1.0f / 60.0f;
// Tries at one goal that change nothing before the session counts as stuck there.
constexpr int kAttemptsPerGoal = 14;

inline float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

inline std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    std::string s = text;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

inline std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Counts frames and hands each to the watch: the World runs it with every frame's render phase.
class FrameWatch : public engine::WorldSystem {
public:
    using WorldSystem::WorldSystem;
    static inline Watch* watch = nullptr;
    static inline uint64_t frames = 0;
    void render() override {
        ++frames;
        if (watch) watch->afterFrame();
    }
};

inline bool shown(const engine::Ref<engine::Button>& button) { return button && UiManager::isShown(button); }

} // namespace bot
