// The runner's look inside objects: any reflected field (expect field), any method callable by name
// (call), a text element's string (expect text) and whether a control takes taps (expect interactable).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"
#include "engine/data/Translation.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

namespace {

using Args = ScenarioRunner::Args;

// "Type.member" or "Type[N].member": the N-th component of that type on the object (0 first).
struct MemberPath {
    std::string type;
    std::size_t index = 0;
    std::string member;
};

// Splits at the first dot, so the member may hold further dots but the type may not.
// "Text[1].text" gives type "Text[1]", whose digits are cut out as the index and whose brackets
// are then dropped, leaving type "Text", index 1, member "text". A word without brackets keeps
// index 0.
MemberPath memberPath(ScenarioRunner& r, const std::string& word) {
    std::size_t dot = word.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == word.size())
        r.fail("expected Component.member, got \"" + word + "\"");
    MemberPath path{word.substr(0, dot), 0, word.substr(dot + 1)};
    std::size_t open = path.type.find('[');
    if (open != std::string::npos) {
        // Requiring the closing bracket at the end also keeps the length below from wrapping: with
        // "[" at 4 and a size of 7, the digits take 7 - 4 - 2 = 1 character.
        if (path.type.back() != ']' || open == 0) r.fail("expected Component[N].member, got \"" + word + "\"");
        int index = r.integer(path.type.substr(open + 1, path.type.size() - open - 2));
        // Checked while the number is still signed; cast first, -1 would become a huge index and
        // the later range failure would show that instead.
        if (index < 0) r.fail("a component index counts from 0, got " + std::to_string(index));
        path.index = static_cast<std::size_t>(index);
        path.type.resize(open);
    }
    return path;
}

std::string commaList(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

// Picks the path.index-th match in the order the object lists its components. A component counts
// as a match when its type is the named one or derives from it, so naming a base type numbers its
// subclasses together. The result has a non-null typeInfo(), which expectField and callMethod rely
// on when they dereference it.
Component& componentOf(ScenarioRunner& r, GameObject& object, const MemberPath& path) {
    const TypeInfo* type = TypeRegistry::find(path.type);
    std::vector<Component*> matches;
    std::vector<std::string> present;
    for (const auto& c : object.components()) {
        const TypeInfo* info = c->typeInfo();
        // Gathered for every component, matching or not, because both failure messages below list
        // what the object really has.
        present.push_back(info ? info->name() : "(unregistered)");
        if (type && info && info->isA(*type)) matches.push_back(c.get());
    }
    std::string named = "\"" + object.name() + "\"";
    if (!type) r.fail("no component type is registered as \"" + path.type + "\"; " + named + " has " + commaList(present));
    if (matches.empty()) r.fail(named + " has no " + path.type + "; its components: " + commaList(present));
    // With two matches, [0] and [1] pass and [2] fails here, before the vector is indexed.
    if (path.index >= matches.size())
        r.fail(named + " has " + std::to_string(matches.size()) + " " + path.type + " (counted from 0), no [" +
               std::to_string(path.index) + "]");
    return *matches[path.index];
}

// References come out of the writer as {"ext": i}; a check names the object instead.
void nameReferences(nlohmann::json& v, const std::vector<std::shared_ptr<ObjectControl>>& externals) {
    // Only an object whose single key is "ext" with an unsigned number is taken for a reference;
    // other objects are walked as ordinary data.
    if (v.is_object() && v.size() == 1 && v.contains("ext") && v["ext"].is_number_unsigned()) {
        std::size_t i = v["ext"].get<std::size_t>();
        // An index past the table gives a null target, both casts then yield null, and the value
        // becomes JSON null. A reference to a component turns into the name of the object that
        // carries it.
        Object* target = i < externals.size() ? externals[i]->object : nullptr;
        if (auto* g = dynamic_cast<GameObject*>(target)) v = g->name();
        else if (auto* c = dynamic_cast<Component*>(target)) v = c->gameObject().name();
        else v = nullptr;
        return;
    }
    if (v.is_structured())
        for (auto& item : v) nameReferences(item, externals);
}

// The writer puts referenced objects into the externals table and leaves only indices in the JSON,
// so the names have to be filled in here, after the write and while the local table still exists.
nlohmann::json fieldValue(const FieldInfo& field, const Component& component) {
    std::vector<std::shared_ptr<ObjectControl>> externals;
    WriteContext ctx;
    ctx.externals = &externals;
    nlohmann::json value = field.write(&component, ctx);
    nameReferences(value, externals);
    return value;
}

// Floats travel as doubles (0.1f is 0.10000000149...): numbers match within a part in ten thousand,
// objects match on the keys the expectation names, lists element by element.
bool matches(const nlohmann::json& actual, const nlohmann::json& expected) {
    if (actual.is_number() && expected.is_number()) {
        double a = actual.get<double>(), b = expected.get<double>();
        // The tolerance scales with the expected value but does not shrink below 1e-4: expecting
        // 200 accepts a difference of 0.02, expecting 0 accepts 0.0001. Testing numbers first also
        // lets an integer field match a word written as 2.0.
        return std::fabs(a - b) <= 1e-4 * std::max(1.0, std::fabs(b));
    }
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!matches(actual[i], expected[i])) return false;
        return true;
    }
    // Keys the expectation leaves out are ignored, so {} matches any object, while an empty list
    // matches only an empty list.
    if (expected.is_object()) {
        if (!actual.is_object()) return false;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (!actual.contains(it.key()) || !matches(actual[it.key()], it.value())) return false;
        return true;
    }
    return actual == expected;
}

