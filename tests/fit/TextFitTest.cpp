// Every text of every language fits the element that shows it. Each screen a player meets is loaded and
// laid out at a phone held sideways (844x390) and upright (390x844); every text in it, and every text the
// game puts into one of its elements while it runs (tests/fit/shown_at_run_time.json), is set there in
// each language and laid out with the element's own font, size, wrapping and best fit. A text fails when
// lines are dropped, it is wider or taller than its rectangle, a word is cut between letters, or the
// interface font as the web build ships it has no glyph for one of its letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/PoFile.hpp"
#include "engine/data/Translation.hpp"
#include "engine/loader/Resources.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/Languages.hpp"
#include "engine/render/FontAtlas.hpp"
#include "engine/scene/Content.hpp"
#include "engine/storage/Prefs.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/GameTypes.hpp"
#include "game/ui/Subtitles.hpp"
#include "tests/game/GameTestSupport.hpp"
#include "Languages.hpp"

namespace {

using nlohmann::json;

const std::pair<int, int> Resolutions[] = {{844, 390}, {390, 844}};

// Throws with the path when the file cannot be opened; malformed JSON throws from the parser.
json readJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    return json::parse(in);
}

// Parsed once and kept for the whole run. Element::entry points into this object, so it must not
// be reloaded or changed while tests run.
const json& table() {
    static const json t = readJson(VITRAK_FIT_TABLE);
    return t;
}

// String values at a pointer whose "*" steps into every item of a list or value of an object.
void collect(const json& value, const std::vector<std::string>& steps, size_t at, std::vector<std::string>& out) {
    // The pointer is used up: a string here is a result, and a value of another kind is passed
    // over.
    if (at == steps.size()) {
        if (value.is_string()) out.push_back(value.get<std::string>());
        return;
    }
    const std::string& step = steps[at];
    if (step == "*") {
        if (value.is_array() || value.is_object())
            for (const json& item : value) collect(item, steps, at + 1, out);
    } else if (value.is_object() && value.contains(step)) {
        // A key that is not there yields nothing and raises no error; textsFrom() reports it if
        // the whole search comes back empty.
        collect(value[step], steps, at + 1, out);
    }
}

std::vector<std::string> splitPointer(const std::string& pointer) {
    std::vector<std::string> steps;
    std::stringstream in(pointer);
    for (std::string step; std::getline(in, step, '/');)
        if (!step.empty()) steps.push_back(step);
    return steps;
}

// Components of `type` anywhere in a scene file's object tree.
void componentsOf(const json& object, const std::string& type, std::vector<const json*>& out) {
    // The results are pointers into the caller's document, so that document has to outlive them.
    if (auto components = object.find("components"); components != object.end())
        for (const json& c : *components)
            if (c.value("type", "") == type && c.contains("fields")) out.push_back(&c["fields"]);
    if (auto children = object.find("children"); children != object.end())
        for (const json& child : *children) componentsOf(child, type, out);
}

// With a "component" the pointer starts at the fields of each component of that type; without one
// it starts at the root of the file. The strings are copied out, because the parsed file is gone
// when this returns.
std::vector<std::string> textsFrom(const json& source) {
    json file = readJson(engine::Content::path(source.at("file").get<std::string>()));
    std::vector<std::string> steps = splitPointer(source.at("pointer").get<std::string>());
    std::vector<std::string> out;
    if (source.contains("component")) {
        std::vector<const json*> found;
        for (const json& root : file.at("objects")) componentsOf(root, source["component"].get<std::string>(), found);
        for (const json* fields : found) collect(*fields, steps, 0, out);
    } else {
        collect(file, steps, 0, out);
    }
    // Recorded without stopping the test, so the remaining sources are still read.
    if (out.empty()) ADD_FAILURE() << "no texts at " << source.dump() << " (the table is out of date)";
    return out;
}

// What an element shows: an English text (its msgid, with the element's context) and the values the game
// fills into its placeholders.
struct Shown {
    std::string msgid;
    std::vector<std::string> args;
};

