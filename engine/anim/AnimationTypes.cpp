#include "engine/anim/AnimationTypes.hpp"

#include <mutex>

#include "engine/anim/Animator.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/tween/TransformTween.hpp"

namespace engine {

void registerAnimationTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry::registerEngineTypes();
        TypeRegistry::add<Animator>("Animator");
        // The base first: the concrete tweens name it as theirs.
        TypeRegistry::add<TransformTween>("TransformTween");
        TypeRegistry::add<TweenPosition>("TweenPosition");
        TypeRegistry::add<TweenScale>("TweenScale");
    });
}

} // namespace engine
