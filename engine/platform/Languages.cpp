/*
 * Reads the list of languages from the content folder, matches device locales against it and loads
 * the chosen table into Translation. Lookups go through one cached list, which is read again when
 * the content generation changes. Whatever goes wrong while reading ends in English: a bad list
 * shrinks to that one entry, and a bad table makes use() switch to it.
 */
#include "engine/platform/Languages.hpp"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/data/PoFile.hpp"
#include "engine/data/Translation.hpp"
#include "engine/scene/Content.hpp"

namespace engine {

namespace {

const char* const ListFile = "lang/languages.json";

std::vector<LanguageInfo> readList() {
    std::vector<LanguageInfo> list;
    std::string text;
    const std::string path = Content::path(ListFile);
    if (Content::readFile(path, text)) {
        try {
            const nlohmann::json doc = nlohmann::json::parse(text);
            for (const auto& entry : doc.at("languages"))
                list.push_back({entry.at("code").get<std::string>(), entry.at("name").get<std::string>()});
        } catch (const std::exception& e) {
            Log::errorf(path, ": ", e.what());
            // Entries before the faulty one are already in the list; dropping them keeps a
            // half-read file from being offered.
            list.clear();
        }
    } else {
        Log::errorf(path, ": cannot be read");
    }
    // A language whose table this build lacks is left out: the settings never offer what reads in English.
    std::erase_if(list, [](const LanguageInfo& l) {
        // This tests just that the table opens. One that opens but does not parse stays listed,
        // and use() deals with it.
        return l.code != "en" && !std::ifstream(Content::path("lang/" + l.code + ".po")).good();
    });
    // From here on the list is not empty and starts with "en". The empty test comes first because
    // front() needs an element.
    if (list.empty() || list.front().code != "en") list.insert(list.begin(), {"en", "English"});
    return list;
}

struct Cache {
    uint64_t generation = 0;
    // Tells a list not yet read from one read at generation 0.
    bool loaded = false;
    std::vector<LanguageInfo> list;
};

std::vector<std::string>& deviceList() {
    static std::vector<std::string> locales;
    return locales;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

// The reference, and the pointers find() gives out, point into the cache. A call after the content
// generation changes refills it, so don't hold them across a content change.
const std::vector<LanguageInfo>& Languages::all() {
    static Cache cache;
    if (!cache.loaded || cache.generation != Content::generation()) {
        cache.list = readList();
        cache.generation = Content::generation();
        cache.loaded = true;
    }
    return cache.list;
}

const LanguageInfo* Languages::find(std::string_view code) {
    for (const LanguageInfo& l : all())
        if (l.code == code) return &l;
    return nullptr;
}

std::string Languages::forLocale(std::string_view locale) {
    // language[_-]REGION[.encoding][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Without a separator, cut is npos: substr then takes the whole string as the language and the
    // region stays empty.
    const std::size_t cut = locale.find_first_of("_-");
    const std::string language = lowered(locale.substr(0, cut));
    const std::string region = cut == std::string_view::npos ? std::string() : lowered(locale.substr(cut + 1));
    if (language.empty() || language == "c" || language == "posix") return {};
    const LanguageInfo* sameLanguage = nullptr;
    for (const LanguageInfo& l : all()) {
        const std::string code = lowered(l.code);
        if (!region.empty() && code == language + "_" + region) return l.code;
        if (code == language) return l.code;
        // Remembers the first regional variant as a fallback. With "pt_BR" listed and no plain
        // "pt", "pt-PT" matches neither test above and ends up here, giving "pt_BR". The
        // underscore in the prefix keeps a longer language code from matching.
        if (!sameLanguage && code.rfind(language + "_", 0) == 0) sameLanguage = &l;
    }
    return sameLanguage ? sameLanguage->code : std::string();
}

void Languages::setDeviceLocales(std::vector<std::string> locales) { deviceList() = std::move(locales); }

const std::vector<std::string>& Languages::deviceLocales() { return deviceList(); }

std::string Languages::deviceLanguage() {
    for (const std::string& locale : deviceList())
        if (std::string code = forLocale(locale); !code.empty()) return code;
    return "en";
}

std::vector<std::string> Languages::environmentLocales() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset, so the next name is tried.
        if (value && *value) return {value};
    }
    return {};
}

bool Languages::use(const std::string& code) {
    if (code == "en") {
        if (Translation::language() != "en") Translation::useEnglish();
        return true;
    }
    if (!find(code)) {
        Log::errorf("no language \"", code, "\" in ", Content::path(ListFile), ": English is used");
        Translation::useEnglish();
        return false;
    }
    const std::string path = Content::path("lang/" + code + ".po");
    std::string text;
    if (!Content::readFile(path, text)) {
        Log::errorf(path, ": cannot be read: English is used");
        Translation::useEnglish();
        return false;
    }
    try {
        // parsePo runs before install is entered, so a table that throws leaves Translation
        // untouched until the handler below picks English.
        Translation::install(code, parsePo(text, path));
        return true;
    } catch (const LoadError& e) {
        Log::errorf(e.what(), ": English is used");
        Translation::useEnglish();
        return false;
    }
}

} // namespace engine
