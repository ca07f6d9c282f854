// Reading controller files. Strict: an unknown key, a missing one, a wrong type or a name that points
// at nothing is a LoadError naming the file and the JSON path, so a typo in content fails at load.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/anim/AnimatorController.hpp"
#include "engine/anim/ModelClips.hpp"
#include "engine/data/Codec.hpp"

namespace engine {

namespace {

using nlohmann::json;

// Longest clip or delay we accept; also keeps every time well inside float range.
constexpr double kMaxSeconds = 1e6;

// Names as written in JSON, paired with their enum values. Lookups scan the list in order, and
// error messages name the choices in that same order.
template <typename E> using Choices = std::vector<std::pair<const char*, E>>;

// Stops at the first key outside the list. The object must already have passed expectObject, since
// it.key() throws nlohmann's own exception on an array, without the file and path that a LoadError
// carries.
void onlyKeys(const json& object, std::initializer_list<std::string_view> keys, ReadContext& ctx) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) != keys.end()) continue;
        std::string known;
        for (std::string_view k : keys) known += (known.empty() ? "" : ", ") + std::string(k);
        // A Step adds to the JSON path that errors report and lasts until its scope ends, so here
        // the path points at the unknown key itself.
        ReadContext::Step step(ctx, it.key());
        ctx.fail("unknown key \"" + it.key() + "\" (known: " + known + ")");
    }
}

// Run this before looking keys up: find() on a value that is not an object just returns end(), so
// a wrong type would otherwise be reported as a missing key.
void expectObject(const json& v, const char* what, ReadContext& ctx) {
    if (!v.is_object()) ctx.fail(std::string("expected ") + what + " (a JSON object)");
}

void expectList(const json& v, const char* what, ReadContext& ctx) {
    if (!v.is_array()) ctx.fail(std::string("expected a list of ") + what);
}

// Fails with the path still at the object, because the missing key has no place of its own. The
// result refers into the document, so it is good only while that lives.
const json& required(const json& object, const char* key, ReadContext& ctx) {
    auto it = object.find(key);
    if (it == object.end()) ctx.fail(std::string("missing \"") + key + "\"");
    return *it;
}

template <typename T> T readValue(const json& v, ReadContext& ctx) {
    T out{};
    FieldCodec<T>::read(v, out, ctx);
    return out;
}

// Only an absent key gives the fallback. A key that is present, even as null, goes through the
// codec for T.
template <typename T> T readKey(const json& object, const char* key, T fallback, ReadContext& ctx) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    ReadContext::Step step(ctx, key);
    return readValue<T>(*it, ctx);
}

// A number from 0 up to kMaxSeconds: times, lengths, speeds.
float readAmount(const json& object, const char* key, float fallback, const char* what, ReadContext& ctx) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    ReadContext::Step step(ctx, key);
    // The range is checked as a double before narrowing. Near the 1000000 limit a float moves in
    // steps of 0.0625, so very late times lose precision but cannot overflow.
    double v = codec::number(*it, ctx);
    if (v < 0.0 || v > kMaxSeconds) ctx.fail(std::string("expected ") + what + " from 0 to 1000000");
    return static_cast<float>(v);
}

float readSeconds(const json& object, const char* key, float fallback, ReadContext& ctx) {
    return readAmount(object, key, fallback, "a time in seconds", ctx);
}

// The step is opened only after required() has found the key: a missing name is reported against
// the object, an empty or mistyped one against the key.
std::string readName(const json& object, const char* key, ReadContext& ctx) {
    const json& v = required(object, key, ctx);
    ReadContext::Step step(ctx, key);
    auto name = readValue<std::string>(v, ctx);
    if (name.empty()) ctx.fail("expected a name, not an empty string");
    return name;
}

// Matches the whole word, case included, so "Linear" is not "linear". The list of choices is put
// together first because both failures quote it, as in: one of "linear", "step", "smooth".
template <typename E> E readChoice(const json& v, const char* what, const Choices<E>& choices, ReadContext& ctx) {
    std::string known;
    for (const auto& c : choices) known += (known.empty() ? "\"" : ", \"") + std::string(c.first) + "\"";
    if (!v.is_string()) ctx.fail(std::string("expected a ") + what + ": one of " + known);
    for (const auto& c : choices)
        if (v.get_ref<const std::string&>() == c.first) return c.second;
    // ctx.fail() throws, so no return is needed after it.
    ctx.fail("unknown " + std::string(what) + " \"" + v.get<std::string>() + "\"; expected one of " + known);
}

