/*
 * Wraps the engine's preference storage in typed pairs, where the getter fixes the default for its
 * key. Booleans pass through getFlag and setFlag, brightness and look speed are checked by
 * clampedFloat when read, and the other values go through as stored. Nothing is cached here, so
 * each read asks Prefs again.
 */
#include "game/flow/PreferenceHandler.hpp"

#include "engine/storage/Prefs.hpp"
#include "game/flow/Utilities.hpp"

using engine::Prefs;

bool PreferenceHandler::getFlag(const char* key, bool defaultValue) {
    // The default becomes 1 or 0 first, so an absent key passes the same test as a stored one. A
    // stored 2 reads false even where the default is true, as for SoundKey.
    return Prefs::getInt(key, defaultValue ? 1 : 0) == 1;
}
void PreferenceHandler::setFlag(const char* key, bool value) { Prefs::setInt(key, value ? 1 : 0); }

int PreferenceHandler::currentPuzzle() { return Prefs::getInt(PuzzleKey, 0); }
void PreferenceHandler::currentPuzzle(int value) { Prefs::setInt(PuzzleKey, value); }

int PreferenceHandler::coins() { return Prefs::getInt(CoinsKey, 0); }
void PreferenceHandler::coins(int value) { Prefs::setInt(CoinsKey, value); }

// Unlike the flags, this returns the stored integer itself, so a 2 comes back as 2 and the caller
// must choose its own test.
int PreferenceHandler::isIntroComplete() { return Prefs::getInt(IntroSceneKey, 0); }
void PreferenceHandler::isIntroComplete(int value) { Prefs::setInt(IntroSceneKey, value); }

bool PreferenceHandler::pursuerWarned() { return getFlag(PursuerWarnedKey, false); }
void PreferenceHandler::pursuerWarned(bool value) { setFlag(PursuerWarnedKey, value); }
bool PreferenceHandler::vitrakSighted() { return getFlag(VitrakSightedKey, false); }
void PreferenceHandler::vitrakSighted(bool value) { setFlag(VitrakSightedKey, value); }

std::string PreferenceHandler::tutorialKey() {
    // Built anew at each call, so the flag read or written belongs to the level selected at that
    // moment.
    return TutorialLevelKey + std::to_string(Utilities::currentSelectedLevel);
}
// The temporary string lives until the whole expression ends, which keeps the c_str() pointer
// valid during getFlag.
bool PreferenceHandler::isTutorialCompleted() { return getFlag(tutorialKey().c_str(), false); }
void PreferenceHandler::isTutorialCompleted(bool value) { setFlag(tutorialKey().c_str(), value); }

std::string PreferenceHandler::language() { return Prefs::getString(LanguageKey); }
// Stores the code unchecked; LanguageChoice::wanted() compares it with the known languages when it
// is read back.
void PreferenceHandler::language(const std::string& code) { Prefs::setString(LanguageKey, code); }

bool PreferenceHandler::IsSoundOn() { return getFlag(SoundKey, true); }
void PreferenceHandler::IsSoundOn(bool value) { setFlag(SoundKey, value); }

bool PreferenceHandler::IsMusicOn() { return getFlag(MusicKey, true); }
void PreferenceHandler::IsMusicOn(bool value) { setFlag(MusicKey, value); }

bool PreferenceHandler::removeAds() { return getFlag(RemoveAdsKey, false); }
void PreferenceHandler::removeAds(bool value) { setFlag(RemoveAdsKey, value); }

bool PreferenceHandler::subtitlesOn() { return getFlag(SubtitlesKey, true); }
void PreferenceHandler::subtitlesOn(bool value) { setFlag(SubtitlesKey, value); }

namespace {
// A hand edit or another build may have left anything under a key; NaN reads as the default.
float clampedFloat(const char* key, float defaultValue, float lo, float hi) {
    float v = Prefs::getFloat(key, defaultValue);
    // NaN alone differs from itself. This has to come before the clamp, where NaN would fail both
    // comparisons and be returned unchanged.
    if (!(v == v)) return defaultValue;
    // For example, a stored brightness of 1.7 reads as 1.0 and a look speed of 0.1 as 0.25.
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

float PreferenceHandler::brightness() { return clampedFloat(BrightnessKey, 0.5f, 0.0f, 1.0f); }
// Writes the value as given; the range is applied on reading, so storage may hold a number the
// getter never returns.
void PreferenceHandler::brightness(float value) { Prefs::setFloat(BrightnessKey, value); }

float PreferenceHandler::lookSpeed() { return clampedFloat(LookSpeedKey, 1.0f, MinLookSpeed, MaxLookSpeed); }
void PreferenceHandler::lookSpeed(float value) { Prefs::setFloat(LookSpeedKey, value); }

bool PreferenceHandler::leftHanded() { return getFlag(LeftHandedKey, false); }
void PreferenceHandler::leftHanded(bool value) { setFlag(LeftHandedKey, value); }
bool PreferenceHandler::largeSubtitles() { return getFlag(LargeSubtitlesKey, false); }
void PreferenceHandler::largeSubtitles(bool value) { setFlag(LargeSubtitlesKey, value); }
bool PreferenceHandler::vibrationOn() { return getFlag(VibrationKey, true); }
void PreferenceHandler::vibrationOn(bool value) { setFlag(VibrationKey, value); }

int PreferenceHandler::TaskNumber() { return Prefs::getInt(TaskNumberKey, 0); }
void PreferenceHandler::TaskNumber(int value) { Prefs::setInt(TaskNumberKey, value); }

float PreferenceHandler::splashSceneTransisionDelay() { return Prefs::getFloat(SplashDelayKey, 10.0f); }
void PreferenceHandler::splashSceneTransisionDelay(float value) { Prefs::setFloat(SplashDelayKey, value); }

void PreferenceHandler::SavePrefs() {
    // Nothing is ever pending: every setter above has already been handed to the storage, which persists
    // each change as it comes.
}