// An entry can combine three sources: literal "texts", texts read "from" content files, and a
// "format" with its "args". A format gives one Shown per argument: "Level {0}" with "1" and "2"
// gives two, both with the same msgid. An entry with a format must have args as well.
std::vector<Shown> shownFrom(const json& entry) {
    std::vector<Shown> out;
    for (const json& t : entry.value("texts", json::array())) out.push_back({t.get<std::string>(), {}});
    for (const json& source : entry.value("from", json::array()))
        for (std::string& t : textsFrom(source)) out.push_back({std::move(t), {}});
    if (entry.contains("format"))
        for (const json& a : entry["args"]) out.push_back({entry["format"].get<std::string>(), {a.get<std::string>()}});
    return out;
}

// Names from the root down, joined by slashes, as in "Canvas/Panel/Label". This is the form in
// which the table names elements.
std::string pathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Line breaks are written as \n so that each fault stays on one line of the report.
std::string inQuotes(const std::string& text) {
    std::string out = "\"";
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

// At least four hex digits, so é reads U+00E9. The longest result is ten characters and a
// terminator, which fits the buffer.
std::string codepointName(char32_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// The interface font as the web build ships it, registered for layout.
const engine::FontAtlas& interfaceFont() {
    static std::shared_ptr<engine::FontAtlas> atlas = [] {
        auto a = std::make_shared<engine::FontAtlas>();
        std::string error;
        if (!a->loadFile(VITRAK_FIT_FONT, &error)) throw std::runtime_error(error);
        return a;
    }();
    // Runs on every call, though the atlas is loaded once: the fixture's destructor takes the font
    // out again, so each new fixture has to register it anew.
    engine::FontLibrary::add(engine::FontLibrary::interfaceFont, engine::layoutMetrics(atlas));
    return *atlas;
}

// A text under test with all it has to show. The Text belongs to the world and the entry to
// table(), so an Element must not outlive the fixture.
struct Element {
    engine::Text* text = nullptr;
    std::string path;
    std::vector<Shown> shown;
    const json* entry = nullptr; // its run-time entry, if any
};

// The parameter is the screen, so each screen is a test of its own with a fresh fixture.
class TextFitTest : public GameTest, public ::testing::WithParamInterface<std::string> {
protected:
    // All of this has to be in place before load() builds a screen and anything is laid out.
    TextFitTest() {
        registerGameTypes();
        engine::Prefs::setInt("introScene", 1);
        font = &interfaceFont();
    }
    ~TextFitTest() override { engine::FontLibrary::remove(engine::FontLibrary::interfaceFont); }

    // A name starting with "Scenes/" is loaded as a scene, any other as a prefab put into the
    // world. A failed ASSERT leaves only this function; the test body goes on to elements().
    void load(const std::string& screen) {
        if (screen.rfind("Scenes/", 0) == 0) {
            engine::SceneManager::loadScene(screen);
        } else {
            auto prefab = engine::Resources::load(screen);
            ASSERT_TRUE(prefab) << screen;
            engine::GameObject* root = engine::Resources::instantiate(*prefab, world);
            ASSERT_TRUE(root) << screen;
            // Named as in its file, so the table names its elements as the file does.
            const std::string name = root->name(), copy = "(Clone)";
            // The size check comes first because the subtraction is unsigned: for a name shorter
            // than the suffix it would wrap round and compare() would throw.
            if (name.size() > copy.size() && name.compare(name.size() - copy.size(), copy.size(), copy) == 0)
                root->setName(name.substr(0, name.size() - copy.size()));
        }
        // Runs before elements() reads the tree, so texts changed during the first frame are
        // collected as changed.
        frames(1);
    }

    // Every text of the screen, with what it shows.
    std::vector<Element> elements(const std::string& screen) {
        std::map<std::string, Element> byPath;
        for (engine::Text* text : world.findObjectsOfType<engine::Text>(true)) {
            Element e{text, pathOf(text->gameObject()), {}, nullptr};
            // A text of nothing but spaces and line breaks is not measured, yet its element stays
            // in the map so that a table entry can still fill it.
            if (text->text.find_first_not_of(" \n") != std::string::npos) e.shown.push_back({text->text, {}});
            // The path is the key: when several elements share one, the first found is kept.
            byPath.emplace(e.path, e);
        }
        for (const json& entry : table()["shown"]) {
            if (entry["in"] != screen) continue;
            auto it = byPath.find(entry["element"].get<std::string>());
            if (it == byPath.end()) {
                ADD_FAILURE() << screen << " has no element " << entry["element"] << " (the table is out of date)";
                continue;
            }
            // If several entries name one element, their texts add up, but the last entry is the
            // one whose "placedUnder" and "within" apply.
            it->second.entry = &entry;
            for (Shown& s : shownFrom(entry)) it->second.shown.push_back(std::move(s));
        }
        std::vector<Element> out;
        // Elements left with nothing to show are dropped; the others come out in path order, which
        // keeps reports stable.
        for (auto& [path, e] : byPath)
            if (!e.shown.empty()) out.push_back(e);
        return out;
    }

    // Gives the first object at that path. When there is none it records a failure and returns
    // null, so callers have to check.
    engine::GameObject* object(const std::string& path) {
        for (engine::GameObject* o : world.allObjects())
            if (pathOf(*o) == path) return o;
        ADD_FAILURE() << "no object " << path;
        return nullptr;
    }

    // Shows the element (and everything above it), where the game places it.
    void reveal(Element& e) {
        // Both paths are looked up in the tree as it stands now, so an earlier move already
        // counts. The element's own path is taken again afterwards, so that a report names its new
        // place.
        if (e.entry && e.entry->contains("placedUnder")) {
            engine::GameObject* moved = object((*e.entry)["placing"].get<std::string>());
            engine::GameObject* under = object((*e.entry)["placedUnder"].get<std::string>());
            if (moved && under) moved->transform().setParent(&under->transform(), false);
            e.path = pathOf(e.text->gameObject());
        }
        for (engine::GameObject* o = &e.text->gameObject(); o; o = o->parentObject()) o->setActive(true);
    }

    // Puts the language in use; the pseudo-language's table holds the texts of this screen.
    static void install(const Language& language, const std::vector<Element>& all, const std::set<std::string>& signs) {
        // A shipped language has no translate function and is put in use through the engine. A
        // failure is recorded and the test goes on.
        if (!language.translate) {
            EXPECT_TRUE(engine::Languages::use(language.code)) << language.code;
            return;
        }
        // Keyed by context and msgid, the same pair faults() looks up. Signs are left out, as they
        // are measured in English alone.
        engine::Catalog entries;
        for (const Element& e : all)
            for (const Shown& s : e.shown)
                if (!signs.count(s.msgid))
                    entries[engine::catalogKey(e.text->context, s.msgid)] = language.translate(s.msgid);
        engine::Translation::install(language.code, std::move(entries));
    }

    // Finds the subtitle strip whose label is this text, or null for an ordinary element.
    Subtitles* subtitlesShowing(engine::Text& text) {
        for (Subtitles* s : world.findObjectsOfType<Subtitles>(true))
            if (s->label.get() == &text) return s;
        return nullptr;
    }

    // Sets the text as the game does, in the language installed, and lists what does not fit.
    std::vector<std::string> faults(Element& e, const Shown& what) {
        std::vector<std::string> out;
        engine::Text& text = *e.text;
        // A subtitle goes in through its strip, so whatever Show() does to the text is measured
        // too. The strip is given no placeholder values.
        if (Subtitles* strip = subtitlesShowing(text)) strip->Show(what.msgid, 1.0f);
        else text.setText(what.msgid, what.args);
        // Has to come after the text is set and before any rectangle or layout is read, or the
        // sizes would belong to the previous text.
        world.system<engine::UiSystem>().updateLayout();
        // The full translation with its values filled in. If the element holds anything else, the
        // text was shortened on its way there.
        const std::string shown = engine::formatText(engine::Translation::lookup(text.context, what.msgid), what.args);
        if (text.shown() != shown) out.push_back("is cut short to " + inQuotes(text.shown()));
        const engine::Rect rect = engine::RectTransform::of(text.gameObject())->rect();
        const engine::TextLayout& laid = text.layout();
        std::ostringstream size;
        size << " (" << laid.size.x << " x " << laid.size.y << " at size " << laid.fontSize << " in " << rect.width
             << " x " << rect.height << ")";
        // At most one of these three is reported, lost lines first, since the measured size says
        // little once lines are gone. Half a unit of slack absorbs rounding: 200.4 in a box of 200
        // passes, 200.6 does not.
        if (laid.truncated) out.push_back("loses lines" + size.str());
        else if (laid.size.x > rect.width + 0.5f) out.push_back("is wider than its box" + size.str());
        else if (laid.size.y > rect.height + 0.5f) out.push_back("is taller than its box" + size.str());
        // Checked apart from the size, because a text can fit its box and still have a word split.
        if (laid.wordBroken) out.push_back("cuts a word between letters" + size.str());
        // A set, so a letter that occurs several times in the text is reported once. Line breaks
        // need no glyph.
        std::set<char32_t> missing;
        for (const engine::DecodedChar& c : engine::decodeUtf8(text.shown()))
            if (c.codepoint != U'\n' && !font->hasGlyph(static_cast<uint32_t>(c.codepoint))) missing.insert(c.codepoint);
        for (char32_t c : missing) out.push_back("has no glyph for " + codepointName(c));
        // "within" names a further object the element's rectangle must stay inside. The two are
        // compared on screen, as they may hang under different parents.
        if (e.entry && e.entry->contains("within")) {
            engine::GameObject* box = object((*e.entry)["within"].get<std::string>());
            engine::Rect outer = box ? engine::RectTransform::of(*box)->screenRect() : engine::Rect();
            engine::Rect inner = engine::RectTransform::of(text.gameObject())->screenRect();
            if (inner.xMin() < outer.xMin() - 0.5f || inner.yMin() < outer.yMin() - 0.5f ||
                inner.xMax() > outer.xMax() + 0.5f || inner.yMax() > outer.yMax() + 0.5f)
                out.push_back("leaves " + (*e.entry)["within"].get<std::string>());
        }
        return out;
    }

    // Set in the constructor and not owned; the atlas lives until the program ends.
    const engine::FontAtlas* font = nullptr;
};

// Faults grouped by what they say, each with the elements it happens in (copies of one element, such as
// the level buttons, fail together).
class Report {
public:
    // emplace() leaves an existing list alone and says whether the fault is new, so each fault
    // enters the order once while its elements pile up.
    void add(const std::string& what, const std::string& element) {
        auto [it, added] = where_.emplace(what, std::vector<std::string>{});
        if (added) order_.push_back(what);
        it->second.push_back(element);
    }
    bool empty() const { return order_.empty(); }
    // The number at the top counts distinct faults, not elements. A fault seen in three places
    // names the first and adds "(and 2 more)".
    std::string text() const {
        std::ostringstream out;
        out << order_.size() << " faults:";
        for (const std::string& what : order_) {
            const std::vector<std::string>& in = where_.at(what);
            out << "\n  " << what << " in " << in.front();
            if (in.size() > 1) out << " (and " << in.size() - 1 << " more)";
        }
        return out.str();
    }

private:
    // Faults in the order they were first met, since the map sorts by text. Each one here has a
    // list in where_ with at least one element, which text() relies on.
    std::vector<std::string> order_;
    std::map<std::string, std::vector<std::string>> where_;
};

TEST_P(TextFitTest, EveryTextFitsInEveryLanguage) {
    const std::string screen = GetParam();
    load(screen);
    std::vector<Element> all = elements(screen);
    // Without this a screen that yields no texts would pass with nothing measured.
    ASSERT_FALSE(all.empty()) << screen;
    // All elements are revealed before the first layout, so each is measured with the others
    // switched on as well.
    for (Element& e : all) reveal(e);
    const std::set<std::string> signs = table()["notText"].get<std::set<std::string>>();
    Report report;
    for (const Language& language : languages()) {
        install(language, all, signs);
        for (auto [w, h] : Resolutions) {
            // Each size is set before faults() runs the layout, and all texts are set again for
            // it.
            world.setScreenSize(w, h);
            for (Element& e : all)
                for (const Shown& s : e.shown) {
                    // Signs read the same in every language, so one pass in English covers them.
                    if (signs.count(s.msgid) && language.code != "en") continue;
                    for (const std::string& fault : faults(e, s)) {
                        std::ostringstream what;
                        what << language.code << " " << inQuotes(s.msgid) << " " << fault;
                        // A missing glyph does not depend on the screen size. Leaving the size out
                        // makes the wording the same for both, so Report joins them into one
                        // fault.
                        if (fault.rfind("has no glyph", 0) != 0) what << " at " << w << "x" << h;
                        report.add(what.str(), screen + ": " + e.path);
                    }
                }
        }
    }
    // The language is set through static calls and outlives the fixture, so the pseudo-language
    // must not be left in use for the next test.
    engine::Languages::use("en");
    EXPECT_TRUE(report.empty()) << report.text();
}

// Used both to create the fit tests and to check the tables, so the two cover the same screens.
std::vector<std::string> screens() { return table()["screens"].get<std::vector<std::string>>(); }

// The texts written into a scene or prefab file's Text components, as catalogue keys.
void writtenTexts(const json& object, std::set<std::string>& out) {
    // Reads the file as written: a child that refers to another prefab is not followed, so that
    // prefab's texts count only if it is a screen itself or they are listed in the table.
    if (auto components = object.find("components"); components != object.end())
        for (const json& c : *components)
            if (c.value("type", "") == "Text" && c.contains("fields"))
                out.insert(engine::catalogKey(c["fields"].value("context", ""), c["fields"].value("text", "")));
    if (auto children = object.find("children"); children != object.end())
        for (const json& child : *children) writtenTexts(child, out);
}

// Tells scenes from prefabs by the same prefix as load(), and the two must stay in step:
// "Scenes/Menu" gives "Scenes/Menu.json", "UI/Panel" gives "resources/UI/Panel.json".
std::string screenFile(const std::string& screen) {
    return engine::Content::path(screen.rfind("Scenes/", 0) == 0 ? screen + ".json" : "resources/" + screen + ".json");
}

// A text a table translates but no element of the fit test shows would go unmeasured.
TEST(TextFitTable, EveryTranslatedTextIsShownInAnElementTheTestLaysOut) {
    std::set<std::string> measured;
    for (const std::string& screen : screens()) {
        const json file = readJson(screenFile(screen));
        for (const json& root : file.at("objects")) writtenTexts(root, measured);
    }
    // Texts set at run time are entered with an empty context.
    for (const json& entry : table()["shown"])
        for (const Shown& s : shownFrom(entry)) measured.insert(engine::catalogKey("", s.msgid));
    // Languages without a table are skipped below, so the tables read are counted; with none at
    // all the loop would pass without checking anything.
    size_t tables = 0;
    for (const engine::LanguageInfo& language : engine::Languages::all()) {
        std::ifstream in(engine::Content::path("lang/" + language.code + ".po"));
        if (!in) continue;
        ++tables;
        std::stringstream text;
        text << in.rdbuf();
        for (const auto& [key, translation] : engine::parsePo(text.str(), language.code + ".po")) {
            std::string shown = key;
            // The key joins context and msgid with the \x04 byte, as gettext does; a bar makes it
            // readable in the message.
            std::replace(shown.begin(), shown.end(), '\x04', '|');
            EXPECT_TRUE(measured.count(key)) << inQuotes(shown) << " (" << language.code
                                              << ".po) is in no screen of tests/fit/shown_at_run_time.json and in "
                                                 "no element it lists";
        }
    }
    EXPECT_GT(tables, 0u) << "no language table in content/lang";
}

// GoogleTest accepts only letters, digits and underscores in these names, so "Scenes/Menu" becomes
// "Scenes_Menu". Names must also be unique, so two screens may not differ in punctuation alone.
// The cast is needed because isalnum() is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Screens, TextFitTest, ::testing::ValuesIn(screens()), [](const auto& param) {
    std::string n = param.param;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

} // namespace
