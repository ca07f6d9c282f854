/*
 * Answers time queries from the current World's TimeState, or from a default one when there is no
 * World.
 */
#include "engine/scene/Time.hpp"

#include "engine/scene/World.hpp"

namespace engine {

namespace {
const TimeState& state() {
    static const TimeState none{};
    World* w = World::current();
    return w ? w->time() : none;
}
} // namespace

float Time::deltaTime() { return state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
// Inside a fixed step this is the fixed clock, so the same call can give different times within
// one frame.
float Time::time() { return static_cast<float>(state().inFixedStep ? state().fixedTime : state().time); }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(state().realtimeSinceStartup); }
float Time::timeScale() { return state().timeScale; }
int Time::frameCount() { return state().frameCount; }

// A negative scale is stored as 0; without a World the call does nothing.
void Time::setTimeScale(float scale) {
    if (World* w = World::current()) w->time().timeScale = scale < 0 ? 0 : scale;
}

} // namespace engine
