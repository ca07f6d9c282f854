/*
 * Joins the saved language preference to the engine's language in use; only an explicit choice or
 * step writes the preference.
 */
#include "game/flow/LanguageChoice.hpp"

#include <vector>

#include "engine/data/Translation.hpp"
#include "engine/platform/Languages.hpp"
#include "game/flow/PreferenceHandler.hpp"

std::string LanguageChoice::wanted() {
    const std::string saved = PreferenceHandler::language();
    if (!saved.empty() && engine::Languages::find(saved)) return saved;
    return engine::Languages::deviceLanguage();
}

void LanguageChoice::apply() { engine::Languages::use(wanted()); }

void LanguageChoice::choose(const std::string& code) {
    PreferenceHandler::language(code);
    engine::Languages::use(code);
}

void LanguageChoice::step(int step) {
    const std::vector<engine::LanguageInfo>& all = engine::Languages::all();
    const int count = static_cast<int>(all.size());
    // A language in use that is not listed counts as the first.
    int at = 0;
    for (int i = 0; i < count; ++i)
        if (all[static_cast<std::size_t>(i)].code == engine::Translation::language()) at = i;
    // C++ remainders keep the sign, so count is added back: with 3 languages, -1 from index 0
    // gives -1, then 2.
    const int next = ((at + step) % count + count) % count;
    choose(all[static_cast<std::size_t>(next)].code);
}
