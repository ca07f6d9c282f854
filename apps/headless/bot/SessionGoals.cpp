// The session's goals: the puzzle steps in the order the saved step asks for them (the note, the clock,
// the crossings, the torch, the cabinet, the dial), a painter's detour with a paint, lingering to be caught,
// and the moves that solve each close-up once it is open.
#include <cmath>

#include "apps/headless/bot/Session.hpp"
#include "apps/headless/bot/SessionShared.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Transform.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/flow/StaticManager.hpp"
#include "game/player/InteractableDrawer.hpp"
#include "game/puzzles/ClockPuzzle.hpp"
#include "game/puzzles/DiscPuzzleHandler.hpp"
#include "game/puzzles/PuzzleHandler.hpp"

namespace bot {

// With the player in no room it returns without setting the flag, so lingering stays open for
// later.
void Session::linger() {
    if (holds("player-room None")) return;
    // Set before the wait, because act can throw out of it; the session then does not linger a
    // second time.
    lingered_ = true;
    goal_ = "lingering in a watched room";
    // Long enough for the countdown to run out: the pursuer comes.
    wait(18.0 + uniform() * 10.0);
}

// Makes one move towards the goal and returns, so the next call judges by the state the game is
// really in. The order of the branches is their priority: a carried paint, a full hand, fetching a
// paint, then the saved step. Both worlds share the step number, so real decides whether the
// puzzle can be worked on here or the mirror comes first.
void Session::playStep() {
    int step = PreferenceHandler::currentPuzzle();
    bool real = StaticManager::Instance().isRealWorld;
    // Called after a move, to name the goal and count the try. Most callers pass false even when
    // the move worked, since success shows as a new step, world or goal, which restarts the count.
    // Only a goal that stays the same for more than kAttemptsPerGoal tries ends the session as
    // stuck.
    auto attempt = [&](const std::string& goal, bool done) {
        goal_ = goal;
        if (done) return;
        if (attemptGoal_ != goal) attemptGoal_ = goal, attempts_ = 0;
        if (++attempts_ > kAttemptsPerGoal) stuck("cannot " + goal + (lastRefusal_.empty() ? "" : ": " + lastRefusal_));
    };
    // A new step or a change of world is progress. It clears the refusals too, so the limit in
    // play applies to refusals since the last progress.
    if (step != lastStep_ || real != lastReal_) attempts_ = 0, refusals_ = 0, attemptGoal_.clear();
    lastStep_ = step, lastReal_ = real;
    Items hand = StaticManager::Instance().items;
    bool paint = hand == Items::RedPaint || hand == Items::BluePaint || hand == Items::YellowPaint;
    if (paint && !real && !temper_.paintSlot.empty() && !paintPlaced_) {
        // The carried paint onto the chosen mirror's slot.
        bool ok = use(temper_.paintSlot, "OpenDoors", 1.4f);
        // Placing leaves the paint in the hand; the slot takes no second one.
        if (ok) wait(1.0), paintPlaced_ = true;
        attempt("paint the " + temper_.paintSlot, false);
        // Half the limit, so the detour is dropped before attempt would end the whole session over
        // it.
        if (!ok && attempts_ > kAttemptsPerGoal / 2) paintPlaced_ = true; // give up on it: drop it below
        return;
    }
    // The torch stays in the hand because step 1 needs it, and so does a paint in the real world
    // that still has to reach its slot. If the drop button is not showing, the session carries on
    // with the step, hand full.
    if (hand != Items::None && hand != Items::Torch && !(paint && real && !paintPlaced_ && !temper_.paintSlot.empty()) &&
        GameManager::Instance && shown(GameManager::Instance->uiManager->ItemDrop)) {
        goal_ = "put down what is in the hand";
        act("tap-action ItemDrop");
        wait(1.0);
        return;
    }
    // A painter takes a paint along before the first crossing after the clock.
    if (real && step >= 1 && !temper_.paintSlot.empty() && !paintTaken_ && hand == Items::None) {
        // Indexed by temper_.paint, as is kinds below, so the two must keep the same order. The
        // empty name means the blue paint has no container: box and drawer stay null and the paint
        // is picked up directly.
        static const char* const containers[] = {"Bedside Table", "", "TV Cabinet"}; // red, blue, yellow
        const char* kinds[] = {"RedPaint", "BluePaint", "YellowPaint"};
        std::string container = containers[temper_.paint], kind = kinds[temper_.paint];
        engine::GameObject* box = container.empty() ? nullptr : world().find(container);
        InteractableDrawer* drawer = box ? box->getComponent<InteractableDrawer>() : nullptr;
        if (drawer && !drawer->isDoorOpen) {
            bool ok = use(container, "OpenDoors", 1.1f);
            if (ok) wait(1.2);
            attempt("open the " + container + " for the paint", false);
            return;
        }
        if (!world().find(kind)) {
            paintTaken_ = true; // carried off or placed in an earlier run
            return;
        }
        bool ok = use(kind, "ItemPick", 1.2f);
        if (ok) wait(1.0);
        // Taken from the hand and not from ok, so a pick that was accepted but left the hand empty
        // is tried again.
        paintTaken_ = StaticManager::Instance().items != Items::None;
        attempt("take the " + kind, false);
        if (!ok && attempts_ > kAttemptsPerGoal / 2) paintTaken_ = true;
        return;
    }
    if (real && step == 0) {
        engine::GameObject* table = world().find("Bedside Table");
        InteractableDrawer* drawer = table ? table->getComponent<InteractableDrawer>() : nullptr;
        // Without a drawer component on the table the note is skipped and the session goes
        // straight to the clock.
        if (temper_.readsNote && !noteRead_ && drawer) {
            engine::GameObject* note = world().find("Note");
            // A note that cannot be found is treated like a closed drawer: the drawer is used and
            // the next call looks again. Past this check note is not null.
            if (!drawer->isDoorOpen || !note) {
                bool ok = use("Bedside Table", "OpenDoors", 1.1f);
                if (ok) wait(1.2);
                attempt("open the bedside drawer", false);
                return;
            }
            goal_ = "read the note";
            // Reading presses no button: standing within 1.3 and looking at the note for 0.5 to
            // 1.5 seconds counts as read. If either move fails, noteRead_ stays false and the try
            // is counted.
            if (goNear(*note, 1.3f) && aimAt(*note)) {
                wait(0.5 + uniform());
                noteRead_ = true;
            }
            attempt("read the note", noteRead_);
            return;
        }
        bool ok = use("Clock", "ItemPick", 1.4f);
        if (ok) act("frames 2");
        attempt("open the clock", false);
        return;
    }
    // Either the real world with the clock solved, or the mirror world with it unsolved. In both
    // cases the next puzzle is on the other side.
    if (real || step == 0) {
        bool ok = use("Mirror", "SceneSwitch", 1.4f);
        if (ok) wait(9.0);
        attempt("cross the mirror", false);
        return;
    }
    // Some players go back through the mirror once to look around, and return.
    if (temper_.crossesBack && !crossedBack_ && step <= 3 && chance(0.15)) {
        goal_ = "cross back to the real world";
        bool ok = use("Mirror", "SceneSwitch", 1.4f);
        if (ok) wait(9.0), crossedBack_ = true;
        attempt("cross back to the real world", false);
        return;
    }
    switch (step) {
    case 1:
        // The branches run from the latest stage to the earliest, so each call finds where the
        // torch is: in the hand, already placed, or still behind the cabinet door.
        if (hand == Items::Torch) {
            bool ok = use("TorchPlacer", "ItemPlace", 1.2f);
            if (ok) wait(1.5);
            attempt("place the torch on the lamp stand", false);
        } else if (StaticManager::Instance().isTorchPlaced) {
            bool ok = use("ShadowPuzzle", "ItemPick", 1.3f);
            if (ok) act("frames 2");
            attempt("open the shadow puzzle", false);
        } else {
            engine::GameObject* cabinet = world().find("TV Cabinet");
            InteractableDrawer* drawer = cabinet ? cabinet->getComponent<InteractableDrawer>() : nullptr;
            if (drawer && !drawer->isDoorOpen) {
                bool ok = use("TV Cabinet", "OpenDoors", 1.1f);
                if (ok) wait(1.2);
                attempt("open the TV cabinet", false);
            } else {
                bool ok = use("Torch", "ItemPick", 1.2f);
                if (ok) wait(1.0);
                attempt("take the torch", false);
            }
        }
        return;
    case 2: {
        bool ok = use("CabinetDoorHinge", "OpenDoors", 1.2f);
        if (ok) act("frames 2");
        attempt("open the living-room cabinet", false);
        return;
    }
    case 3: {
        bool ok = use("Dial Lock", "ItemPick", 1.4f);
        if (ok) act("frames 2");
        attempt("open the dial lock", false);
        return;
    }
    default:
        // No attempt is counted here, so a long ending does not pass for a stuck goal; the time
        // budget in checkpoint still applies.
        goal_ = "watching the ending";
        wait(1.0);
        return;
    }
}

// Taps until the piece's count reaches totalRotations, with mirrorCount choosing which of its two
// counters is read. The piece is looked up anew each round, as a tap may have ended the puzzle and
// removed it. Ten rounds at most, waiting rounds included; a later call goes on from the count
// reached.
void Session::tapUntilDone(const std::string& piece, bool mirrorCount) {
    for (int i = 0; i < 10; ++i) {
        engine::GameObject* object = world().find(piece);
        ClockPuzzle* puzzle = object ? object->getComponent<ClockPuzzle>() : nullptr;
        if (!puzzle) return;
        int turned = mirrorCount ? puzzle->mrotCount : puzzle->rotCount;
        if (turned >= puzzle->totalRotations) return;
        if (!puzzle->readyToTurn()) {
            wait(0.2);
            continue;
        }
        act("tap-object " + quoted(piece));
        // An impatient second tap while it turns only ticks.
        if (temper_.randomInput && chance(0.3)) act("tap-object " + quoted(piece));
        wait(1.1 + uniform() * 0.4);
    }
}

void Session::solveCloseUp() {
    std::string name;
    // If several handlers match, the last one gives the name. An open disc view takes precedence
    // over it below.
    for (PuzzleHandler* h : world().findObjectsOfType<PuzzleHandler>())
        if (h->openCloseUp() || (h->DialerPuzzle && h->DialerPuzzle->activeInHierarchy())) name = h->gameObject().name();
    bool disc = false;
    for (DiscPuzzleHandler* d : world().findObjectsOfType<DiscPuzzleHandler>()) disc = disc || d->openView();
    goal_ = "solve the " + (disc ? std::string("disc") : name) + " close-up";
    // Shares the counter with playStep, but the goal text differs, so opening a close-up and
    // solving it are counted apart.
    if (attemptGoal_ != goal_) attemptGoal_ = goal_, attempts_ = 0;
    if (++attempts_ > kAttemptsPerGoal) stuck("cannot " + goal_ + (lastRefusal_.empty() ? "" : ": " + lastRefusal_));
    // Some players look, close it, and come back.
    if (closeUpsClosed_ < 1 && chance(temper_.closeChance)) {
        // Counted before the tap, so this happens at most once a session. If the button is
        // refused, the close-up is solved right away.
        ++closeUpsClosed_;
        wait(0.5 + uniform());
        if (tryAct("tap-button \"Close Puzzle\"")) {
            wait(0.5);
            return;
        }
    }
    if (disc) {
        for (int i = 0; i < 8; ++i) {
            engine::GameObject* spin = world().find("Spin");
            // The button going inactive ends the spinning early; eight taps are the most one call
            // makes.
            if (!spin || !spin->activeInHierarchy()) break;
            act("tap-button Spin");
            wait(1.1 + uniform() * 0.3);
        }
        if (world().find("Pin") && world().find("PinSlot")) act("drag-object Pin PinSlot " + std::to_string(between(12, 30)));
        wait(0.5);
        return;
    }
    if (name == "Clock") {
        tapUntilDone("HourNeedle", false);
        tapUntilDone("MinuteNeedle", false);
        wait(2.0);
    } else if (name == "ShadowPuzzle") {
        tapUntilDone("Shadow Mirror", true);
        wait(2.0);
    } else if (name == "Dial Lock") {
        for (const char* ring : {"Ring 1", "Ring 2"}) {
            engine::GameObject* object = world().find(ring);
            if (!object) continue;
            // Turning by -z brings the ring back to zero: at 40 degrees it is turned by -40.
            // Within 5 degrees it counts as aligned and is left alone, so a repeated call only
            // touches the ring that is still off.
            float z = wrapDegrees(object->transform().eulerAngles().z);
            if (std::fabs(z) < 5.0f) continue;
            act("turn-object " + quoted(ring) + " " + number(-z) + " " + std::to_string(between(12, 30)));
            wait(2.0);
        }
        wait(1.0);
    } else {
        // A close-up with no known name gets no move. The tries counted above end the session as
        // stuck if it stays open.
        wait(0.5);
    }
}

} // namespace bot
