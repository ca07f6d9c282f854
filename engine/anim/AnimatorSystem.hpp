#pragma once
// Steps every enabled Animator in the World's animate phase, in the order they were enabled.
#include <vector>

#include "engine/scene/World.hpp"

namespace engine {

class Animator;

class AnimatorSystem : public WorldSystem {
public:
    using WorldSystem::WorldSystem;

    void add(Animator& animator);
    void remove(Animator& animator);
    std::size_t count() const;

    void animate() override;

private:
    std::vector<Animator*> animators_; // null where one was removed during a pass
    bool stepping_ = false;
};

} // namespace engine
