#pragma once
// The arrival in a world scene once the first puzzle is solved: in the real world the player is put at
// a fixed spot facing a fixed way; in the mirror world at the shadow step two spoken lines greet the
// player and the tutorial disappears. Hiding it while no puzzle is solved saves the step as 0.
#include "engine/core/Object.hpp"
#include "engine/core/Vector.hpp"
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Routine.hpp"

class TutorialScript : public engine::Component {
public:
    static constexpr engine::Vector3 RealWorldSpot{-11.202722f, 0.927f, 5.316586f};
    static constexpr engine::Vector3 RealWorldFacing{0, 80, 0};
    static constexpr float CheckLogDelay = 0.25f;
    static constexpr float FirstLineDelay = 2.0f;
    static constexpr float SecondLineDelay = 3.5f;
    static constexpr float HideDelay = 4.5f;
    static constexpr const char* FirstLine = "Everything is flipped here";
    static constexpr const char* SecondLine = "Detective mirror world";

    static inline engine::Ref<TutorialScript> Instance;

    void start() override;
    void onDisable() override;

    void CheckTutorial();
    engine::Routine PlayDialogue();

    static void reflect(engine::TypeBuilder<TutorialScript>& t);
    static void resetToLaunchDefaults();

private:
    engine::Routine Start();

    bool isTutorial = true;
};
