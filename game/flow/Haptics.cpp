/*
 * Checks the preference at each call, so switching it needs no notification.
 */
#include "game/flow/Haptics.hpp"

#include "engine/platform/Application.hpp"
#include "game/flow/PreferenceHandler.hpp"

void Haptics::Play(const std::vector<int>& patternMs) {
    if (PreferenceHandler::vibrationOn()) engine::Application::vibrate(patternMs);
}
