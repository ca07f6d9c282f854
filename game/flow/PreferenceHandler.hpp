#pragma once
// The values the game keeps across launches, each under its own key with its type and default.
// Getters return the default while a key is absent; setters write at once (the storage persists every
// change by itself). Booleans are stored as integers and read true only for exactly 1, so a value some
// other build or a hand edit left behind (2, -1) never switches a feature on by accident.
#include <string>

class PreferenceHandler {
public:
    PreferenceHandler() = delete;

    // Puzzle steps solved so far in this playthrough (0: the clock puzzle is next).
    static int currentPuzzle();
    static void currentPuzzle(int value);

    static int coins();
    static void coins(int value);

    // 1 once the intro cinematic of the playthrough has started.
    static int isIntroComplete();
    static void isIntroComplete(int value);

    // True once the playthrough's first detection by the pursuer has told the player to get out of the
    // room; cleared with the puzzle step when a run starts over.
    static bool pursuerWarned();
    static void pursuerWarned(bool value);

    // True once the playthrough's first distant sighting of the Vitrak has been shown; cleared with the
    // puzzle step when a run starts over.
    static bool vitrakSighted();
    static void vitrakSighted(bool value);

    // Per level: the key is "TutorialLevel" followed by Utilities::currentSelectedLevel.
    static bool isTutorialCompleted();
    static void isTutorialCompleted(bool value);
    static std::string tutorialKey();

    static bool IsSoundOn();
    static void IsSoundOn(bool value);

    static bool IsMusicOn();
    static void IsMusicOn(bool value);

    static bool removeAds();
    static void removeAds(bool value);

    // Player settings beyond sound and music: spoken lines shown as subtitles (on unless switched off),
    // the picture's brightness (0 darkest .. 1 brightest, 0.5 as the house is lit) and the look speed
    // (a factor on the turn of a drag, 1 as calibrated). Out-of-range stored values read clamped.
    static bool subtitlesOn();
    static void subtitlesOn(bool value);
    static float brightness();
    static void brightness(float value);
    // The language the player chose in the settings ("es", "pt_BR"); empty: follow the device.
    static std::string language();
    static void language(const std::string& code);
    static float lookSpeed();
    static void lookSpeed(float value);
    // Hands and eyes: the gameplay controls mirrored for the left hand (off unless switched on), the
    // subtitles set large (off unless switched on) and vibration on the pursuer's warnings (on unless
    // switched off; a device without a vibrator ignores it).
    static bool leftHanded();
    static void leftHanded(bool value);
    static bool largeSubtitles();
    static void largeSubtitles(bool value);
    static bool vibrationOn();
    static void vibrationOn(bool value);
    static constexpr float MinLookSpeed = 0.25f;
    static constexpr float MaxLookSpeed = 3.0f;

    static int TaskNumber();
    static void TaskNumber(int value);

    static float splashSceneTransisionDelay();
    static void splashSceneTransisionDelay(float value);

    // Kept for callers used to flushing; the storage has already persisted every change.
    static void SavePrefs();

    // Persistent keys.
    static constexpr const char* PuzzleKey = "Puzzle";
    static constexpr const char* CoinsKey = "Coins";
    static constexpr const char* IntroSceneKey = "introScene";
    static constexpr const char* PursuerWarnedKey = "PursuerWarned";
    static constexpr const char* VitrakSightedKey = "VitrakSighted";
    static constexpr const char* TutorialLevelKey = "TutorialLevel";
    static constexpr const char* SoundKey = "Sound";
    static constexpr const char* MusicKey = "Music";
    static constexpr const char* RemoveAdsKey = "RemoveAds";
    static constexpr const char* GDPRKey = "GDPR";
    static constexpr const char* DayKey = "Day";
    static constexpr const char* SubtitlesKey = "Subtitles";
    static constexpr const char* BrightnessKey = "Brightness";
    static constexpr const char* LookSpeedKey = "LookSpeed";
    static constexpr const char* LeftHandedKey = "LeftHanded";
    static constexpr const char* LargeSubtitlesKey = "LargeSubtitles";
    static constexpr const char* VibrationKey = "Vibration";
    static constexpr const char* LanguageKey = "Language";
    static constexpr const char* TaskNumberKey = "TaskNumber";
    static constexpr const char* SplashDelayKey = "SPLASHDELAY";

    // The integer-as-boolean rule, for the keys other parts own ("GDPR").
    static bool getFlag(const char* key, bool defaultValue);
    static void setFlag(const char* key, bool value);
};
