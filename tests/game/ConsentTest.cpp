/*
 * Runs the consent flow against two set-ups: the real first scene booted with a chosen stored
 * value, and a handler wired by hand that starts with consent already stored. In both, the
 * preference under GDPRKey is written before the handler starts, because the start decides from it
 * whether the popup or the splash shows. The tests then tap buttons by object name and read the
 * outcome back from the preference, the live objects, the log and the consentChanged event.
 * Preferences, the handler's Instance and the popup events are reached statically, so a stored
 * value carries over between steps of a test.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/input/SyntheticInput.hpp"
#include "engine/platform/Application.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/UiDriver.hpp"
#include "game/GameTypes.hpp"
#include "game/flow/GameSettings.hpp"
#include "game/flow/GameStateManager.hpp"
#include "game/services/ConsentWithdrawPopup.hpp"
#include "game/services/Demo.hpp"
#include "game/services/GDPRHandler.hpp"
#include "game/services/GDPRPopup.hpp"
#include "GameTestSupport.hpp"

namespace {

constexpr const char* ConsentPopup = "GDPR_Popup(Clone)";
constexpr const char* WithdrawPopup = "ConsentWithdraw_Popup(Clone)";

// Keeps the order of the log and drops every other level, so comparing the result with a full list
// also fails on an extra or a misplaced info line.
std::vector<std::string> infoLines(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
        if (line.level == engine::LogLevel::Info) out.push_back(line.text);
    return out;
}

// Any object of that name, active or not.
engine::GameObject* findAny(engine::World& world, const std::string& name) {
    for (engine::GameObject* g : world.allObjects())
        if (g->name() == name) return g;
    return nullptr;
}

// An object already marked for destruction counts as gone, so callers need not know when the world
// really removes it. A missing object gives false as well.
bool alive(engine::World& world, const char* name) {
    engine::GameObject* g = world.find(name);
    return g && !g->isBeingDestroyed();
}

// The real first scene, started with whatever consent the preferences hold.
class ConsentBootTest : public GameTest {
protected:
    // With nullopt nothing is written, which is a different case from a stored 0. The value has to
    // be in place before the scene loads, since the handler reads it as it starts.
    void boot(std::optional<int> stored) {
        if (stored) engine::Prefs::setInt(GDPRHandler::GDPRKey, *stored);
        registerGameTypes();
        // Loads read a stage a frame, as the web build's do, so a load takes the same frames on any machine.
        engine::SceneManager::setBackgroundLoading(false);
        engine::SceneManager::loadScene(0);
        frames(2); // the frame that switches, then the managers' first frame
    }
    // A failed ASSERT here ends only this helper, and the calling test runs on. The null check
    // comes first because the tap dereferences the object.
    void tap(const char* name) {
        engine::GameObject* g = world.find(name);
        ASSERT_NE(g, nullptr) << name;
        ASSERT_TRUE(engine::UiDriver(world).tap(*g)) << name << " is not on screen";
    }
    // Goes through findAny because the splash objects are inactive while consent is awaited. Both
    // flags must be set, and a missing object counts as not shown.
    bool splashShown() {
        engine::GameObject* splash = findAny(world, "Splash");
        engine::GameObject* screen = findAny(world, "SplashScreen");
        return splash && screen && splash->activeSelf() && screen->activeSelf();
    }
    bool reachMainMenu() {
        // The cap of 600 frames turns a load that never finishes into a failed check instead of a
        // hang. The path is compared once more afterwards, as the loop can end either way.
        for (int i = 0; i < 600 && engine::SceneManager::getActiveScene().path != "Scenes/MainMenu"; ++i) frames(1);
        return engine::SceneManager::getActiveScene().path == "Scenes/MainMenu";
    }
};

} // namespace

TEST_F(ConsentBootTest, OnlyAStoredOneCountsAsConsentAtStart) {
    struct Row {
        std::optional<int> stored;
        bool consent;
    };
    // The row with 2 shows that the stored value is compared with one and not just tested for
    // being non-zero.
    for (Row row : {Row{std::nullopt, false}, Row{0, false}, Row{2, false}, Row{1, true}}) {
        relaunch();
        boot(row.stored);
        SCOPED_TRACE("stored " + (row.stored ? std::to_string(*row.stored) : std::string("nothing")));
        EXPECT_EQ(alive(world, ConsentPopup), !row.consent);
        EXPECT_EQ(splashShown(), row.consent);
        EXPECT_EQ(GDPRHandler::IsConsentGiven(), row.consent);
    }
}

TEST_F(ConsentBootTest, TheFirstStartWaitsForAcceptThenTheSplashGoesOn) {
    boot(std::nullopt);
    engine::SyntheticInput(world).back();
    // The stack must still hold the single MAINMENU state, so the key has neither pushed nor
    // popped anything.
    EXPECT_EQ(GameStateManager::Instance->stateStack(), std::vector<GameState>{GameState::MAINMENU})
        << "the back key is ignored before consent";
    seconds(3);
    EXPECT_EQ(engine::SceneManager::getActiveScene().path, "Scenes/Boot") << "the splash waits for consent";
    EXPECT_FALSE(splashShown());

    tap("AcceptButton");
    frames(1);
    EXPECT_EQ(engine::Prefs::getInt(GDPRHandler::GDPRKey, 0), 1);
    EXPECT_TRUE(splashShown());
    EXPECT_FALSE(alive(world, ConsentPopup));
    ASSERT_TRUE(reachMainMenu());
    // The handler drops its splash items once it has shown them, so a later accept has nothing
    // left to show.
    EXPECT_EQ(GDPRHandler::Instance->splashItems.size(), 0u);
}

TEST_F(ConsentBootTest, ThePolicyLinksOpenAsOftenAsTappedAndThePopupStays) {
    GameSettings::set("/policy/privacyPolicyUrl", "https://example.test/privacy");
    GameSettings::set("/policy/termsOfServiceUrl", "https://example.test/terms");
    boot(std::nullopt);
    int privacy = 0, terms = 0;
    GDPRPopup::onGDPRPrivacyPolicyClickedEvent.add(engine::Delegate<>::bind(&privacy, [&privacy] { ++privacy; }));
    GDPRPopup::onGDPRTermsOfServiceClickedEvent.add(engine::Delegate<>::bind(&terms, [&terms] { ++terms; }));
    // The two links alternate, so the last opened address has to change on each tap. In the second
    // round the privacy tap must replace the terms address, which a popup that reacts only once
    // would not do.
    for (int i = 0; i < 2; ++i) {
        tap("PrivacyButton");
        EXPECT_EQ(engine::Application::lastOpenedURL(), "https://example.test/privacy");
        tap("TermsButton");
        EXPECT_EQ(engine::Application::lastOpenedURL(), "https://example.test/terms");
    }
    EXPECT_EQ(privacy, 2);
    EXPECT_EQ(terms, 2);
    EXPECT_TRUE(alive(world, ConsentPopup));
    EXPECT_FALSE(splashShown());
}

namespace {

// A handler of its own with one splash item and the consent listener, already given consent.
class ConsentWithdrawTest : public GameTest {
protected:
    ConsentWithdrawTest() {
        registerGameTypes();
        engine::Prefs::setInt(GDPRHandler::GDPRKey, 1);
        splashItem = world.createGameObject("SplashItem");
        splashItem->setActive(false);
        auto* object = world.createGameObject("Consent");
        // The object stays inactive while it is wired, so that the handler finds its splash item
        // and the listener in place when setActive(true) starts it.
        object->setActive(false);
        handler = object->addComponent<GDPRHandler>();
        handler->splashItems.push_back(splashItem);
        object->addComponent<Demo>();
        GDPRHandler::consentChanged.add(engine::Delegate<bool>::bind(this, [this](bool given) { changes.push_back(given); }));
        object->setActive(true);
        frames(1);
    }
    void tap(const char* name) {
        frames(1); // laid out once, as the player saw it
        engine::GameObject* g = world.find(name);
        ASSERT_NE(g, nullptr) << name;
        ASSERT_TRUE(engine::UiDriver(world).tap(*g)) << name << " is not on screen";
    }

    engine::GameObject* splashItem = nullptr;
    GDPRHandler* handler = nullptr;
    std::vector<bool> changes;
};

} // namespace

TEST_F(ConsentWithdrawTest, YesOpensANewConsentPopupAndNoChangesNothing) {
    struct Row {
        const char* button;
        int storedAfter;
        bool consentPopupAfter;
        std::vector<std::string> lines;
        std::vector<bool> changes;
    };
    const Row rows[] = {
        {"YesButton", 0, true,
         {"<color=green>Consent Withdraw Popup Show</color>", "Consent Withdraw Accept Clicked.",
          "<color=red>Consent Withdraw Popup Close</color>", "<color=green>GDPR Popup Show</color>"},
         {false}},
        {"NoButton", 1, false,
         {"<color=green>Consent Withdraw Popup Show</color>", "Consent Withdraw Reject Clicked.",
          "<color=red>Consent Withdraw Popup Close</color>"},
         {}},
    };
    ASSERT_TRUE(splashItem->activeSelf()) << "consent was stored: the splash item shows at once";
    ASSERT_FALSE(alive(world, ConsentPopup));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        // The YesButton row leaves 0 stored, so consent is put back before each row.
        engine::Prefs::setInt(GDPRHandler::GDPRKey, 1);
        changes.clear();
        engine::LogCapture log;
        handler->ShowConsentWithdrawPopup();
        tap(row.button);
        frames(2);
        // The default of -1 tells a missing key from a stored 0.
        EXPECT_EQ(engine::Prefs::getInt(GDPRHandler::GDPRKey, -1), row.storedAfter);
        EXPECT_FALSE(alive(world, WithdrawPopup));
        EXPECT_EQ(alive(world, ConsentPopup), row.consentPopupAfter);
        EXPECT_EQ(infoLines(log), row.lines);
        EXPECT_EQ(changes, row.changes);
        // Yes leaves a new consent popup open. Without this clean-up the NoButton row would find
        // it alive and fail its check.
        for (GDPRPopup* popup : world.findObjectsOfType<GDPRPopup>()) world.destroy(&popup->gameObject());
        frames(1);
    }
}

TEST_F(ConsentWithdrawTest, AcceptingAgainAfterAWithdrawalOnlyStoresConsent) {
    handler->ShowConsentWithdrawPopup();
    tap("YesButton");
    // Hidden by hand, so that an accept which showed the item a second time would be noticed.
    splashItem->setActive(false); // the splash has long gone on by now
    tap("AcceptButton");
    frames(1);
    EXPECT_EQ(engine::Prefs::getInt(GDPRHandler::GDPRKey, 0), 1);
    EXPECT_FALSE(splashItem->activeSelf()) << "the splash items were shown once and the list is empty";
    EXPECT_FALSE(alive(world, ConsentPopup));
    // The listener was added before the handler started, so the exact list also shows that
    // starting with stored consent reports no change.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(ConsentWithdrawTest, ASecondHandlerDestroysItsOwnObject) {
    engine::Ref<engine::GameObject> second = world.createGameObject("SecondConsent");
    second->addComponent<GDPRHandler>();
    frames(1);
    // The Ref turns false once its object is destroyed, while Instance still points at the first
    // handler.
    EXPECT_FALSE(second);
    EXPECT_EQ(GDPRHandler::Instance.get(), handler);
}
