#pragma once
// Shows a loaded interstitial advertisement through the registered ad manager; does nothing visible when
// none is loaded or the scene has no ad manager.
void showInterstitialIfAny();
