#pragma once
// The languages the text fit test lays out: every language the game speaks (content/lang/languages.json,
// each put in use as the game does) and a pseudo-language made from the English.
#include <functional>
#include <string>
#include <vector>

// A language the game speaks, or (the pseudo-language) a function of the English text.
struct Language {
    std::string code;
    std::function<std::string(const std::string& english)> translate;
};

// The pseudo-language's version of a text: each word about 40% longer, its Latin letters accented and
// the added ones Cyrillic, as translations into German or Russian run; {0}-style placeholders, digits,
// signs and line breaks stay.
std::string pseudoLocalised(const std::string& english);

const std::vector<Language>& languages();