// Orientation is left out on purpose of the format: a track listed in a controller cannot name it,
// so readKeyValue is never asked for it from here.
const Choices<AnimatedProperty> kProperties = {
    {"position", AnimatedProperty::Position}, {"rotation", AnimatedProperty::Rotation},
    {"scale", AnimatedProperty::Scale},       {"active", AnimatedProperty::Active},
    {"color", AnimatedProperty::Color},       {"alpha", AnimatedProperty::Alpha}};
const Choices<Interpolation> kInterpolations = {
    {"linear", Interpolation::Linear}, {"step", Interpolation::Step}, {"smooth", Interpolation::Smooth}};
const Choices<ParameterType> kParameterTypes = {{"bool", ParameterType::Bool},
                                                {"int", ParameterType::Int},
                                                {"float", ParameterType::Float},
                                                {"trigger", ParameterType::Trigger}};

// --- clips ---

Vector4 readKeyValue(const json& v, AnimatedProperty property, ReadContext& ctx) {
    // Each kind of value is packed into the same four floats with the unused ones at 0: a position
    // [1, 2, 3] becomes {1, 2, 3, 0} and an active flag of true becomes {1, 0, 0, 0}.
    switch (property) {
    case AnimatedProperty::Position:
    case AnimatedProperty::Rotation:
    case AnimatedProperty::Scale: {
        auto p = readValue<Vector3>(v, ctx);
        return {p.x, p.y, p.z, 0.0f};
    }
    case AnimatedProperty::Active: return {readValue<bool>(v, ctx) ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
    case AnimatedProperty::Color: {
        auto c = readValue<Color>(v, ctx);
        return {c.r, c.g, c.b, c.a};
    }
    case AnimatedProperty::Alpha: return {readValue<float>(v, ctx), 0.0f, 0.0f, 0.0f};
    case AnimatedProperty::Orientation: break; // only models' clips turn joints by quaternions
    }
    return {};
}

// A list that gets through has at least one key and times that never go down. lastTime() depends
// on both when it takes the last key as the latest.
std::vector<Keyframe> readKeys(const json& list, AnimatedProperty property, ReadContext& ctx) {
    expectList(list, "keys", ctx);
    if (list.empty()) ctx.fail("a track needs at least one key");
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < list.size(); ++i) {
        ReadContext::Step step(ctx, i);
        const json& k = list[i];
        expectObject(k, "a key {\"time\", \"value\"}", ctx);
        onlyKeys(k, {"time", "value"}, ctx);
        // The result is dropped because only the check matters: readSeconds() would quietly turn a
        // missing time into 0.
        required(k, "time", ctx);
        Keyframe key;
        key.time = readSeconds(k, "time", 0.0f, ctx);
        // Equal times pass, so 0, 0.5, 0.5 is accepted while 0, 0.5, 0.4 fails at the third key.
        // The first key has nothing to be compared with.
        if (!keys.empty() && key.time < keys.back().time) {
            ReadContext::Step at(ctx, "time");
            ctx.fail("keys must be in time order: " + std::to_string(key.time) + " comes after " +
                     std::to_string(keys.back().time));
        }
        const json& value = required(k, "value", ctx);
        ReadContext::Step at(ctx, "value");
        key.value = readKeyValue(value, property, ctx);
        keys.push_back(key);
    }
    return keys;
}

// The property has to be read before the keys, since it decides whether each value is parsed as a
// vector, a colour, a bool or a number.
AnimationTrack readTrack(const json& t, ReadContext& ctx) {
    expectObject(t, "a track", ctx);
    onlyKeys(t, {"path", "property", "interpolation", "keys"}, ctx);
    AnimationTrack track;
    track.path = readKey<std::string>(t, "path", "", ctx);
    {
        const json& p = required(t, "property", ctx);
        // The braces close this step before the keys are read; otherwise errors in the keys would
        // be reported under "property".
        ReadContext::Step step(ctx, "property");
        track.property = readChoice(p, "property", kProperties, ctx);
    }
    // When the key is left out, the track keeps the interpolation that AnimationTrack starts with.
    if (auto it = t.find("interpolation"); it != t.end()) {
        ReadContext::Step step(ctx, "interpolation");
        track.interpolation = readChoice(*it, "interpolation", kInterpolations, ctx);
    }
    const json& keys = required(t, "keys", ctx);
    ReadContext::Step step(ctx, "keys");
    track.keys = readKeys(keys, track.property, ctx);
    return track;
}

