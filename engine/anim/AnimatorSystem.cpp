#include "engine/anim/AnimatorSystem.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"

namespace engine {

void AnimatorSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void AnimatorSystem::remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (stepping_)
        *it = nullptr; // the pass in progress holds an index into the list
    else
        animators_.erase(it);
}

std::size_t AnimatorSystem::count() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::animate() {
    const TimeState& time = world_.time();
    stepping_ = true;
    // Animators enabled during the pass (by an event, say) take their first step next frame.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (a) a->advance(a->unscaledTime ? time.unscaledDeltaTime : time.deltaTime);
    }
    stepping_ = false;
    std::erase(animators_, nullptr);
}

} // namespace engine
