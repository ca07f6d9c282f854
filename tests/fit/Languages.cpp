/*
 * Supplies the languages the text fit test runs through and makes the pseudo-language out of
 * English text. A single pass copies placeholders and non-letters as they stand, while each run of
 * ASCII letters is accented and given a Cyrillic tail. The list is built on first use and kept;
 * its last entry carries that function and the others carry none, which is how a caller tells them
 * apart.
 */
#include "Languages.hpp"

#include <cmath>
#include <fstream>

#include "engine/platform/Languages.hpp"
#include "engine/scene/Content.hpp"

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

const char* accented(char c) {
    switch (c) {
    case 'a': return "á";
    case 'e': return "é";
    case 'i': return "í";
    case 'o': return "ö";
    case 'u': return "ü";
    case 'y': return "ý";
    case 'c': return "ç";
    case 'n': return "ñ";
    case 's': return "ś";
    case 'z': return "ź";
    case 'A': return "Å";
    case 'E': return "É";
    case 'I': return "Ï";
    case 'O': return "Ö";
    case 'U': return "Ü";
    case 'Y': return "Ý";
    case 'C': return "Ç";
    case 'N': return "Ñ";
    case 'S': return "Ś";
    case 'Z': return "Ź";
    default: return nullptr;
    }
}

// Wide Cyrillic letters, so the padding is no narrower than real Russian.
const char* const lowerPadding[] = {"ж", "щ", "ы", "ю", "ф", "д", "ш"};
const char* const upperPadding[] = {"Ж", "Щ", "Ы", "Ю", "Ф", "Д", "Ш"};

} // namespace

std::string pseudoLocalised(const std::string& english) {
    std::string out;
    size_t i = 0, padded = 0;
    while (i < english.size()) {
        if (english[i] == '{') { // a placeholder stays whole
            // A brace that is never closed falls through and is copied like any other sign.
            size_t close = english.find('}', i);
            if (close != std::string::npos) {
                out += english.substr(i, close + 1 - i);
                i = close + 1;
                continue;
            }
        }
        // The bytes of multi-byte UTF-8 characters also land here and are copied one at a time, so
        // such characters stay intact.
        if (!isAsciiLetter(english[i])) {
            out += english[i++];
            continue;
        }
        size_t end = i;
        while (end < english.size() && isAsciiLetter(english[end])) ++end;
        for (size_t k = i; k < end; ++k) {
            const char* a = accented(english[k]);
            out += a ? std::string(a) : std::string(1, english[k]);
        }
        // Rounded per word: 1 letter gains 0, 3 gain 1 (from 1.2), 7 gain 3 (from 2.8).
        const size_t extra = static_cast<size_t>(std::lround(0.4 * static_cast<double>(end - i)));
        // The last letter decides the case of the tail, so a leading GET becomes GÉTЖ.
        const bool upper = isUpper(english[end - 1]);
        const char* const* padding = upper ? upperPadding : lowerPadding;
        for (size_t k = 0; k < extra; ++k) {
            // The count runs on across words, so short words in a row do not all end in the same
            // letter.
            out += padding[padded % 7];
            ++padded;
        }
        i = end;
    }
    return out;
}

const std::vector<Language>& languages() {
    static const std::vector<Language> all = [] {
        std::vector<Language> out;
        // A language whose table is not there yet is the table check's to report.
        for (const engine::LanguageInfo& language : engine::Languages::all())
            if (language.code == "en" || std::ifstream(engine::Content::path("lang/" + language.code + ".po")))
                out.push_back({language.code, nullptr});
        out.push_back({"pseudo", pseudoLocalised});
        return out;
    }();
    return all;
}
