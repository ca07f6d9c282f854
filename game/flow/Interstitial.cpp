/*
 * Forwards an interstitial request only while an ad manager is registered, sparing callers the
 * check.
 */
#include "game/flow/Interstitial.hpp"

#include "game/services/AdmobAdManager.hpp"

void showInterstitialIfAny() {
    if (AdmobAdManager::Instance) AdmobAdManager::Instance->ShowInterstitial();
}
