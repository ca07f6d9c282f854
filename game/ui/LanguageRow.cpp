/*
 * Shows the current language's name and steps through the choices. The buttons never write the
 * label: it changes only through ShowLanguage, on enabling or on the translation's change event.
 */
#include "game/ui/LanguageRow.hpp"

#include "engine/data/Translation.hpp"
#include "engine/platform/Languages.hpp"
#include "game/flow/LanguageChoice.hpp"

void LanguageRow::reflect(engine::TypeBuilder<LanguageRow>& t) {
    t.field("languageName", &LanguageRow::languageName);
    t.method("Next", &LanguageRow::Next);
    t.method("Previous", &LanguageRow::Previous);
}

void LanguageRow::onEnable() {
    engine::Translation::changed().add(this, &LanguageRow::ShowLanguage);
    // The row hears no changes while disabled, so it catches up here.
    ShowLanguage(engine::Translation::language());
}

void LanguageRow::onDisable() { engine::Translation::changed().remove(this, &LanguageRow::ShowLanguage); }

void LanguageRow::Next() { LanguageChoice::step(1); }
void LanguageRow::Previous() { LanguageChoice::step(-1); }

// A code with no entry is shown as it is: an unlisted "xx" reads "xx".
void LanguageRow::ShowLanguage(const std::string& code) {
    if (!languageName) return;
    const engine::LanguageInfo* language = engine::Languages::find(code);
    // A language's own name reads the same in every language.
    languageName->setVerbatim(language ? language->name : code);
}
