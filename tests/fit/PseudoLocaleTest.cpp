// The pseudo-language runs as long as German or Russian would, in letters a Latin-only cut of the font
// lacks, and leaves what the game fills in or lays out by untouched.
#include <gtest/gtest.h>

#include "engine/ui/Font.hpp"
#include "Languages.hpp"

namespace {
bool asciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
} // namespace

TEST(PseudoLocale, LengthensEveryWordWithAccentsAndCyrillicAndKeepsPlaceholders) {
    const std::string english = "GET {0}\nCOINS, detective: 12 o'clock.";
    const std::string pseudo = pseudoLocalised(english);
    EXPECT_NE(pseudo.find(" {0}\n"), std::string::npos) << pseudo;
    EXPECT_NE(pseudo.find(": 12 "), std::string::npos) << pseudo;
    size_t englishLetters = 0, pseudoLetters = 0, cyrillic = 0, accented = 0;
    for (const engine::DecodedChar& c : engine::decodeUtf8(english)) englishLetters += asciiLetter(c.codepoint);
    for (const engine::DecodedChar& c : engine::decodeUtf8(pseudo)) {
        cyrillic += c.codepoint >= 0x400 && c.codepoint < 0x500;
        accented += c.codepoint >= 0xC0 && c.codepoint < 0x180;
        pseudoLetters += asciiLetter(c.codepoint) || c.codepoint >= 0xC0;
    }
    EXPECT_GE(pseudoLetters * 10, englishLetters * 13) << pseudo;
    EXPECT_LE(pseudoLetters * 10, englishLetters * 16) << pseudo;
    EXPECT_GT(cyrillic, 0u) << pseudo;
    EXPECT_GT(accented, 0u) << pseudo;
}
