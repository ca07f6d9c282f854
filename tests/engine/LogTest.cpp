/*
 * Checks that Log::withoutMarkup removes complete, known tags one by one and leaves other angle
 * brackets as typed, so a refused opening tag stays in the text while its closing tag still goes.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"

TEST(LogTest, MarkupIsStrippedForConsolesAndOtherTextStays) {
    const std::pair<const char*, const char*> cases[] = {
        {"<color=green>GDPR Popup Show</color>", "GDPR Popup Show"},
        {"<color=#ff0000ff>red</color> and <b>bold</b>, <i>slanted</i>", "red and bold, slanted"},
        {"<size=40>big</size>", "big"},
        {"coins < 100 and > 5", "coins < 100 and > 5"},      // not a tag
        {"<color=>empty value</color>", "<color=>empty value"}, // a colour needs a value
        {"<color=green unterminated", "<color=green unterminated"},
        {"<colour=green>x", "<colour=green>x"},
        {"<<b>>", "<>"},
        {"", ""},
    };
    // Printing the input tells the rows apart.
    for (auto [text, expected] : cases) EXPECT_EQ(engine::Log::withoutMarkup(text), expected) << text;
}
