/*
 * Lets a scenario check one field of the shared world state and fail with the actual value when it
 * differs. The registered expectation runs expectWorldState(), which picks the field and sends it
 * to expectScalar() or, for lists, to expectList() with a matcher for the record type. Each
 * matcher parses a word and compares it with one record, and the shown() overload for the same
 * type prints records in that word format for the failure message.
 */
#include "game/flow/WorldStateScenarioCommands.hpp"

#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/ScenarioRunner.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/player/ItemCollector.hpp"

namespace {

using engine::ScenarioRunner;
using Args = ScenarioRunner::Args;

constexpr float PositionTolerance = 0.05f;
constexpr float AngleTolerance = 1.0f;

std::vector<std::string> split(const std::string& word, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(word);
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline drops the empty part after a final separator, so it is added by hand: "1,2," gives
    // "1", "2" and "", three parts, and the empty one reaches the number parser instead of being
    // lost.
    if (!word.empty() && word.back() == separator) parts.emplace_back();
    return parts;
}

std::string number(float v) {
    char text[32];
    // Four significant digits, so 12.3456 prints as 12.35. Values closer to zero than 0.00005
    // print as 0, which keeps rounding noise such as -1e-06 out of the messages.
    std::snprintf(text, sizeof text, "%.4g", std::fabs(v) < 5e-5f ? 0.0f : v);
    return text;
}

std::string triple(engine::Vector3 v) { return number(v.x) + "," + number(v.y) + "," + number(v.z); }

template <typename E> E enumArg(ScenarioRunner& r, const std::string& word, const char* what) {
    std::string names;
    for (const auto& [name, value] : engine::EnumNames<E>::get()) {
        if (name == word) return static_cast<E>(value);
        names += (names.empty() ? "" : ", ") + name;
    }
    // The code counts on fail() not returning: no return value follows here, and tripleArg()
    // indexes three parts right after its own check. The message lists the names gathered in the
    // loop.
    r.fail("unknown " + std::string(what) + " \"" + word + "\" (" + names + ")");
}

engine::Vector3 tripleArg(ScenarioRunner& r, const std::string& word) {
    std::vector<std::string> parts = split(word, ',');
    if (parts.size() != 3) r.fail("expected X,Y,Z, got \"" + word + "\"");
    return {r.number(parts[0]), r.number(parts[1]), r.number(parts[2])};
}

// The shorter way round the circle, from 0 to 180 degrees: 359.5 against 0.2 differs by 359.3,
// which becomes 0.7 and is within AngleTolerance.
float angleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// --- how each record reads and prints ---
// A dropped item's pose: KIND, KIND@X,Y,Z or KIND@X,Y,Z@RX,RY,RZ (world position, Euler degrees).
std::string shown(const ItemsDetails& d) {
    return std::string(toString(d.ItemName)) + "@" + triple(d.position) + "@" + triple(d.rotation.eulerAngles());
}

bool poseMatches(ScenarioRunner& r, const ItemsDetails& d, const std::string& word) {
    std::vector<std::string> parts = split(word, '@');
    if (parts.size() > 3) r.fail("expected KIND[@X,Y,Z[@RX,RY,RZ]], got \"" + word + "\"");
    // All parts are parsed before any comparison, so a malformed position fails even when the kind
    // differs; expectList() relies on this. A position or angles that the word leaves out are not
    // compared.
    Items kind = enumArg<Items>(r, parts[0], "item kind");
    std::optional<engine::Vector3> position, angles;
    if (parts.size() > 1) position = tripleArg(r, parts[1]);
    if (parts.size() > 2) angles = tripleArg(r, parts[2]);
    if (kind != d.ItemName) return false;
    // The distance is a straight line, not per axis: an offset of 0.04 on both x and y is about
    // 0.057 and does not match.
    if (position && (d.position - *position).magnitude() > PositionTolerance) return false;
    if (angles) {
        engine::Vector3 have = d.rotation.eulerAngles();
        // Angles are compared axis by axis, so the word has to give the Euler triple that
        // eulerAngles() reports, not another one for the same rotation.
        if (angleGap(have.x, angles->x) > AngleTolerance || angleGap(have.y, angles->y) > AngleTolerance ||
            angleGap(have.z, angles->z) > AngleTolerance)
            return false;
    }
    return true;
}

// A dropped-item entry: KIND, or KIND:live / KIND:gone for whether its item object still exists.
std::string shown(const DroppedItemEntry& e) { return std::string(toString(e.itemName)) + (e.item ? ":live" : ":gone"); }

bool entryMatches(ScenarioRunner& r, const DroppedItemEntry& e, const std::string& word) {
    std::vector<std::string> parts = split(word, ':');
    if (parts.size() > 2 || (parts.size() == 2 && parts[1] != "live" && parts[1] != "gone"))
        r.fail("expected KIND[:live|:gone], got \"" + word + "\"");
    Items kind = enumArg<Items>(r, parts[0], "item kind");
    // A bare KIND matches whether or not the item still exists. With a suffix the two booleans
    // must agree: "gone" makes the left side false, which matches an empty reference.
    return kind == e.itemName && (parts.size() == 1 || (parts[1] == "live") == static_cast<bool>(e.item));
}

// A mirror placer's record: ROOM:PAINT:placed|unplaced.
std::string shown(const MirrorDetails& m) {
    return std::string(toString(m.roomType)) + ":" + toString(m.currentItems) + (m.isPlaced ? ":placed" : ":unplaced");
}

bool mirrorMatches(ScenarioRunner& r, const MirrorDetails& m, const std::string& word) {
    std::vector<std::string> parts = split(word, ':');
    if (parts.size() != 3 || (parts[2] != "placed" && parts[2] != "unplaced"))
        r.fail("expected ROOM:PAINT:placed|unplaced, got \"" + word + "\"");
    RoomType room = enumArg<RoomType>(r, parts[0], "room");
    Items paint = enumArg<Items>(r, parts[1], "item kind");
    return room == m.roomType && paint == m.currentItems && (parts[2] == "placed") == m.isPlaced;
}

// A list field: "none", or one word per record in the list's order.
template <typename T, typename Match>
void expectList(ScenarioRunner& r, const std::string& field, const std::vector<T>& list, const Args& words, Match match) {
    bool none = words.size() == 1 && words[0] == "none";
    std::size_t wanted = none ? 0 : words.size();
    // Every word is read first, so a mistyped one fails as such and not as a different list.
    for (std::size_t i = 0; i < wanted; ++i) match(r, T{}, words[i]);
    bool ok = list.size() == wanted;
    // Records are compared by position, so the same records in another order fail. A length
    // mismatch skips the loop, which keeps list[i] in range.
    for (std::size_t i = 0; ok && i < wanted; ++i) ok = match(r, list[i], words[i]);
    if (ok) return;
    std::string actual;
    for (const T& record : list) {
        if (!actual.empty()) actual += ' ';
        actual += shown(record);
    }
    r.fail(field + " is " + (actual.empty() ? "none" : actual));
}

void expectScalar(ScenarioRunner& r, const std::string& field, const std::string& actual, const std::string& wanted) {
    if (actual != wanted) r.fail(field + " is " + actual + ", expected " + wanted);
}

void expectWorldState(ScenarioRunner& r, const Args& a) {
    const std::string& field = a[0];
    Args values(a.begin() + 1, a.end());
    // Asking for the instance creates it if needed, so a check made before anything else has used
    // the state sees the defaults.
    StaticManager& state = StaticManager::Instance();
    // Called only from the scalar branches, so a list field can take several words.
    auto one = [&]() -> const std::string& {
        if (values.size() != 1) r.fail(field + " takes one value");
        return values[0];
    };
    auto flag = [&](bool actual) {
        r.flag(one());
        expectScalar(r, field, actual ? "true" : "false", one());
    };
    // The wanted text is read as an integer and printed again, so both sides are compared in the
    // same form.
    auto whole = [&](int32_t actual) { expectScalar(r, field, std::to_string(actual), std::to_string(r.integer(one()))); };
    if (field == "isRealWorld") flag(state.isRealWorld);
    else if (field == "CurrentHint") whole(state.CurrentHint);
    else if (field == "isTorchPlaced") flag(state.isTorchPlaced);
    else if (field == "needlePos") whole(GameManager::needlePos);
    else if (field == "items") expectScalar(r, field, toString(state.items), toString(enumArg<Items>(r, one(), "item kind")));
    else if (field == "itemsDetailsInRealWorld") expectList(r, field, state.itemsDetailsInRealWorld, values, poseMatches);
    else if (field == "itemsDetailsInMirrorWorld") expectList(r, field, state.itemsDetailsInMirrorWorld, values, poseMatches);
    else if (field == "InRealWorld") expectList(r, field, state.InRealWorld, values, entryMatches);
    else if (field == "InMirrorWorld") expectList(r, field, state.InMirrorWorld, values, entryMatches);
    else if (field == "MirrorPlacedItem") expectList(r, field, state.MirrorPlacedItem, values, mirrorMatches);
    else
        r.fail("unknown world-state field \"" + field + "\" (isRealWorld, CurrentHint, isTorchPlaced, needlePos, items, "
               "itemsDetailsInRealWorld, itemsDetailsInMirrorWorld, InRealWorld, InMirrorWorld, MirrorPlacedItem)");
}

} // namespace

void registerWorldStateScenarioCommands() {
    ScenarioRunner::addExpectation("world-state", {"FIELD VALUE... — a field of the shared world state (StaticManager, and "
                                                   "needlePos); lists are none or one word per record",
                                                   2, -1, expectWorldState});
}
