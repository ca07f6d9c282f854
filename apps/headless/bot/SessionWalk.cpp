// How the session walks and looks: the player's position and facing, the waypoint graph of each world
// scene, look drags that turn the view onto a target, paths followed with the joystick (opening the doors on
// the way), and using a thing: go near, aim, tap the button the scanner shows for it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "apps/headless/bot/Session.hpp"
#include "apps/headless/bot/SessionShared.hpp"
#include "engine/core/Mathf.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/scene/Camera.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/player/CharacterRotation.hpp"
#include "game/player/DoorManual.hpp"
#include "game/player/ItemCollector.hpp"

namespace bot {

namespace {

using engine::Vector3;

// The longest look drag in one gesture, in pixels: about a screen width.
constexpr float kLongestDrag = 900.0f;
// Where the bot's eye is above the floor when the camera cannot be read (the capsule's eye height).
constexpr float kEyeHeight = 1.6f;
// How far from a low thing the bot stands, per metre it lies below the eye: the view then tilts down
// by at most 50 degrees (the look stops at 60).
constexpr float kLowestLook = 0.84f;
// The puzzle and item spots the bot heads for; they name the graph's waypoints too.
const char* const kSpots[] = {"Clock", "Mirror", "Bedside Table", "TV Cabinet", "TorchPlacer", "ShadowPuzzle",
                              "CabinetDoorHinge", "Dial Lock", "Front Door"};

float flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool inHierarchyOf(const engine::GameObject* object, const engine::GameObject& root) {
    for (const engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// Where a finger or the eye goes for an object: the middle of its own collider, else of the first collider
// below it, else its pivot.
Vector3 aimPoint(engine::GameObject& object) {
    engine::Collider* collider = object.getComponent<engine::Collider>();
    if (!collider) collider = object.getComponentInChildren<engine::Collider>();
    if (collider && collider->enabled()) {
        auto bounds = collider->bounds();
        return (bounds.min + bounds.max) * 0.5f;
    }
    return object.transform().position();
}

// The house's walkable lattice per scene; its walls and furniture never move, doors are passed through
// (the walker opens them), so one build per scene serves every session.
std::map<int, WaypointGraph>& graphs() {
    static std::map<int, WaypointGraph> cache;
    return cache;
}

bool passable(const engine::Collider& collider) {
    if (collider.isTrigger()) return true;
    for (const engine::Transform* t = &collider.gameObject().transform(); t; t = t->parent()) {
        const engine::GameObject& g = t->gameObject();
        if (g.name() == "Player") return true;
        if (g.getComponent<ItemCollector>()) return true;
        // Room doors open for the walker; the front door is locked and stays a wall.
        if (const DoorManual* door = g.getComponent<DoorManual>()) return door->isDoor && !door->isLocked && !door->isMainDoor;
    }
    return false;
}

} // namespace

engine::GameObject* Session::player() {
    if (!GameManager::Instance || !GameManager::Instance->Player) return nullptr;
    return GameManager::Instance->Player.get();
}

// Where the player stands and faces; the callers have checked that there is one, and nothing (the origin,
// north) where there is not.
Vector3 Session::playerPosition() {
    engine::GameObject* body = player();
    return body ? body->transform().position() : Vector3{};
}

float Session::playerYaw() {
    engine::GameObject* body = player();
    return body ? body->transform().eulerAngles().y : 0.0f;
}

const WaypointGraph& Session::graph() {
    int scene = engine::SceneManager::getActiveScene().buildIndex;
    auto it = graphs().find(scene);
    if (it != graphs().end()) return it->second;
    GraphSettings settings;
    settings.minX = -16, settings.maxX = 16, settings.minZ = -5, settings.maxZ = 14;
    WaypointGraph g = WaypointGraph::build(world(), settings, passable);
    for (DoorManual* door : world().findObjectsOfType<DoorManual>(true))
        g.addWaypoint(door->transform().parent() ? door->transform().parent()->gameObject().name() : door->gameObject().name(),
                      "door", aimPoint(door->gameObject()));
    for (const char* spot : kSpots)
        if (engine::GameObject* object = world().find(spot)) g.addWaypoint(spot, "spot", aimPoint(*object));
    return graphs().emplace(scene, std::move(g)).first->second;
}

void Session::turn(float yawDegrees, float pitchDegrees) {
    float dx = yawDegrees * static_cast<float>(pixelsPerDegree_);
    float dy = -pitchDegrees * static_cast<float>(pixelsPerDegree_);
    int parts = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) / kLongestDrag)));
    for (int i = 0; i < parts; ++i) {
        float px = dx / static_cast<float>(parts), py = dy / static_cast<float>(parts);
        int frames = std::clamp(static_cast<int>(std::max(std::fabs(px), std::fabs(py)) / 120.0f) + 2, 2, 12);
        float before = playerYaw();
        act("look " + number(px) + " " + number(py) + " " + std::to_string(frames));
        if (!player()) return;
        // Learn how far a pixel turns (the look speed setting changes it).
        float turned = std::fabs(wrapDegrees(playerYaw() - before));
        if (std::fabs(px) > 60.0f && turned > 3.0f)
            pixelsPerDegree_ = std::clamp(0.5 * pixelsPerDegree_ + 0.5 * std::fabs(px) / turned, 1.0, 200.0);
    }
}

