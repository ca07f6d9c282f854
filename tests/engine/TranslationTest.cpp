// The PO reader, the translation service, a Text's shown text across a change of language, and the choice
// of a language from a device's locales.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/PoFile.hpp"
#include "engine/data/Translation.hpp"
#include "engine/platform/Languages.hpp"
#include "engine/scene/Content.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace {

using engine::Catalog;
using engine::catalogKey;
using engine::parsePo;
using engine::Translation;

// Every test starts and ends with the engine's statics reset, so an installed language or a
// listener cannot carry over into the next one. A test that needs language files calls useContent
// first; the others install catalogs straight into Translation.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Statics::resetAll(); }
    void TearDown() override {
        // root_ stays empty unless useContent ran, so a test without files leaves the content root
        // alone. The old root is put back before the folder it was swapped for is deleted.
        if (!root_.empty()) {
            engine::Content::setRoot(before_);
            std::filesystem::remove_all(root_);
        }
        engine::Languages::setDeviceLocales({});
        engine::Statics::resetAll();
    }

    // A content folder holding only lang/: the list names every code given, and each gets a table.
    void useContent(const std::vector<std::string>& codes) {
        // Each process its own folder: CTest runs these tests side by side, and other checkouts may too.
        root_ = std::filesystem::temp_directory_path() / ("vitrak-translation-test-" + std::to_string(::getpid()));
        // write opens its files inside lang/ and does not check the stream, so the folder has to
        // exist before the first call.
        std::filesystem::create_directories(root_ / "lang");
        // English heads the list but gets no .po file. The codes passed in should therefore leave
        // out "en", or the list would name it twice.
        std::string list = R"({"languages": [{"code": "en", "name": "English"})";
        for (const std::string& code : codes) {
            list += R"(, {"code": ")" + code + R"(", "name": ")" + code + R"("})";
            // The translation carries its own code: with "es" in use EXIT reads "EXIT-es", so one
            // lookup shows which table is active.
            write(code + ".po", "msgid \"EXIT\"\nmsgstr \"EXIT-" + code + "\"\n");
        }
        write("languages.json", list + "]}");
        // The old root is read before it is replaced. A second useContent in the same test would
        // save the temporary folder here and lose the real one, so call it once per test.
        before_ = engine::Content::root();
        engine::Content::setRoot(root_.string());
    }
    // The stream is a temporary that closes at the end of the statement, so the text is in the
    // file when write returns. A second write under the same name replaces the first, which the
    // tests use to swap a table or the list.
    void write(const std::string& name, const std::string& text) { std::ofstream(root_ / "lang" / name) << text; }

private:
    std::filesystem::path root_;
    std::string before_;
};

TEST_F(TranslationTest, ReadsEntriesAsTranslatorsToolsWriteThem) {
    // Ten entries in the shapes a reader meets: a header with an empty msgid, strings continued
    // over several lines, a stretch with CRLF line ends, a context, and two entries with no blank
    // line between them, where the second msgid has to close the first entry.
    const std::string po = "# header comment\n"
                           "msgid \"\"\n"
                           "msgstr \"\"\n"
                           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                           "\n"
                           "#: content/Scenes/MainMenu.json\n"
                           "msgid \"NEW GAME\"\n"
                           "msgstr \"NUEVA PARTIDA\"\n"
                           "\n"
                           "#. {0} is filled in\r\n"
                           "msgid \"\"\r\n"
                           "\"GET {0}\\n\"\r\n"
                           "\"COINS\"\r\n"
                           "msgstr \"\"\r\n"
                           "\"CONSIGUE {0}\\n\"\r\n"
                           "\"MONEDAS\"\r\n"
                           "\n"
                           "msgctxt \"door\"\n"
                           "msgid \"OPEN\"\n"
                           "msgstr \"ABRIR\"\n"
                           "msgid \"OPEN\"\n"
                           "msgstr \"ABIERTO\"\n"
                           "\n"
                           "msgid \"Say \\\"hi\\\"\\tto \\\\ her\"\n"
                           "msgstr \"Di «hola»\\tа \\\\ ella — ğış\"\n"
                           "\n"
                           "#, fuzzy\n"
                           "msgid \"CLOSE\"\n"
                           "msgstr \"CERRAR\"\n"
                           "\n"
                           "#, c-format, fuzzy\n"
                           "msgid \"STAY\"\n"
                           "msgstr \"QUÉDATE\"\n"
                           "\n"
                           "msgid \"QUIT\"\n"
                           "msgstr \"\"\n"
                           "\n"
                           "#~ msgid \"OLD\"\n"
                           "#~ msgstr \"VIEJO\"\n";
    const Catalog c = parsePo(po, "es.po");
    // Five of the ten survive. Continued strings are joined with nothing between them, so the line
    // break in the GET key comes from its \n escape and not from the layout of the file. The two
    // OPEN entries do not clash, because catalogKey gives the one with a context a key of its own.
    const Catalog expected = {
        {"NEW GAME", "NUEVA PARTIDA"},
        {"GET {0}\nCOINS", "CONSIGUE {0}\nMONEDAS"},
        {catalogKey("door", "OPEN"), "ABRIR"},
        {"OPEN", "ABIERTO"},
        {"Say \"hi\"\tto \\ her", "Di «hola»\tа \\ ella — ğış"},
    };
    EXPECT_EQ(c, expected) << "the header, fuzzy, untranslated and obsolete entries are left out";
}

