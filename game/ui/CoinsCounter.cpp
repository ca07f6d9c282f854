/*
 * Compares the stored balance with the last one shown on every update and rewrites the text only
 * when they differ; enabling rewrites it regardless.
 */
#include "game/ui/CoinsCounter.hpp"

#include <string>

#include "engine/ui/Text.hpp"
#include "game/flow/PreferenceHandler.hpp"

void CoinsCounter::reflect(engine::TypeBuilder<CoinsCounter>& t) { t.base<engine::Component>(); }

void CoinsCounter::onEnable() { Show(PreferenceHandler::coins()); }

void CoinsCounter::update() {
    int coins = PreferenceHandler::coins();
    if (!hasShown || coins != shown) Show(coins);
}

void CoinsCounter::Show(int coins) {
    shown = coins;
    hasShown = true;
    if (auto* label = getComponent<engine::Text>()) label->setText(std::to_string(coins));
}
