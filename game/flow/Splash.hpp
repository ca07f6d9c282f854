#pragma once
// The first scene's timer: the main menu starts loading loadSceneDelay seconds after the first frame.
// No state change goes with it; the state is already MAINMENU.
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class Splash : public engine::Component {
public:
    float loadSceneDelay = 2.0f;

    void start() override;
    void LoadMainMenuScene();

    static void reflect(engine::TypeBuilder<Splash>& t);
};
