/*
 * Compares the state of the pursuer and the player camera with the words of a scenario step. Each
 * handler reads its first word, then fetches the live object through pursuer or playerCamera, and
 * fails with the actual and the wanted value if they differ. A mistyped first word is therefore
 * reported even when no world scene is loaded. Nothing in the scene is changed.
 */
#include "game/mirror/PursuerScenarioCommands.hpp"

#include <cmath>
#include <mutex>
#include <sstream>
#include <string>

#include "engine/platform/ScenarioRunner.hpp"
#include "engine/render/PostEffects.hpp"
#include "engine/scene/Camera.hpp"
#include "game/flow/GameManager.hpp"
#include "game/mirror/EnemySpawnEffects.hpp"
#include "game/mirror/VitrakAi.hpp"

namespace {

using engine::ScenarioRunner;
using Args = ScenarioRunner::Args;

// Used only in the failure text of roomArg; it has to list the same rooms as the loop there.
const char* const kRoomNames = "MainRoom, BedRoom, TvRoom";

VitrakAi& pursuer(ScenarioRunner& r) {
    // The dereference below relies on r.fail not returning.
    if (!VitrakAi::Instance) r.fail("no VitrakAi is registered (is the mirror world loaded?)");
    return *VitrakAi::Instance;
}

engine::Camera& playerCamera(ScenarioRunner& r) {
    // The two links are tested separately, so the message tells an unloaded scene from a manager
    // without a camera.
    if (!GameManager::Instance) r.fail("no GameManager is registered (is a world scene loaded?)");
    if (!GameManager::Instance->playerCam) r.fail("the GameManager has no playerCam");
    return *GameManager::Instance->playerCam;
}

bool onOff(ScenarioRunner& r, const std::string& word) {
    if (word == "on") return true;
    if (word == "off") return false;
    r.fail("expected on or off, not \"" + word + "\"");
}

RoomType roomArg(ScenarioRunner& r, const std::string& word, bool noneAllowed) {
    for (RoomType room : {RoomType::MainRoom, RoomType::BedRoom, RoomType::TvRoom, RoomType::None}) {
        // None is accepted for the player's room, since the player may be between rooms, but not
        // for the pursuer's target. When it is not accepted, the message leaves it out as well.
        if (room == RoomType::None && !noneAllowed) continue;
        if (word == toString(room)) return room;
    }
    r.fail("unknown room \"" + word + "\" (" + kRoomNames + (noneAllowed ? ", None)" : ")"));
}

// Takes the raw number because the pursuer stores its target as an integer. A value that is no
// room is printed as that number, so the failure message still shows it.
std::string roomName(int32_t value) {
    for (RoomType room : {RoomType::None, RoomType::MainRoom, RoomType::BedRoom, RoomType::TvRoom})
        if (static_cast<int32_t>(room) == value) return toString(room);
    return std::to_string(value);
}

void expectPursuerTime(ScenarioRunner& r, const Args& a) {
    float wanted = r.number(a[0]);
    float actual = pursuer(r).countdownTime();
    // Allows for float rounding in the countdown: 12.00005 passes for 12, while 12.001 fails.
    if (std::fabs(actual - wanted) > 1e-4f) {
        std::ostringstream out;
        out << "the pursuer's countdown stands at " << actual << ", expected " << wanted;
        r.fail(out.str());
    }
}

void expectPursuerTarget(ScenarioRunner& r, const Args& a) {
    RoomType wanted = roomArg(r, a[0], false);
    int32_t actual = pursuer(r).currentRoomToEnter;
    if (actual != static_cast<int32_t>(wanted))
        r.fail("the pursuer heads for " + roomName(actual) + ", expected " + a[0]);
}

void expectPlayerRoom(ScenarioRunner& r, const Args& a) {
    RoomType wanted = roomArg(r, a[0], true);
    // RoomsManager writes this value only after its enter delay, so a check made right after the
    // player walks in still sees the earlier one.
    RoomType actual = pursuer(r).currentRoomType;
    if (actual != wanted) r.fail(std::string("the player's room is ") + toString(actual) + ", expected " + a[0]);
}

void expectDetectEffect(ScenarioRunner& r, const Args& a) {
    bool wanted = onOff(r, a[0]);
    auto* effects = playerCamera(r).getComponent<EnemySpawnEffects>();
    // A missing component fails even when off is wanted, unlike the colour effect below.
    if (!effects) r.fail("the player camera has no EnemySpawnEffects");
    // The component disables itself when its shake has run out, so on means that the shake is
    // still going.
    if (effects->enabled() != wanted)
        r.fail(std::string("the detection effect is ") + (effects->enabled() ? "on" : "off") + ", expected " + a[0]);
}

void expectColourEffect(ScenarioRunner& r, const Args& a) {
    bool wanted = onOff(r, a[0]);
    auto* colour = playerCamera(r).getComponent<engine::ColorEffect>();
    // A camera without the component counts as off.
    bool actual = colour && colour->active();
    if (actual != wanted)
        r.fail(std::string("the colour effect is ") + (actual ? "on" : "off") + ", expected " + a[0]);
    if (a.size() < 2) return;
    // The order has to follow the numeric values of the effect's kind, as the index is compared
    // with them and also picks the name for the message: sepia is index 1.
    const char* kinds[] = {"greyscale", "sepia", "negative"};
    int index = -1;
    for (int i = 0; i < 3; ++i)
        if (a[1] == kinds[i]) index = i;
    // Reached only once the on or off word has matched, so a wrong state is reported before a
    // mistyped kind.
    if (index < 0) r.fail("unknown colour effect \"" + a[1] + "\" (greyscale, sepia, negative)");
    // Needed for a step such as "off sepia": without the component the first word matches, but
    // there is no kind to read.
    if (!colour) r.fail("the player camera has no colour effect");
    int actualKind = static_cast<int>(colour->effect);
    if (actualKind != index) r.fail(std::string("the colour effect is ") + kinds[actualKind] + ", expected " + a[1]);
}

} // namespace

void registerPursuerScenarioCommands() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The two numbers are the least and the most words allowed. At least one is required
        // throughout, so handlers read a[0] unchecked; colour-effect allows a second, which its
        // handler tests for.
        ScenarioRunner::addExpectation("pursuer-time", {"SECONDS — seconds left in the pursuer's countdown", 1, 1,
                                                        expectPursuerTime});
        ScenarioRunner::addExpectation("pursuer-target", {"MainRoom|BedRoom|TvRoom — the room the pursuer heads for", 1,
                                                          1, expectPursuerTarget});
        ScenarioRunner::addExpectation("player-room", {"MainRoom|BedRoom|TvRoom|None — the player's room as the room "
                                                       "volumes report it",
                                                       1, 1, expectPlayerRoom});
        ScenarioRunner::addExpectation("detect-effect", {"on|off — the player camera's detection effect", 1, 1,
                                                         expectDetectEffect});
        ScenarioRunner::addExpectation("colour-effect", {"on|off [greyscale|sepia|negative] — the player camera's "
                                                         "colour effect (and its kind)",
                                                         1, 2, expectColourEffect});
    });
}
