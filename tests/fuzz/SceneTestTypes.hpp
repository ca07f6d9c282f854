/*
 * Supplies the reflected component types, the name registration and the in-memory prefab source
 * that scene tests build on. Each type's reflect() tells a TypeBuilder which members exist under
 * which string names, and registerSceneTestTypes() enters the types in the TypeRegistry, so it has
 * to run before a scene naming them is read. PrefabTable turns stored JSON text into Prefab
 * objects when a reader asks for a path. Probe's journal is static and therefore shared by every
 * probe in the process.
 */
#pragma once
// Component types the scene-file tests and the scene fuzzer share: between them they hold a field of
// every kind the codecs know, references of each shape, event lists and methods callable by name.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/data/Reflection.hpp"
#include "engine/data/SceneFormat.hpp"
#include "engine/scene/EventList.hpp"
#include "engine/scene/World.hpp"

namespace scenetest {

using namespace engine;

// The values jump from 1 to 5, so a name's position in the list differs from its number: Scared is
// third but stands for 5. The name table below repeats these numbers by hand and must change with
// them.
enum class Mood { Calm = 0, Angry = 1, Scared = 5 };

} // namespace scenetest

VITRAK_ENUM_NAMES(scenetest::Mood, {{"Calm", 0}, {"Angry", 1}, {"Scared", 5}});

namespace scenetest {

// Has no Component base and is not registered by name; it is reached only as a value nested in
// AllFields, once singly and once as a list element.
struct Waypoint {
    Vector3 point;
    float wait = 0.0f;
    Ref<GameObject> marker;
    static void reflect(TypeBuilder<Waypoint>& t) {
        t.field("point", &Waypoint::point);
        t.field("wait", &Waypoint::wait);
        t.field("marker", &Waypoint::marker);
    }
};

// opened, said and held are left out of reflect(), so they change only through Open, Say and Hold,
// which lets a test see that a call by name arrived with its argument. The five methods cover no
// argument, an object reference, a bool, a float and a string.
class Door : public Component {
public:
    float speed = 1.0f;
    bool locked = false;
    Ref<Door> twin;
    int opened = 0;
    std::string said;
    Ref<GameObject> held;
    void Open() { ++opened; }
    void Hold(Ref<GameObject> object) { held = object; }
    void SetLocked(bool value) { locked = value; }
    void SetSpeed(float value) { speed = value; }
    void Say(const std::string& text) { said = text; }
    static void reflect(TypeBuilder<Door>& t) {
        t.base<Component>();
        t.field("speed", &Door::speed);
        t.field("locked", &Door::locked);
        t.field("twin", &Door::twin);
        t.method("Open", &Door::Open);
        t.method("SetLocked", &Door::SetLocked);
        t.method("SetSpeed", &Door::SetSpeed);
        t.method("Say", &Door::Say);
        t.method("Hold", &Door::Hold);
    }
};

// One field of every kind, plus a property and a reference-holding property.
class AllFields : public Component {
public:
    bool flag = false;
    int count = 0;
    uint8_t small = 0;
    int64_t big = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string label;
    Mood mood = Mood::Calm;
    Vector2 v2;
    Vector3 v3;
    Vector4 v4;
    Quaternion turn;
    Color tint;
    LayerMask mask;
    Ref<GameObject> object;
    Ref<Door> door;
    Ref<Transform> place;
    std::vector<int> numbers;
    std::vector<std::string> words;
    std::vector<bool> switches;
    std::vector<Ref<Door>> doors;
    Waypoint waypoint;
    std::vector<Waypoint> route;
    EventList onUse;
    float level() const { return level_; }
    void setLevel(float v) { level_ = v; }
    Ref<Door> spare() const { return spare_; }
    void setSpare(Ref<Door> d) { spare_ = d; }