// A value as a failure message shows it: floats to six significant digits, whole ones without ".0".
nlohmann::json rounded(nlohmann::json v) {
    if (v.is_number_float()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", v.get<double>());
        double shown = std::strtod(text, nullptr);
        // 2.0 becomes the integer 2. The bound keeps the cast within int64_t, and NaN or infinity
        // fails it and skips the cast.
        if (std::fabs(shown) < 1e15 && shown == std::floor(shown)) return static_cast<int64_t>(shown);
        return shown;
    }
    if (v.is_structured())
        for (auto& item : v) item = rounded(item);
    return v;
}

// Compares in JSON: the field is written out with its references named, the word is parsed, and
// matches() decides. An unknown field fails with the names that do exist, so a typo can be
// corrected from the message.
void expectField(ScenarioRunner& r, const Args& a) {
    GameObject& object = r.object(a[0]);
    MemberPath path = memberPath(r, a[1]);
    Component& component = componentOf(r, object, path);
    const TypeInfo& type = *component.typeInfo();
    const FieldInfo* field = type.findField(path.member);
    if (!field) {
        std::vector<std::string> names;
        for (const FieldInfo* f : type.fields()) names.push_back(f->name);
        r.fail(type.name() + " has no field \"" + path.member + "\"; its fields: " + commaList(names));
    }
    nlohmann::json actual = fieldValue(*field, component);
    // A text field compares with the word as written; anything else reads the word as JSON, and a word
    // that is not JSON (a referenced object's name, an enumeration value) as text.
    nlohmann::json expected = nlohmann::json::parse(a[2], nullptr, false);
    // A text field holding 5 must be compared with "5" and not the number 5, hence the first test.
    // The second covers words the parser rejected without throwing. A null reference can be
    // expected with the word null, which parses as JSON.
    if (actual.is_string() || expected.is_discarded()) expected = a[2];
    if (!matches(actual, expected))
        r.fail("\"" + a[0] + "\" " + a[1] + " is " + rounded(actual).dump() + ", expected " + expected.dump());
}

// true/false, a whole number, a number, text:WORDS for text that would read as one of those, object:NAME
// for a reference to the named object; anything else is text.
MethodArg methodArg(ScenarioRunner& r, const std::string& word) {
    if (word == "true") return true;
    if (word == "false") return false;
    if (word.rfind("text:", 0) == 0) return word.substr(5);
    if (word.rfind("object:", 0) == 0) return Ref<Object>(&r.object(word.substr(7)));
    // On an empty word strtol consumes nothing and leaves end at the terminator, which would look
    // like a fully read 0.
    if (!word.empty()) {
        char* end = nullptr;
        long whole = std::strtol(word.c_str(), &end, 10);
        // The terminator test demands that the whole word was read: for "2.5" strtol stops at the
        // dot and strtof takes over, and "2nd" fails both and stays text.
        if (*end == '\0' && whole >= INT32_MIN && whole <= INT32_MAX) return static_cast<int>(whole);
        float real = std::strtof(word.c_str(), &end);
        // strtof also reads "inf" and "nan"; this leaves them as text.
        if (*end == '\0' && std::isfinite(real)) return real;
    }
    return word;
}