// The way the number is written picks the argument's type: 2 is passed as an int, 2.0 as a float.
// Integers are read against the 32-bit limits before the cast. Null, lists and objects match
// nothing and fail.
MethodArg readEventArg(const json& v, ReadContext& ctx) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return static_cast<int>(codec::integer(v, ctx, INT32_MIN, INT32_MAX));
    if (v.is_number_float()) return readValue<float>(v, ctx);
    ctx.fail("expected a bool, number or string argument");
}

AnimationEvent readEvent(const json& e, ReadContext& ctx) {
    expectObject(e, "an event {\"time\", \"function\"}", ctx);
    onlyKeys(e, {"time", "function", "arg"}, ctx);
    // As with keys, this stops a missing time from being read as 0.
    required(e, "time", ctx);
    AnimationEvent event;
    event.time = readSeconds(e, "time", 0.0f, ctx);
    event.function = readName(e, "function", ctx);
    if (auto it = e.find("arg"); it != e.end()) {
        ReadContext::Step step(ctx, "arg");
        event.arg = readEventArg(*it, ctx);
    }
    return event;
}

// An absent key and an empty list both give an empty vector, while null or any other type fails.
// Items keep their file order, which transitions rely on for priority. T has to be named by the
// caller because it cannot be deduced from readOne.
template <typename T, typename F> std::vector<T> readList(const json& object, const char* key, F readOne, ReadContext& ctx) {
    std::vector<T> out;
    auto it = object.find(key);
    if (it == object.end()) return out;
    ReadContext::Step step(ctx, key);
    expectList(*it, key, ctx);
    for (size_t i = 0; i < it->size(); ++i) {
        // Puts the item's index in the path while readOne runs, so an error inside it points at
        // that one item.
        ReadContext::Step at(ctx, i);
        out.push_back(readOne((*it)[i], ctx));
    }
    return out;
}

// The latest time anything in the clip happens.
float lastTime(const AnimationClip& clip) {
    // Keys are in time order, so the last one of each track is enough, but every track must have a
    // key. A clip with no tracks and no events gives 0.
    float last = 0.0f;
    for (const auto& track : clip.tracks) last = std::max(last, track.keys.back().time);
    for (const auto& event : clip.events) last = std::max(last, event.time);
    return last;
}

// Tracks come either from a model file or from the controller; loop, events and length are worked
// out here in both cases. The order matters, because taking a model's clip overwrites the whole
// struct.
AnimationClip readClip(const std::string& name, const json& c, ReadContext& ctx) {
    expectObject(c, "a clip", ctx);
    onlyKeys(c, {"length", "loop", "tracks", "events", "model", "animation"}, ctx);
    AnimationClip clip;
    // Either key alone selects the model route, and readName then insists on both, so "animation"
    // without "model" fails as a missing "model".
    if (c.contains("model") || c.contains("animation")) {
        if (c.contains("tracks")) ctx.fail("a clip takes its tracks from a model or lists them, not both");
        std::string model = readName(c, "model", ctx);
        std::string animation = readName(c, "animation", ctx);
        // The source's error is thrown again through ctx, so it names this controller and the clip
        // that asked for the model, with the original message kept inside.
        try {
            clip = modelClip(model, animation);
        } catch (const LoadError& e) {
            ReadContext::Step step(ctx, "model");
            ctx.fail(e.what());
        }
    }
    // Set after the model's clip is assigned, which would otherwise replace it. States find the
    // clip by this name.
    clip.name = name;
    clip.loop = readKey<bool>(c, "loop", false, ctx);
    // Without the check, readList() would return an empty vector and wipe the tracks a model has
    // just supplied.
    if (c.contains("tracks")) clip.tracks = readList<AnimationTrack>(c, "tracks", readTrack, ctx);
    clip.events = readList<AnimationEvent>(c, "events", readEvent, ctx);
    // Unlike keys, events may be listed in any order. The stable sort keeps events at the same
    // time in file order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // With keys up to 1.5 and an event at 2, the length is 2 when left out, 3 is accepted and
    // leaves a second with nothing new, and 1.8 fails.
    const float last = lastTime(clip);
    clip.length = readSeconds(c, "length", last, ctx);
    if (clip.length < last) {
        ReadContext::Step step(ctx, "length");
        ctx.fail("the clip is " + std::to_string(clip.length) + " s long but has a key or event at " +
                 std::to_string(last) + " s");
    }
    // The length comes to 0 when nothing happens after time 0 and no "length" is given. Such a
    // clip may play once but has no span to repeat.
    if (clip.loop && clip.length <= 0.0f) ctx.fail("a looping clip needs a length above 0");
    return clip;
}

