#pragma once
// Which language the game reads in: the one chosen in the settings (a preference), or, until the player
// chooses one, the device's. Applied at each launch and at once when the player steps through the languages.
#include <string>

class LanguageChoice {
public:
    // The saved choice when it names a language the game has, else the device's.
    static std::string wanted();
    // Puts wanted() in use; a launch calls it once its preferences are readable.
    static void apply();
    // Saves the choice and puts it in use at once.
    static void choose(const std::string& code);
    // Chooses the language `step` places after the one in use in the list (before it when negative), round.
    static void step(int step);
};