TEST_F(TranslationTest, AMalformedFileNamesItsLineAndKeepsNothing) {
    // line is what LoadError::path() must equal exactly; says is only a piece of the message, so
    // its wording can change around that piece.
    struct Case {
        const char* what;
        std::string text;
        const char* line;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"unknown keyword", "msgid \"A\"\nmsgstr \"B\"\n\nmsgfoo \"x\"\n", "line 4", "unknown keyword"},
        {"unterminated string", "msgid \"A\"\nmsgstr \"B\n", "line 2", "start and end"},
        {"bad escape", "msgid \"A\"\nmsgstr \"B\\q\"\n", "line 2", "unknown escape"},
        {"msgstr missing", "msgid \"A\"\n\nmsgid \"B\"\nmsgstr \"C\"\n", "line 1", "no msgstr"},
        {"string with no keyword", "\"A\"\nmsgid \"B\"\nmsgstr \"C\"\n", "line 1", "no msgid"},
        {"twice", "msgid \"A\"\nmsgstr \"B\"\n\nmsgid \"A\"\nmsgstr \"C\"\n", "line 4", "twice"},
        {"plural", "msgid \"A\"\nmsgid_plural \"As\"\nmsgstr[0] \"B\"\n", "line 2", "plural"},
        {"not UTF-8", "msgid \"A\"\nmsgstr \"B\"\nmsgid \"C\"\nmsgstr \"\xC3(\"\n", "line 4", "UTF-8"},
    };
    for (const Case& c : cases) {
        // The failure below does not end the loop, so one run reports every case that read without
        // an error. An exception of another type is not caught here and fails the test.
        try {
            parsePo(c.text, "content/lang/xx.po");
            ADD_FAILURE() << c.what << ": read without an error";
        } catch (const engine::LoadError& e) {
            const std::string what = e.what();
            EXPECT_EQ(e.file(), "content/lang/xx.po") << c.what;
            EXPECT_EQ(e.path(), c.line) << c.what << ": " << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << c.what << ": " << what;
        }
    }
}

TEST_F(TranslationTest, AMissingEntryReadsInEnglishAndPlaceholdersFillInAnyOrder) {
    // The catalog goes in directly, with no file or language list behind it. OPEN exists only
    // under the context "door", which the lookups without a context and with "lid" must not find.
    Translation::install("xx", {{"NEW GAME", "NUEVA"}, {catalogKey("door", "OPEN"), "ABRIR"}});
    EXPECT_EQ(Translation::lookup("NEW GAME"), "NUEVA");
    EXPECT_EQ(Translation::lookup("EXIT"), "EXIT");
    EXPECT_EQ(Translation::lookup("door", "OPEN"), "ABRIR");
    EXPECT_EQ(Translation::lookup("OPEN"), "OPEN") << "an entry with a context is not the one without";
    EXPECT_EQ(Translation::lookup("lid", "OPEN"), "OPEN");

    // Arguments are numbered from zero and may be used out of order or more than once: {1} gives 7
    // both times.
    EXPECT_EQ(engine::formatText("{1} of {0}, {1}", {"3", "7"}), "7 of 3, 7");
    // One argument fills only {0}. An index past the end, a name, an empty pair and an unclosed
    // brace all come through as written.
    EXPECT_EQ(engine::formatText("{2} {x} {} {", {"a"}), "{2} {x} {} {") << "what no argument fills stays";
}