bool Session::aimAt(engine::GameObject& target) {
    for (int i = 0; i < 4; ++i) {
        if (!player() || !GameManager::Instance) return false;
        engine::Camera* camera = GameManager::Instance->playerCam.get();
        Vector3 eye = camera ? camera->transform().position() : playerPosition() + Vector3{0, kEyeHeight - 0.927f, 0};
        Vector3 d = aimPoint(target) - eye;
        float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
        float pitch = -std::atan2(d.y, std::hypot(d.x, d.z)) * engine::Mathf::Rad2Deg;
        CharacterRotation* look = world().findObjectOfType<CharacterRotation>();
        float yawError = wrapDegrees(yaw - playerYaw());
        float pitchError = look ? pitch - look->pitch() : 0.0f;
        if (std::fabs(yawError) < 1.0f && std::fabs(pitchError) < 1.0f) return true;
        turn(yawError, pitchError);
    }
    return true;
}

bool Session::goNear(engine::GameObject& target, float within) {
    const WaypointGraph& g = graph();
    Vector3 spot = aimPoint(target);
    int from = g.nearest(playerPosition(), 1.5f);
    if (from < 0) {
        // Off the lattice (pushed into a corner by random input): step back and look again.
        act("joystick " + number(uniform() * 2 - 1) + " -1 0.3");
        return false;
    }
    // Low things (a torch in a drawer) need a step back: the view tilts down only so far.
    float closest = std::max(0.3f, (kEyeHeight - spot.y) * kLowestLook);
    within = std::max(within, closest + 0.5f);
    float standing = flat(playerPosition(), spot);
    // After a couple of tries from here, somewhere else: what is in the way here may not be elsewhere.
    bool elsewhere = attempts_ >= 2;
    if (standing <= within && standing >= closest && !elsewhere) return true;
    Vector3 here = playerPosition();
    std::vector<float> distance = g.distancesFrom(from);
    engine::PhysicsWorld& physics = world().system<engine::PhysicsWorld>();
    // The cheapest spot in reach from which the eye sees the target (else the cheapest in reach at all).
    auto pick = [&](bool awayFromHere) {
        int best = -1, fallback = -1;
        float bestCost = std::numeric_limits<float>::infinity(), fallbackCost = bestCost;
        for (std::size_t n = 0; n < g.nodeCount(); ++n) {
            float d = distance[n];
            Vector3 p = g.position(static_cast<int>(n));
            float off = flat(p, spot);
            if (!std::isfinite(d) || off > within || off < closest) continue;
            if (awayFromHere && flat(p, here) < 0.6f) continue;
            // A little noise so that sessions take different ways and stand at different spots.
            float cost = d + static_cast<float>(uniform()) * 1.5f;
            if (cost < fallbackCost) fallback = static_cast<int>(n), fallbackCost = cost;
            Vector3 eye{p.x, kEyeHeight, p.z};
            engine::RaycastHit hit;
            bool seen = physics.raycast({eye, spot - eye}, hit, (spot - eye).magnitude() + 0.5f) && hit.transform &&
                        (inHierarchyOf(&hit.transform->gameObject(), target) ||
                         inHierarchyOf(&target, hit.transform->gameObject()));
            if (seen && cost < bestCost) best = static_cast<int>(n), bestCost = cost;
        }
        return best >= 0 ? best : fallback;
    };
    int best = pick(elsewhere);
    if (best < 0 && elsewhere) best = pick(false);
    if (best < 0) {
        lastRefusal_ = "no spot to stand at within " + number(within) + " m of \"" + target.name() + "\"";
        wait(0.3);
        return false;
    }
    return followPath(g.path(from, best));
}

void Session::openDoorsOnTheWay(const std::vector<int>& path, std::size_t from) {
    const WaypointGraph& g = graph();
    Vector3 here = playerPosition();
    for (DoorManual* door : world().findObjectsOfType<DoorManual>()) {
        if (!door->isDoor || door->isOpen || door->isLocked || door->isMainDoor) continue;
        Vector3 leaf = aimPoint(door->gameObject());
        float reach = flat(here, leaf);
        if (reach > 1.3f) continue;
        bool onTheWay = false;
        for (std::size_t k = from; k < std::min(path.size(), from + 10); ++k)
            onTheWay = onTheWay || flat(g.position(path[k]), leaf) < 0.9f;
        if (!onTheWay) continue;
        goal_ += " (opening a door)";
        aimAt(door->gameObject());
        wait(0.3);
        if (GameManager::Instance && shown(GameManager::Instance->uiManager->OpenDoors)) {
            act("tap-action OpenDoors");
            wait(2.0);
        }
        return;
    }
}

