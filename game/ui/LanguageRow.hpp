#pragma once
// The settings' language row, "<  Deutsch  >": the arrows step through the languages and the game reads in
// the new one at once (the choice is saved); the middle names the language in use in itself.
#include <string>

#include "engine/data/Reflection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/Text.hpp"

class LanguageRow : public engine::Component {
public:
    engine::Ref<engine::Text> languageName;

    void onEnable() override;
    void onDisable() override;

    void Next();
    void Previous();

    static void reflect(engine::TypeBuilder<LanguageRow>& t);

private:
    void ShowLanguage(const std::string& code);
};