TEST_F(TranslationTest, ATextShowsTheLanguageInUseAndFollowsAChange) {
    engine::World world;
    engine::GameObject& object = *world.createGameObject("Label");
    object.addComponent<engine::RectTransform>();
    auto& label = *object.addComponent<engine::Text>();
    label.text = "NEW GAME";
    // The key is the text with its placeholder still in it; 50 is filled in after the lookup.
    // Looking up "GET 50\nCOINS" would find no entry.
    label.setText("GET {0}\nCOINS", {"50"});
    EXPECT_EQ(label.shown(), "GET 50\nCOINS");
    const std::size_t englishGlyphs = label.layout().glyphs.size();

    std::vector<std::string> heard;
    // Only the address matters: it is the identity under which the handler is added and later
    // removed.
    const int token = 0;
    Translation::changed().add(engine::Event<const std::string&>::Handler::bind(
        &token, [&heard](const std::string& code) { heard.push_back(code); }));
    // Each install announces its code, even when the language is already in use, which is why
    // heard ends with "es" twice.
    Translation::install("es", {{"GET {0}\nCOINS", "CONSIGUE {0}\nMONEDAS"}});
    EXPECT_EQ(label.shown(), "CONSIGUE 50\nMONEDAS");
    EXPECT_EQ(label.text, "GET {0}\nCOINS") << "the English text stays the key";
    EXPECT_NE(label.layout().glyphs.size(), englishGlyphs) << "the layout is of the translation";

    // playerText keeps the context with the text, so the next catalog, which has OPEN both with
    // and without "lid", can tell the two apart.
    label.setText(engine::playerText("lid", "OPEN"));
    Translation::install("es", {{"OPEN", "ABIERTO"}, {catalogKey("lid", "OPEN"), "ABRE"}});
    EXPECT_EQ(label.shown(), "ABRE");
    label.setText("OPEN");
    EXPECT_EQ(label.shown(), "ABIERTO") << "a text set without a context drops the one before";

    label.setVerbatim("CONSIGUE...");
    // The catalog has an entry for exactly the text on show, so a lookup made by mistake would
    // display "wrong".
    Translation::install("de", {{"CONSIGUE...", "wrong"}});
    EXPECT_EQ(label.shown(), "CONSIGUE...") << "a verbatim text is never looked up";
    Translation::useEnglish();
    EXPECT_EQ(heard, (std::vector<std::string>{"es", "es", "de", "en"}));
    // The handler writes to heard, a local, so it must be gone before this function returns.
    Translation::changed().removeTarget(&token);
}

TEST_F(TranslationTest, TheDeviceLocaleChoosesALanguageTheGameHas) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Region, encoding and modifier are dropped when no closer match exists, and case does not
    // matter: de_DE@euro gives de. It works the other way too, as plain pt finds pt_BR. A locale
    // that matches nothing gives an empty string, not English.
    const std::vector<Case> cases = {
        {"pt-BR", "pt_BR"}, {"pt_BR.UTF-8", "pt_BR"}, {"pt", "pt_BR"},     {"de-AT", "de"},
        {"de_DE@euro", "de"}, {"ES", "es"},          {"tr_TR.utf8", "tr"}, {"ja-JP", ""},
        {"C", ""},           {"POSIX", ""},          {"", ""},             {"en-GB", "en"},
    };
    useContent({"es", "pt_BR", "fr", "de", "tr"});
    for (const Case& c : cases) EXPECT_EQ(engine::Languages::forLocale(c.locale), c.language) << c.locale;

    // Locales are tried in order of preference: ja-JP matches nothing, fr-CA gives fr, and de is
    // not reached. When none match, deviceLanguage answers "en" where forLocale would answer with
    // an empty string.
    engine::Languages::setDeviceLocales({"ja-JP", "fr-CA", "de"});
    EXPECT_EQ(engine::Languages::deviceLanguage(), "fr") << "the first the game has";
    engine::Languages::setDeviceLocales({"ja-JP"});
    EXPECT_EQ(engine::Languages::deviceLanguage(), "en");
    engine::Languages::setDeviceLocales({});
}

