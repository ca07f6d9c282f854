/*
 * Lets scenario scripts drive the game's flow and check what came of it. Commands act on the
 * GameStateManager, the settings, the device locales and the scene to load, and expectations
 * compare what they read with the script's words and call r.fail on a difference. Design events,
 * vibrations and notifications are read as streams: each has a cursor kept at file level, so a
 * check sees what came after the previous one. Notifications are gathered here by a listener that
 * a launch hook subscribes, while the other two streams are read from the analytics log and the
 * platform.
 */
#include "game/flow/FlowScenarioCommands.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/Statics.hpp"
#include "engine/loader/SceneManager.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Languages.hpp"
#include "engine/platform/ScenarioRunner.hpp"
#include "game/flow/GameSettings.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/flow/LanguageChoice.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/Utilities.hpp"
#include "sdk/analytics/AnalyticsLog.hpp"
#include "sdk/analytics/GameAnalytics.hpp"

namespace {

using engine::ScenarioRunner;
using Args = ScenarioRunner::Args;

// How far `expect events` has read the design events sent so far.
uint64_t eventsCursor = 0; // how many of them it has read
// The state-change notifications raised since launch, and how far `expect notifications` has read them.
std::vector<GameState> notified;
// Index in notified of the first entry no check has read; entries before it stay in the vector
// until the reset below.
std::size_t notifiedCursor = 0;
// True once recordNotification is subscribed; the reset clears it so that the launch hook can
// subscribe again.
bool recordingNotifications = false;
std::size_t vibrationCursor = 0; // how many of the platform's vibrations `expect vibrations` has read
// Puts the cursors, the recorded states and the subscription flag back together. A cursor left
// above zero while its stream starts again from nothing would skip the first entries.
const engine::StaticReset cursorReset("game.FlowScenarioCommands", [] {
    eventsCursor = 0;
    notified.clear();
    notifiedCursor = 0;
    recordingNotifications = false;
    vibrationCursor = 0;
});

void recordNotification(GameState state) { notified.push_back(state); }

// Subscribed at launch, before any scene's object, so it hears every notification in the order raised.
void recordNotifications() {
    // Keeps to one subscription between resets, however often the hook runs.
    if (recordingNotifications) return;
    GameStateManager::OnGameStateChangedEvent.add(&recordNotification);
    recordingNotifications = true;
}

// Handlers reach the state manager through this check, so a script that asks too early gets a
// message and not a null dereference. It counts on r.fail not returning, as does stateArg, which
// has no value to give after it.
GameStateManager& manager(ScenarioRunner& r) {
    if (!GameStateManager::Instance) r.fail("no GameStateManager is registered (is the first scene loaded and started?)");
    return *GameStateManager::Instance;
}

GameState stateArg(ScenarioRunner& r, const std::string& word) {
    // The list of names in the message below is plain text, so a state added later has to be added
    // there by hand.
    if (auto s = gameStateFromName(word)) return *s;
    r.fail("unknown game state \"" + word + "\" (MAINMENU, GAMEPLAY, PAUSED, LEVEL_COMPLETE, LEVEL_FAILED, SETTINGS, "
           "GAME_QUIT, LOADING, LEVEL_SELECTION, CUSTOMIZATION, IAP_STORE, ACCESSIBILITY)");
}

// Puts each word in quotes with a space between, so names that contain spaces stay readable. An
// empty list gives an empty string; callers that want to print "none" test for that themselves.
std::string join(const std::vector<std::string>& words) {
    std::ostringstream out;
    for (std::size_t i = 0; i < words.size(); ++i) out << (i ? " " : "") << '"' << words[i] << '"';
    return out.str();
}

std::string stackText(const std::vector<GameState>& stack) {
    std::vector<std::string> names;
    for (GameState s : stack) names.push_back(toString(s));
    return join(names);
}

// Once GameAnalytics has started, the value is pushed as an update; before that it is written to
// the settings. It is a JSON string either way, so 5 is handed over as the text "5" and not as a
// number.
void remoteConfig(ScenarioRunner& r, const Args& a) {
    nlohmann::json value = a[1];
    if (sdk::GameAnalytics::isInitialized()) {
        sdk::GameAnalytics::pushRemoteConfigs({{a[0], value}});
        return;
    }
    if (!GameSettings::set("/gameAnalytics/remoteConfig/" + a[0], value)) r.fail("cannot set remote key \"" + a[0] + "\"");
}

// Design events the tap has let go since the last check cannot be matched; say so rather than mislead.
std::string droppedNote(uint64_t dropped) {
    return dropped == 0 ? std::string() : " (and " + std::to_string(dropped) + " earlier ones no longer held)";
}

// Looks for the wanted names in order among the events after the cursor, skipping others in
// between. With A, B, C, D sent and A, C wanted, at ends at 3: B is used up and D is left for the
// next check. A mismatch leaves through r.fail before the cursor advances.
void expectEvents(ScenarioRunner& r, const Args& wanted) {
    // Pulls the cursor back if the log's count is now smaller, so the read does not start beyond
    // the end.
    eventsCursor = std::min(eventsCursor, sdk::AnalyticsLog::designEventCount());
    uint64_t dropped = 0;
    std::vector<std::string> since = sdk::AnalyticsLog::designEventsSince(eventsCursor, &dropped);
    std::size_t at = 0;
    for (const std::string& name : wanted) {
        while (at < since.size() && since[at] != name) ++at;
        if (at == since.size())
            r.fail("design event \"" + name + "\" was not sent in that order; sent since the last check: " +
                   join(since) + droppedNote(dropped));
        // Steps past the match, so a name wanted twice needs two events.
        ++at;
    }
    // The cursor counts events sent, not entries returned, so those the log no longer holds are
    // added too. From 10, with 5 dropped and at 3, it becomes 18.
    eventsCursor += dropped + at;
}

// Every design event since the last events check, and nothing else ("none": nothing at all).
void expectEventsExactly(ScenarioRunner& r, const Args& wanted) {
    uint64_t dropped = 0;
    std::vector<std::string> since = sdk::AnalyticsLog::designEventsSince(eventsCursor, &dropped);
    // A lone "none" stands for the empty list; beside other names it is compared as an event name.
    std::vector<std::string> expected = wanted.size() == 1 && wanted[0] == "none" ? std::vector<std::string>{} : wanted;
    // Dropped events fail the check even if the held ones match, because the whole list can no
    // longer be compared.
    if (since != expected || dropped > 0)
        r.fail("design events since the last check: " + join(since) + droppedNote(dropped) +
               "; expected exactly: " + join(expected));
    // After a match everything sent so far counts as read, also for expectEvents, which shares
    // this cursor.
    eventsCursor = sdk::AnalyticsLog::designEventCount();
}

void expectNoEvent(ScenarioRunner& r, const Args& a) {
    // Uses the log's count for the name and ignores the cursor, so an event that an earlier check
    // has read still fails here.
    if (sdk::AnalyticsLog::designEventCount(a[0]) > 0) r.fail("design event \"" + a[0] + "\" was sent");
}

// The name picks the accessor and also how the wanted text is parsed, as an integer or as a flag,
// since the parsing happens inside the chosen lambda.
void expectPref(ScenarioRunner& r, const Args& a) {
    const std::string& name = a[0];
    auto checkInt = [&](int actual) {
        if (actual != r.integer(a[1])) r.fail(name + " is " + std::to_string(actual) + ", expected " + a[1]);
    };
    auto checkFlag = [&](bool actual) {
        if (actual != r.flag(a[1])) r.fail(name + " is " + (actual ? "true" : "false") + ", expected " + a[1]);
    };
    if (name == "currentPuzzle") checkInt(PreferenceHandler::currentPuzzle());
    else if (name == "coins") checkInt(PreferenceHandler::coins());
    else if (name == "isIntroComplete") checkInt(PreferenceHandler::isIntroComplete());
    else if (name == "isTutorialCompleted") checkFlag(PreferenceHandler::isTutorialCompleted());
    else if (name == "IsSoundOn") checkFlag(PreferenceHandler::IsSoundOn());
    else if (name == "IsMusicOn") checkFlag(PreferenceHandler::IsMusicOn());
    else if (name == "removeAds") checkFlag(PreferenceHandler::removeAds());
    else if (name == "leftHanded") checkFlag(PreferenceHandler::leftHanded());
    else if (name == "largeSubtitles") checkFlag(PreferenceHandler::largeSubtitles());
    else if (name == "vibrationOn") checkFlag(PreferenceHandler::vibrationOn());
    else
        r.fail("unknown preference \"" + name + "\" (currentPuzzle, coins, isIntroComplete, isTutorialCompleted, "
               "IsSoundOn, IsMusicOn, removeAds, leftHanded, largeSubtitles, vibrationOn)");
}

// The vibration patterns asked of the device since the last check are exactly these, each written as its
// milliseconds joined by commas ("45,110,30"); "none": there were none.
void expectVibrations(ScenarioRunner& r, const Args& wanted) {
    const std::vector<std::vector<int>>& kept = engine::Application::vibrations();
    const std::size_t asked = engine::Application::vibrationsAsked();
    // The platform's list may be shorter than its running count. If more patterns came since the
    // last check than it holds, the comparison could not be complete, so the check stops here.
    if (asked - vibrationCursor > kept.size()) r.fail("more vibrations since the last check than the platform keeps");
    std::vector<std::string> since;
    // New patterns sit at the end of the list. With 5 kept, 12 asked and the cursor at 10, the
    // loop starts at 5 - 2 = 3 and reads entries 3 and 4. The min keeps the unsigned subtraction
    // from wrapping.
    for (std::size_t i = kept.size() - std::min(asked - vibrationCursor, kept.size()); i < kept.size(); ++i) {
        std::string pattern;
        for (int ms : kept[i]) {
            if (!pattern.empty()) pattern += ',';
            pattern += std::to_string(ms);
        }
        since.push_back(pattern);
    }
    // Moves before the comparison, so these vibrations count as read even when the check fails.
    vibrationCursor = asked;
    const std::vector<std::string> expected =
        wanted.size() == 1 && wanted[0] == "none" ? std::vector<std::string>{} : wanted;
    const std::string sent = since.empty() ? std::string("none") : join(since);
    if (since != expected) r.fail("the vibrations since the last check: " + sent);
}

// The state-change notifications since the last check are exactly these ("none": there were none).
void expectNotifications(ScenarioRunner& r, const Args& wanted) {
    // Names are turned into states first, so an unknown one fails before the cursor moves.
    std::vector<GameState> expected;
    if (!(wanted.size() == 1 && wanted[0] == "none"))
        for (const std::string& w : wanted) expected.push_back(stateArg(r, w));
    // The min keeps the start iterator inside the vector whatever the cursor holds.
    std::vector<GameState> since(notified.begin() + static_cast<std::ptrdiff_t>(std::min(notifiedCursor, notified.size())),
                                 notified.end());
    notifiedCursor = notified.size();
    if (since != expected)
        r.fail("the state-change notifications since the last check: " + (since.empty() ? "none" : stackText(since)) +
               "; expected: " + (expected.empty() ? "none" : stackText(expected)));
}

// What a record says beyond its SDK, kind and bookkeeping, as JSON text.
std::string recordText(nlohmann::json record) {
    // The record was passed by value, so erasing keys leaves the caller's copy whole.
    for (const char* key : {"sdk", "type", "seq", "ts"}) record.erase(key);
    // Invalid UTF-8 is replaced because dump would otherwise throw. The indent of -1 gives compact
    // text, so a script must search for "score":5 with no space after the colon.
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Succeeds on the first record whose text contains the wanted part. There is no cursor, so records
// that earlier checks have matched count again; the code after the loop only builds the failure
// message.
void expectAnalytics(ScenarioRunner& r, const Args& a) {
    const std::string &sdkName = a[0], &type = a[1], &text = a[2];
    std::vector<nlohmann::json> records = sdk::AnalyticsLog::records(sdkName, type);
    for (const auto& record : records)
        if (recordText(record).find(text) != std::string::npos) return;
    // With no record of that SDK and type, the message lists each pair that was sent, once and in
    // order of first appearance, which exposes a misspelt argument.
    if (records.empty()) {
        std::vector<std::string> kinds;
        for (const auto& record : sdk::AnalyticsLog::records("", "")) {
            std::string kind = record.value("sdk", "") + " " + record.value("type", "");
            if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
        }
        r.fail("no " + sdkName + " " + type + " record was sent; kinds sent: " + (kinds.empty() ? "none" : join(kinds)));
    }
    std::string last;
    // Quotes three records at most: with 5 the loop starts at 2, with 2 it starts at 0. Testing
    // the size first avoids an unsigned wrap.
    for (std::size_t i = records.size() > 3 ? records.size() - 3 : 0; i < records.size(); ++i)
        last += (last.empty() ? "" : ", ") + recordText(records[i]);
    r.fail("no " + sdkName + " " + type + " record contains \"" + text + "\"; " + std::to_string(records.size()) +
           " were sent, the last: " + last);
}

// An asynchronous load completes once its reader thread has finished, however many frames that takes;
// frames run (with a moment's pause between them for the reader) until the scene is in.
void awaitScene(ScenarioRunner& r, const Args& a) {
    float limit = a.size() > 1 ? r.number(a[1]) : 10.0f;
    // Rounds the limit to the nearest whole frame: 10 seconds at a step of 0.02 gives 500. The
    // loop then runs 500 frames but looks 501 times, so a scene that becomes active in the last
    // frame is still seen.
    int frames = static_cast<int>(limit / r.frameStep() + 0.5f);
    for (int i = 0; i <= frames; ++i) {
        if (engine::SceneManager::getActiveScene().path == a[0]) return;
        if (i == frames) break;
        r.frames(1);
        // This real time is not part of the limit, which is counted in frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::ostringstream text;
    text << "scene \"" << a[0] << "\" was not active within " << limit << " seconds; the active scene is \""
         << engine::SceneManager::getActiveScene().path << "\"";
    r.fail(text.str());
}

// Each entry holds its help text, the least and greatest number of arguments, and the handler; -1
// leaves the greatest open. Handlers index their arguments without a check, so the minimum must
// cover every index they read unconditionally.
void registerCommands() {
    ScenarioRunner::addCommand("state", {"STATE — requests a game state (ChangeGameState)", 1, 1,
                                         [](ScenarioRunner& r, const Args& a) { manager(r).ChangeGameState(stateArg(r, a[0])); }});
    ScenarioRunner::addCommand("back", {"— the back key: the back step of the state stack", 0, 0,
                                        [](ScenarioRunner& r, const Args&) { manager(r).BackState(); }});
    ScenarioRunner::addCommand("loading-complete",
                               {"— ends the loading protocol as the loading popup does: GAMEPLAY for the gameplay "
                                "path, MAINMENU otherwise",
                                0, 0, [](ScenarioRunner& r, const Args&) { manager(r).CompleteLoading(); }});
    // Only stores the path and starts nothing, so a script has to give it before the load begins.
    ScenarioRunner::addCommand("next-scene", {"PATH — sets the scene the loading protocol is to load", 1, 1,
                                              [](ScenarioRunner&, const Args& a) { Utilities::nextSceneToLoadPath = a[0]; }});
    ScenarioRunner::addCommand("setting", {"POINTER=VALUE — overrides a value of the settings file", 1, 1,
                                           [](ScenarioRunner& r, const Args& a) {
                                               // A bad assignment fails here and is not kept for
                                               // later launches.
                                               if (!GameSettings::setFromText(a[0])) r.fail("bad setting \"" + a[0] + "\"");
                                               // The lambda owns a copy of the text because it can
                                               // run after this call's arguments are gone.
                                               r.keepAcrossRelaunch([assignment = a[0]] { GameSettings::setFromText(assignment); });
                                           }});
    ScenarioRunner::addCommand("await-scene",
                               {"PATH [SECONDS] — runs frames until that scene is active (an asynchronous load has "
                                "finished); fails after SECONDS of frames (default 10)",
                                1, 2, awaitScene});
    ScenarioRunner::addCommand("device-locale",
                               {"LOCALE... — the device's preferred locales (es-ES, pt_BR.UTF-8), most preferred first, "
                                "as a phone set to them reports; the game follows them unless a language was chosen",
                                1, -1, [](ScenarioRunner&, const Args& a) {
                                    // The locales are set before apply runs, so that it sees the
                                    // new ones.
                                    engine::Languages::setDeviceLocales(a);
                                    LanguageChoice::apply();
                                }});
    ScenarioRunner::addCommand("remote-config",
                               {"KEY VALUE — the analytics service's remote value (an update once it has started)", 2, 2,
                                remoteConfig});
}

// A handler that returns normally has passed; r.fail is the way to report a difference.
void registerExpectations() {
    ScenarioRunner::addExpectation("state", {"STATE — the current game state", 1, 1, [](ScenarioRunner& r, const Args& a) {
                                                 GameState actual = manager(r).GetCurrentGameState();
                                                 if (actual != stateArg(r, a[0]))
                                                     r.fail(std::string("the state is ") + toString(actual) + ", expected " + a[0]);
                                             }});
    ScenarioRunner::addExpectation("previous", {"STATE — previousGameState", 1, 1, [](ScenarioRunner& r, const Args& a) {
                                                    GameState actual = manager(r).previousGameState;
                                                    if (actual != stateArg(r, a[0]))
                                                        r.fail(std::string("previousGameState is ") + toString(actual) +
                                                               ", expected " + a[0]);
                                                }});
    ScenarioRunner::addExpectation("stack", {"STATE... — the whole state stack, bottom first", 1, -1,
                                             [](ScenarioRunner& r, const Args& a) {
                                                 // The two lists must agree in length as well as
                                                 // order, so naming just the top of the stack is not
                                                 // enough.
                                                 std::vector<GameState> wanted;
                                                 for (const auto& w : a) wanted.push_back(stateArg(r, w));
                                                 const auto& actual = manager(r).stateStack();
                                                 if (actual != wanted) r.fail("the stack is " + stackText(actual));
                                             }});
    ScenarioRunner::addExpectation("events", {"NAME... — these design events were sent in this order since the last "
                                              "`expect events` (others may come between)",
                                              1, -1, expectEvents});
    ScenarioRunner::addExpectation("events-exactly", {"NAME...|none — the design events sent since the last events check are "
                                                      "exactly these, in this order",
                                                      1, -1, expectEventsExactly});
    ScenarioRunner::addExpectation("no-event", {"NAME — that design event has not been sent", 1, 1, expectNoEvent});
    ScenarioRunner::addExpectation("pref", {"NAME VALUE — a preference read through its accessor (defaults and the "
                                            "only-1-is-true rule apply)",
                                            2, 2, expectPref});
    ScenarioRunner::addExpectation("vibrations", {"PATTERN...|none — the vibration patterns (milliseconds joined by "
                                                  "commas) asked of the device since the last check, in order",
                                                  1, -1, expectVibrations});
    ScenarioRunner::addExpectation("notifications", {"STATE...|none — the state-change notifications raised since the "
                                                     "last check, in order, and no others",
                                                     1, -1, expectNotifications});
    ScenarioRunner::addExpectation("analytics", {"SDK TYPE TEXT — an analytics record of that SDK and type whose "
                                                 "content contains TEXT was sent",
                                                 3, 3, expectAnalytics});
    ScenarioRunner::addExpectation("spawn-time", {"SECONDS — the pursuer's countdown length", 1, 1,
                                                  [](ScenarioRunner& r, const Args& a) {
                                                      // Compared exactly, with no tolerance.
                                                      if (Utilities::EnemySpawnTime != r.number(a[0]))
                                                          r.fail("EnemySpawnTime is " + std::to_string(Utilities::EnemySpawnTime));
                                                  }});
}

} // namespace

// The launch hook is added once even if this is called again, while commands and expectations are
// registered on each call. Without the hook nothing would be recorded for expectNotifications to
// read.
void registerFlowScenarioCommands() {
    static std::once_flag once;
    std::call_once(once, [] { ScenarioRunner::addLaunchHook(recordNotifications); });
    registerCommands();
    registerExpectations();
}