// Clips are an object keyed by name, so names cannot repeat. nlohmann's json sorts its keys, so
// the indices follow the names' sort order and not the file's; states refer to clips by name for
// that reason to hold no surprise.
std::vector<AnimationClip> readClips(const json& doc, ReadContext& ctx) {
    std::vector<AnimationClip> clips;
    auto it = doc.find("clips");
    if (it == doc.end()) return clips;
    ReadContext::Step step(ctx, "clips");
    expectObject(*it, "clips by name", ctx);
    for (auto c = it->begin(); c != it->end(); ++c) {
        ReadContext::Step at(ctx, c.key());
        clips.push_back(readClip(c.key(), c.value(), ctx));
    }
    return clips;
}

// --- parameters ---

AnimatorParameter readParameter(const json& p, ReadContext& ctx) {
    // The type is read before the default, because it decides how the default is parsed.
    expectObject(p, "a parameter {\"name\", \"type\"}", ctx);
    onlyKeys(p, {"name", "type", "default"}, ctx);
    AnimatorParameter param;
    param.name = readName(p, "name", ctx);
    {
        const json& type = required(p, "type", ctx);
        ReadContext::Step step(ctx, "type");
        param.type = readChoice(type, "parameter type", kParameterTypes, ctx);
    }
    auto it = p.find("default");
    // Without a "default" the parameter keeps 0, which means false for a bool.
    if (it == p.end()) return param;
    ReadContext::Step step(ctx, "default");
    switch (param.type) {
    // Every type shares one double: true is stored as 1, and a 32-bit int fits exactly.
    case ParameterType::Bool: param.defaultValue = readValue<bool>(*it, ctx) ? 1.0 : 0.0; break;
    case ParameterType::Int: param.defaultValue = static_cast<double>(readValue<int>(*it, ctx)); break;
    case ParameterType::Float: param.defaultValue = readValue<float>(*it, ctx); break;
    case ParameterType::Trigger: ctx.fail("a trigger has no default: it starts unset");
    }
    return param;
}

// --- states and transitions ---

int stateIndex(const AnimatorController& c, const json& object, const char* key, ReadContext& ctx) {
    // Works only once c.states is filled. A "to" of "any" fails here as an unknown state, because
    // readState() refuses that name.
    std::string name = readName(object, key, ctx);
    int index = c.findState(name);
    if (index < 0) {
        ReadContext::Step step(ctx, key);
        ctx.fail("no state \"" + name + "\"");
    }
    return index;
}