TEST_F(TranslationTest, AnUnreadableLanguageFallsBackToEnglishWhole) {
    useContent({"es", "xx"});
    // A good first entry, then a fault: nothing of the file may be kept.
    write("xx.po", "msgid \"EXIT\"\nmsgstr \"XIT\"\n\nmsgid \"STAY\"\nmsgstr \"bad\n");
    engine::LogCapture log;

    // Spanish goes in first so that the fall back shows: after the failed load EXIT must read in
    // English, neither as the Spanish left from before nor as the "XIT" read before the fault.
    EXPECT_TRUE(engine::Languages::use("es"));
    EXPECT_EQ(Translation::lookup("EXIT"), "EXIT-es");
    EXPECT_FALSE(engine::Languages::use("xx"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "xx.po: line 5"));
    EXPECT_EQ(Translation::language(), "en");
    EXPECT_EQ(Translation::lookup("EXIT"), "EXIT");
    EXPECT_TRUE(engine::Languages::use("es"));
    // An unknown code also drops to English: Spanish was in use just before, yet EXIT reads
    // untranslated afterwards.
    EXPECT_FALSE(engine::Languages::use("zz")) << "a code the list does not name";
    EXPECT_EQ(Translation::lookup("EXIT"), "EXIT");
}

TEST_F(TranslationTest, ATableFetchedLaterIsPutInUseWhenItArrives) {
    useContent({"es"});
    // The list now names German and French, which have no table in the folder yet.
    write("languages.json", R"({"languages": [{"code": "en", "name": "English"}, {"code": "es", "name": "Español"},
                               {"code": "de", "name": "Deutsch"}, {"code": "fr", "name": "Français"}]})");
    std::vector<std::string> asked;
    // With a fetcher set, a language without a table stays on offer, and choosing it asks for the
    // table. use then returns false to mean "not yet", and the current language stays.
    engine::Languages::setTableFetcher([&asked](const std::string& code) { asked.push_back(code); });
    engine::LogCapture log;
    EXPECT_EQ(engine::Languages::all().size(), 4u) << "the list is the build's: its tables come later";

    EXPECT_TRUE(engine::Languages::use("es")) << "a table at hand needs no fetch";
    EXPECT_FALSE(engine::Languages::use("de"));
    EXPECT_EQ(asked, std::vector<std::string>{"de"});
    EXPECT_EQ(Translation::language(), "es") << "the language stays until the table is there";
    EXPECT_EQ(engine::Languages::latest(), "de") << "the settings step on from the one asked for";
    write("de.po", "msgid \"EXIT\"\nmsgstr \"ENDE\"\n");
    // The file is written before its arrival is announced, because the table is read from the
    // content folder at that point.
    engine::Languages::tableArrived("de", true);
    EXPECT_EQ(Translation::language(), "de");
    EXPECT_EQ(Translation::lookup("EXIT"), "ENDE");

    // A later choice replaces the one still waiting, so the French arrival below must not pull the
    // player out of Spanish.
    EXPECT_FALSE(engine::Languages::use("fr"));
    EXPECT_TRUE(engine::Languages::use("es")) << "the player stepped on before the French table came";
    engine::Languages::tableArrived("fr", true);
    EXPECT_EQ(Translation::language(), "es");

    EXPECT_FALSE(engine::Languages::use("fr"));
    // A failed fetch of the language last asked for ends in English, not in the Spanish that was
    // in use.
    engine::Languages::tableArrived("fr", false);
    EXPECT_EQ(Translation::language(), "en");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "fr table could not be fetched"));
    // The fetcher refers to asked, a local, so it is taken out before the test ends.
    engine::Languages::setTableFetcher(nullptr);
}

TEST_F(TranslationTest, OnlyLanguagesWithATableAreOffered) {
    useContent({"es", "de"});
    // French is listed between two languages that have tables and no fetcher is set, so it must
    // drop out while the others keep the order of the list. English stays although it has no file.
    write("languages.json", R"({"languages": [{"code": "en", "name": "English"}, {"code": "es", "name": "Español"},
                               {"code": "fr", "name": "Français"}, {"code": "de", "name": "Deutsch"}]})");
    engine::Content::setRoot(engine::Content::root()); // a new generation: the list is read again
    std::vector<std::string> offered;
    for (const engine::LanguageInfo& l : engine::Languages::all()) offered.push_back(l.code + "=" + l.name);
    EXPECT_EQ(offered, (std::vector<std::string>{"en=English", "es=Español", "de=Deutsch"}));
    EXPECT_EQ(engine::Languages::forLocale("fr-FR"), "") << "no table, so no French";
}

} // namespace