void callMethod(ScenarioRunner& r, const Args& a) {
    GameObject& object = r.object(a[0]);
    MemberPath path = memberPath(r, a[1]);
    Component& component = componentOf(r, object, path);
    const TypeInfo& type = *component.typeInfo();
    const MethodInfo* method = type.findMethod(path.member);
    if (!method) {
        std::vector<std::string> names;
        for (const MethodInfo* m : type.methods()) names.push_back(m->name);
        r.fail(type.name() + " has no method \"" + path.member + "\" callable by name; its methods: " + commaList(names));
    }
    // Built outside the try, so a failed object:NAME lookup reports itself and is not blamed on
    // the method.
    MethodArg arg = a.size() > 2 ? methodArg(r, a[2]) : MethodArg{};
    try {
        method->call(component, arg);
    } catch (const ScenarioError&) {
        // ScenarioError is itself a std::exception, so without this earlier handler its message
        // would be wrapped a second time below.
        throw;
    } catch (const std::exception& e) {
        r.fail(a[1] + " on \"" + a[0] + "\" failed: " + e.what());
    }
}

// The object's own text element, or the one text element below it (a button's label).
Text& textOf(ScenarioRunner& r, GameObject& object) {
    // An own text element wins even when there are others below, so ambiguity arises only for an
    // object without one.
    if (Text* own = object.getComponent<Text>()) return *own;
    std::vector<Text*> below = object.getComponentsInChildren<Text>(true);
    if (below.size() == 1) return *below.front();
    if (below.empty()) r.fail("\"" + object.name() + "\" has no text element, nor any below it");
    std::vector<std::string> names;
    for (Text* t : below) names.push_back("\"" + t->gameObject().name() + "\"");
    // No return follows because fail() is declared noreturn.
    r.fail("\"" + object.name() + "\" has " + std::to_string(below.size()) + " text elements below it (" +
           commaList(names) + "); name one of them");
}

void expectText(ScenarioRunner& r, const Args& a) {
    Text& text = textOf(r, r.object(a[0]));
    // Compared exactly, including case and spaces, with no JSON reading of the word.
    if (text.text != a[1]) r.fail("\"" + a[0] + "\" shows \"" + text.text + "\", expected \"" + a[1] + "\"");
}

void expectShown(ScenarioRunner& r, const Args& a) {
    Text& text = textOf(r, r.object(a[0]));
    if (text.shown() != a[1]) r.fail("\"" + a[0] + "\" draws \"" + text.shown() + "\", expected \"" + a[1] + "\"");
}

void expectTranslated(ScenarioRunner& r, const Args& a) {
    Text& text = textOf(r, r.object(a[0]));
    const std::string& entry = Translation::lookup(text.context, text.text);
    if (entry == text.text)
        r.fail("\"" + a[0] + "\" reads in English: the " + Translation::language() + " table has no \"" + text.text + "\"");
    // A text with placeholders draws its translation filled in; any other draws the entry itself.
    if (text.text.find('{') == std::string::npos && text.shown() != entry)
        r.fail("\"" + a[0] + "\" draws \"" + text.shown() + "\", not its translation \"" + entry + "\"");
}

void expectLanguage(ScenarioRunner& r, const Args& a) {
    if (Translation::language() != a[0]) r.fail("the game reads in \"" + Translation::language() + "\"");
}

void expectInteractable(ScenarioRunner& r, const Args& a) {
    bool wanted = r.flag(a[1]);
    GameObject& object = r.object(a[0]);
    Selectable* control = object.getComponent<Selectable>();
    if (!control) r.fail("\"" + a[0] + "\" has no button, toggle or slider");
    bool actual = control->isInteractable();
    if (actual == wanted) return;
    // Reached only on a mismatch. The control's own flag is on yet it does not take taps, so the
    // message points at the groups above it.
    if (!actual && control->interactable) r.fail("\"" + a[0] + "\" is not interactable: a canvas group above it blocks it");
    r.fail("\"" + a[0] + "\" is " + (actual ? "interactable" : "not interactable"));
}

} // namespace

void ScenarioRunner::registerInspectionBuiltins() {
    auto& c = commands();
    auto& e = expectations();
    c["call"] = {"OBJECT Component.Method [ARG] — calls a method callable by name (ARG: true|false, a number, "
                 "text:WORDS, object:NAME, or text)",
                 2, 3, callMethod};
    e["field"] = {"OBJECT Component.field VALUE — a reflected field's value (JSON, or text)", 3, 3, expectField};
    e["text"] = {"NAME VALUE — a text element's English text (its key, the same in every language)", 2, 2, expectText};
    e["shown"] = {"NAME VALUE — the string a text element draws, in the language in use", 2, 2, expectShown};
    e["translated"] = {"NAME — the text element draws its translation in the language in use, not English", 1, 1,
                       expectTranslated};
    e["language"] = {"CODE — the language the game reads in (en, es, pt_BR...)", 1, 1, expectLanguage};
    e["interactable"] = {"NAME true|false — whether the control takes taps (its flag and the canvas groups above)",
                         2, 2, expectInteractable};
}

} // namespace engine
