#pragma once
// The SDK stand-ins' part of the game's settings file, as each SDK takes it at initialisation.
#include "sdk/analytics/GameAnalytics.hpp"
#include "sdk/social/Social.hpp"

sdk::GameAnalyticsSettings gameAnalyticsSettings();
sdk::SocialSettings socialSettings();