    static void reflect(TypeBuilder<AllFields>& t) {
        t.base<Component>();
        t.field("flag", &AllFields::flag);
        t.field("count", &AllFields::count);
        t.field("small", &AllFields::small);
        t.field("big", &AllFields::big);
        t.field("ratio", &AllFields::ratio);
        t.field("precise", &AllFields::precise);
        t.field("label", &AllFields::label);
        t.field("mood", &AllFields::mood);
        t.field("v2", &AllFields::v2);
        t.field("v3", &AllFields::v3);
        t.field("v4", &AllFields::v4);
        t.field("turn", &AllFields::turn);
        t.field("tint", &AllFields::tint);
        t.field("mask", &AllFields::mask);
        t.field("object", &AllFields::object);
        t.field("door", &AllFields::door);
        t.field("place", &AllFields::place);
        t.field("numbers", &AllFields::numbers);
        t.field("words", &AllFields::words);
        t.field("switches", &AllFields::switches);
        t.field("doors", &AllFields::doors);
        t.field("waypoint", &AllFields::waypoint);
        t.field("route", &AllFields::route);
        t.field("onUse", &AllFields::onUse);
        // These two go through getter and setter because level_ and spare_ are private; they
        // appear under the names without the underscore.
        t.property<float>("level", &AllFields::level, &AllFields::setLevel);
        t.property<Ref<Door>>("spare", &AllFields::spare, &AllFields::setSpare);
    }

private:
    float level_ = 0.0f;
    Ref<Door> spare_;
};

// Writes every hook it receives to a journal, with what its references looked like at awake.
class Probe : public Component {
public:
    // Entries pile up across probes and cases in call order. Nothing in this class empties it, so
    // a test that compares the whole list has to clear it first.
    static inline std::vector<std::string> journal;
    Ref<GameObject> peer;
    Ref<Probe> partner;
    std::string peerAtAwake;
    void awake() override {
        // Keeps a copy of the name, so renaming or destroying the peer later does not alter the
        // record. An unset peer gives "-", which tells it apart from a peer with an empty name.
        peerAtAwake = peer ? peer->name() : "-";
        note("awake");
    }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    static void reflect(TypeBuilder<Probe>& t) {
        t.base<Component>();
        t.field("peer", &Probe::peer);
        t.field("partner", &Probe::partner);
    }

private:
    // A probe whose name() is "Lamp" adds "Lamp.awake", then "Lamp.onEnable" and so on.
    void note(const char* hook) { journal.push_back(name() + "." + hook); }
};

// A plain record registered under a name, to be refused where a component type is expected.
struct Settings {
    int volume = 0;
    static void reflect(TypeBuilder<Settings>& t) { t.field("volume", &Settings::volume); }
};

// May be called from every test or fuzz input: the once_flag lives in an inline function, so all
// translation units share it and the registration runs a single time. Settings goes in beside the
// components although it is not one.
inline void registerSceneTestTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        TypeRegistry::registerEngineTypes();
        TypeRegistry::add<Door>("Door");
        TypeRegistry::add<AllFields>("AllFields");
        TypeRegistry::add<Probe>("Probe");
        TypeRegistry::add<Settings>("Settings");
    });
}

// Prefabs held in memory, as a reader's prefab source.
class PrefabTable {
public:
    // Stores the text unparsed, replacing an earlier text for the same path. Malformed JSON
    // therefore shows up in find(), not here.
    void add(const std::string& path, const std::string& text) { texts_[path] = text; }
    // Parses afresh on each call, so two lookups of one path give two separate Prefab objects. An
    // unknown path gives null; "props/Lamp" gets the file name "resources/props/Lamp.json".
    std::shared_ptr<const Prefab> find(const std::string& path) const {
        auto it = texts_.find(path);
        if (it == texts_.end()) return nullptr;
        std::string file = "resources/" + path + ".json";
        return std::make_shared<const Prefab>(path, file, parseContentJson(it->second, file));
    }
    // The returned function holds a pointer to this table, so the table must outlive it and stay
    // in place. Texts added after this call are still found.
    PrefabSource source() const {
        return [this](const std::string& path) { return find(path); };
    }

private:
    std::map<std::string, std::string> texts_;
};

} // namespace scenetest
