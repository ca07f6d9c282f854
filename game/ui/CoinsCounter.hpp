#pragma once
// A coin counter on a menu screen: shows the stored balance in its own text and follows it whenever it
// changes (coins are credited while a screen is open: rewards, the store).
#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"

class CoinsCounter : public engine::Component {
public:
    void onEnable() override;
    void update() override;

    static void reflect(engine::TypeBuilder<CoinsCounter>& t);

private:
    void Show(int coins);

    int shown = -1;
    bool hasShown = false;
};
