#pragma once
// The languages the text fit test lays out: English as written, a pseudo-language made from it, and
// every translation in content/lang/.
#include <functional>
#include <string>
#include <vector>

#include "engine/data/Translation.hpp"

// A language's table as read, or (the pseudo-language) a function of the English text.
struct Language {
    std::string code;
    engine::Catalog entries;
    std::function<std::string(const std::string& english)> translate;
};

// The pseudo-language's version of a text: each word about 40% longer, its Latin letters accented and
// the added ones Cyrillic, as translations into German or Russian run; {0}-style placeholders, digits,
// signs and line breaks stay.
std::string pseudoLocalised(const std::string& english);

const std::vector<Language>& languages();