// Here c holds all the clips but only the states read so far, so a repeated name is reported at
// its second use.
AnimatorState readState(const AnimatorController& c, const json& s, ReadContext& ctx) {
    expectObject(s, "a state {\"name\", \"clip\"}", ctx);
    onlyKeys(s, {"name", "clip", "speed"}, ctx);
    AnimatorState state;
    state.name = readName(s, "name", ctx);
    // readTransition() takes "any" as the wildcard before it looks at states, so a state of that
    // name could never be the "from" of a transition.
    if (state.name == "any") {
        ReadContext::Step step(ctx, "name");
        ctx.fail("\"any\" is kept for transitions from any state");
    }
    if (c.findState(state.name) >= 0) {
        ReadContext::Step step(ctx, "name");
        ctx.fail("a second state named \"" + state.name + "\"");
    }
    if (s.contains("clip")) {
        std::string clip = readName(s, "clip", ctx);
        auto found = std::find_if(c.clips.begin(), c.clips.end(), [&](const AnimationClip& k) { return k.name == clip; });
        if (found == c.clips.end()) {
            ReadContext::Step step(ctx, "clip");
            ctx.fail("no clip \"" + clip + "\" in \"clips\"");
        }
        // The state keeps an index, so c.clips must not be reordered after this. Without a "clip"
        // key it stays -1.
        state.clip = static_cast<int>(found - c.clips.begin());
    }
    // 0 is accepted; a negative speed, which would mean playing backwards, is not.
    state.speed = readAmount(s, "speed", 1.0f, "a speed", ctx);
    return state;
}

// The parameter's type limits the words allowed: triggers have no "false", and floats have no
// "equals" or "notEquals".
ConditionMode readMode(const AnimatorParameter& param, const json& cond, ReadContext& ctx) {
    static const Choices<ConditionMode> flagModes = {{"true", ConditionMode::If}, {"false", ConditionMode::IfNot}};
    static const Choices<ConditionMode> triggerModes = {{"true", ConditionMode::If}};
    static const Choices<ConditionMode> intModes = {{"greater", ConditionMode::Greater},
                                                    {"less", ConditionMode::Less},
                                                    {"equals", ConditionMode::Equals},
                                                    {"notEquals", ConditionMode::NotEquals}};
    static const Choices<ConditionMode> floatModes = {{"greater", ConditionMode::Greater},
                                                      {"less", ConditionMode::Less}};
    const bool isFlag = param.type == ParameterType::Bool || param.type == ParameterType::Trigger;
    auto it = cond.find("mode");
    if (it == cond.end()) {
        // A flag condition without a mode means "true". Numbers have no such obvious reading, so
        // they must say how to compare.
        if (isFlag) return ConditionMode::If;
        ctx.fail("a condition on " + std::string(toString(param.type)) + " \"" + param.name + "\" needs a \"mode\"");
    }
    ReadContext::Step step(ctx, "mode");
    const Choices<ConditionMode>& modes = param.type == ParameterType::Bool      ? flagModes
                                          : param.type == ParameterType::Trigger ? triggerModes
                                          : param.type == ParameterType::Int     ? intModes
                                                                                 : floatModes;
    return readChoice(*it, "mode", modes, ctx);
}

// The parameter is looked up first, since its type decides both the modes allowed and how "value"
// is read.
AnimatorCondition readCondition(const AnimatorController& c, const json& cond, ReadContext& ctx) {
    expectObject(cond, "a condition {\"parameter\", \"mode\", \"value\"}", ctx);
    onlyKeys(cond, {"parameter", "mode", "value"}, ctx);
    AnimatorCondition condition;
    std::string name = readName(cond, "parameter", ctx);
    condition.parameter = c.findParameter(name);
    if (condition.parameter < 0) {
        ReadContext::Step step(ctx, "parameter");
        ctx.fail("no parameter \"" + name + "\"");
    }
    const AnimatorParameter& param = c.parameters[static_cast<size_t>(condition.parameter)];
    condition.mode = readMode(param, cond, ctx);
    // The mode is enough to tell flags from numbers, because readMode() gives If and IfNot only to
    // bools and triggers.
    const bool isFlag = condition.mode == ConditionMode::If || condition.mode == ConditionMode::IfNot;
    auto it = cond.find("value");
    if (isFlag) {
        if (it != cond.end()) {
            ReadContext::Step step(ctx, "value");
            ctx.fail("a " + std::string(toString(param.type)) + " condition takes no \"value\"");
        }
        return condition;
    }
    if (it == cond.end()) ctx.fail("missing \"value\" to compare \"" + param.name + "\" with");
    ReadContext::Step step(ctx, "value");
    // A float threshold goes through float before it is widened, just as a float parameter's
    // default does. Both turn 0.1 into the same double, about 0.1000000015, so they compare as
    // equal.
    condition.threshold = param.type == ParameterType::Int ? static_cast<double>(readValue<int>(*it, ctx))
                                                           : static_cast<double>(readValue<float>(*it, ctx));
    return condition;
}