bool Session::openDoorAhead() {
    Vector3 here = playerPosition();
    DoorManual* nearest = nullptr;
    float best = 2.5f;
    for (DoorManual* door : world().findObjectsOfType<DoorManual>()) {
        if (door->isOpen || door->isLocked || door->isMainDoor) continue;
        float d = flat(here, aimPoint(door->gameObject()));
        if (d < best) nearest = door, best = d;
    }
    if (!nearest) return false;
    aimAt(nearest->gameObject());
    wait(0.3);
    if (!GameManager::Instance || !shown(GameManager::Instance->uiManager->OpenDoors)) return false;
    act("tap-action OpenDoors");
    wait(2.0);
    return true;
}

bool Session::followPath(const std::vector<int>& path) {
    if (path.empty()) return false;
    const WaypointGraph& g = graph();
    std::size_t at = 0;
    int stalls = 0;
    double speed = 2.0;
    std::string goal = goal_;
    for (int step = 0; step < 300; ++step) {
        goal_ = goal;
        if (!GameStateManager::Instance || GameStateManager::Instance->GetCurrentGameState() != GameState::GAMEPLAY ||
            !player() || !player()->activeInHierarchy())
            return false;
        Vector3 here = playerPosition();
        if (flat(here, g.position(path.back())) < 0.3f) return true;
        // The path node we are at: the nearest of the next few.
        float nearest = std::numeric_limits<float>::infinity();
        std::size_t limit = std::min(path.size(), at + 12);
        for (std::size_t k = at; k < limit; ++k) {
            float d = flat(here, g.position(path[k]));
            if (d < nearest) nearest = d, at = k;
        }
        openDoorsOnTheWay(path, at);
        std::size_t ahead = at;
        for (std::size_t k = at; k < std::min(path.size(), at + 12); ++k)
            if (g.straight(here, g.position(path[k]))) ahead = k;
        Vector3 next = g.position(path[ahead]);
        if (ahead == at && ahead + 1 < path.size()) next = g.position(path[ahead + 1]);
        Vector3 d = next - here;
        float yaw = std::atan2(d.x, d.z) * engine::Mathf::Rad2Deg;
        float error = wrapDegrees(yaw - playerYaw());
        CharacterRotation* look = world().findObjectOfType<CharacterRotation>();
        float level = look ? 8.0f - look->pitch() : 0.0f; // eyes a little down, as one walks
        if (std::fabs(error) > 6.0f || std::fabs(level) > 20.0f) turn(error, std::fabs(level) > 20.0f ? level : 0.0f);
        double seconds = std::clamp(flat(here, next) / speed, 0.15, 0.6);
        act("joystick 0 1 " + number(seconds));
        if (!player()) return false;
        float moved = flat(playerPosition(), here);
        if (moved > 0.1f) speed = std::clamp(0.5 * speed + 0.5 * moved / seconds, 0.5, 8.0);
        if (moved > 0.05f) {
            stalls = 0;
            continue;
        }
        ++stalls;
        if (stalls == 2 && openDoorAhead()) continue;
        if (stalls >= 3) act("joystick " + number(chance(0.5) ? 1 : -1) + " -0.6 0.3");
        if (stalls > 8) return false;
    }
    return false;
}

// Goes to the object, looks at it and taps the button the scanner shows for it. False when the button
// never showed.
bool Session::use(const std::string& target, const std::string& button, float within) {
    engine::GameObject* object = world().find(target);
    if (!object) {
        lastRefusal_ = "\"" + target + "\" is nowhere to be seen";
        return false;
    }
    if (!goNear(*object, within)) return false;
    for (int i = 0; i < 3; ++i) {
        if (!aimAt(*object)) return false;
        wait(0.3);
        if (!GameManager::Instance || !GameManager::Instance->uiManager) return false;
        if (shown(GameManager::Instance->uiManager->buttonNamed(button))) {
            act("tap-action " + button);
            // A hasty finger taps twice; the second tap finds the button gone or does it again (a drawer
            // tapped twice slides back). Having undone its own move once, the player takes more care.
            if (temper_.hasty && attempts_ <= 1 && chance(0.4)) tryAct("tap-action " + button);
            return true;
        }
        // Not close enough or something in the way: a step closer; right over it: a step back.
        Vector3 spot = aimPoint(*object);
        bool over = flat(playerPosition(), spot) < (kEyeHeight - spot.y) * kLowestLook;
        act(over ? "joystick 0 -1 0.25" : "joystick 0 1 0.2");
    }
    lastRefusal_ = "the " + button + " button did not show at \"" + target + "\"";
    return false;
}

} // namespace bot