// Needs the states and parameters to be complete, as names are turned into indices here.
AnimatorTransition readTransition(const AnimatorController& c, const json& t, ReadContext& ctx) {
    expectObject(t, "a transition {\"from\", \"to\", \"conditions\"}", ctx);
    onlyKeys(t, {"from", "to", "conditions", "exitTime", "duration"}, ctx);
    AnimatorTransition transition;
    // contains() has to come first, since [] on a const object needs the key to exist. A missing
    // or non-string "from" is not "any" and is reported by stateIndex().
    const bool fromAny = t.contains("from") && t["from"] == "any";
    transition.from = fromAny ? AnimatorTransition::AnyState : stateIndex(c, t, "from", ctx);
    transition.to = stateIndex(c, t, "to", ctx);
    transition.conditions = readList<AnimatorCondition>(
        t, "conditions", [&c](const json& cond, ReadContext& context) { return readCondition(c, cond, context); },
        ctx);
    // Presence is what counts: "exitTime": 0 still sets the flag. Without the key, exitTime holds
    // 1 but hasExitTime stays false.
    transition.hasExitTime = t.contains("exitTime");
    transition.exitTime = readAmount(t, "exitTime", 1.0f, "an exit time in passes of the clip", ctx);
    transition.duration = readSeconds(t, "duration", 0.0f, ctx);
    if (transition.conditions.empty() && !transition.hasExitTime)
        ctx.fail("a transition needs a condition or an \"exitTime\", or it would be taken at once, every frame");
    // An exit time alone satisfies the check above, so the any-state case needs its own.
    if (fromAny && transition.conditions.empty())
        ctx.fail("a transition from any state needs a condition");
    return transition;
}

// States are added one at a time so that readState() can see the earlier ones. Refusing an empty
// list is what makes 0 a valid default entry state.
void readStates(AnimatorController& c, const json& doc, ReadContext& ctx) {
    const json& list = required(doc, "states", ctx);
    ReadContext::Step step(ctx, "states");
    expectList(list, "states", ctx);
    if (list.empty()) ctx.fail("a controller needs at least one state");
    for (size_t i = 0; i < list.size(); ++i) {
        ReadContext::Step at(ctx, i);
        c.states.push_back(readState(c, list[i], ctx));
    }
}

} // namespace

// The reading order follows the references: states name clips, while the entry and the transitions
// name states and parameters. Moving a step earlier would make valid names fail as unknown.
std::shared_ptr<const AnimatorController> AnimatorController::parse(const json& doc, const std::string& file) {
    ReadContext ctx(file);
    expectObject(doc, "a controller", ctx);
    onlyKeys(doc, {"parameters", "clips", "states", "entry", "transitions"}, ctx);
    auto c = std::make_shared<AnimatorController>();
    c->file = file;
    // The list is a temporary that lives as long as the loop, so its items can be moved out. Its
    // own steps have closed by now, which is why a duplicate is reported at "parameters" without
    // an index.
    for (AnimatorParameter& p : readList<AnimatorParameter>(doc, "parameters", readParameter, ctx)) {
        if (c->findParameter(p.name) >= 0) {
            ReadContext::Step step(ctx, "parameters");
            ctx.fail("a second parameter named \"" + p.name + "\"");
        }
        c->parameters.push_back(std::move(p));
    }
    c->clips = readClips(doc, ctx);
    readStates(*c, doc, ctx);
    // Without "entry", the first state in the file is the entry.
    c->entryState = doc.contains("entry") ? stateIndex(*c, doc, "entry", ctx) : 0;
    c->transitions = readList<AnimatorTransition>(
        doc, "transitions", [&c](const json& t, ReadContext& context) { return readTransition(*c, t, context); },
        ctx);
    return c;
}

// Only the JSON parsing sits inside the try, so errors from parse() pass through with their own
// paths. Text that is not JSON has no path to give.
std::shared_ptr<const AnimatorController> AnimatorController::parseText(std::string_view text, const std::string& file) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) { // syntax errors, and numbers too big for any type
        throw LoadError(file, "", std::string("not valid JSON: ") + e.what());
    }
    return parse(doc, file);
}

} // namespace engine
