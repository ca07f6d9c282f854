/*
 * Checks how GameSettings answers lookups by slash-separated pointer: typed reads with a fallback,
 * a settings file that cannot be used, a value of the wrong type, and overrides given as text. A
 * test first writes its own settings.json and points GameSettings at it, then asks for values.
 * Because settings are process-wide, relaunch() in the base fixture puts the launch state back for
 * the next test or case. Tests that expect complaints open a LogCapture before the call that
 * should log them.
 */
#include "engine/core/Log.hpp"
#include "game/flow/GameSettings.hpp"
#include "GameTestSupport.hpp"
#include "TempDir.hpp"

namespace {

class GameSettingsTest : public GameTest {
protected:
    void use(const std::string& text) { GameSettings::setFilePath(dir.write("settings.json", text)); }
    TempDir dir;
};

} // namespace

TEST_F(GameSettingsTest, ReadsTypedValuesByPointer) {
    use(R"({"store": {"listingPrefix": "https://x/store/apps/details?id="}, "social": {"initDelaySeconds": 2,
           "initCompletes": false}})");
    EXPECT_EQ(GameSettings::string("/store/listingPrefix", "d"), "https://x/store/apps/details?id=");
    EXPECT_DOUBLE_EQ(GameSettings::number("/social/initDelaySeconds", 0), 2.0);
    EXPECT_FALSE(GameSettings::boolean("/social/initCompletes", true));
    EXPECT_EQ(GameSettings::string("/store/absent", "fallback"), "fallback");
    // A pointer that leads nowhere yields a null value and does not throw, so callers can test for
    // absence.
    EXPECT_TRUE(GameSettings::value("/nothing/here").is_null());
}

TEST_F(GameSettingsTest, BadFilesAreReportedWithTheFileAndTheDefaultsStand) {
    struct Case {
        const char* text;
        const char* fragment; // what the error line must contain besides the file
    };
    const Case cases[] = {
        {"{\"store\": ", "parse error"},
        {"[1, 2]", "/: expected an object"},
        {"", "parse error"},
    };
    for (const Case& c : cases) {
        // relaunch() drops the previous case's settings but also points the path at its own "{}"
        // file, so use() has to come after it.
        relaunch();
        use(c.text);
        // The capture opens after use(), so the single expected line has to come from the lookup:
        // the file is parsed on reading, not when its path is set.
        engine::LogCapture log;
        EXPECT_EQ(GameSettings::string("/store/listingPrefix", "default"), "default") << c.text;
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
        EXPECT_TRUE(log.contains(dir.path() + "/settings.json")) << log.lines()[0].text;
        EXPECT_TRUE(log.contains(c.fragment)) << log.lines()[0].text;
    }
}

TEST_F(GameSettingsTest, AValueOfTheWrongTypeNamesItsPlace) {
    use(R"({"social": {"initDelaySeconds": "soon"}})");
    engine::LogCapture log;
    // The fallback is 0.25 and not 0, so it cannot be mistaken for a number made out of "soon".
    EXPECT_DOUBLE_EQ(GameSettings::number("/social/initDelaySeconds", 0.25), 0.25);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "settings.json: /social/initDelaySeconds: expected a number"));
}

TEST_F(GameSettingsTest, OverridesWinOverTheFile) {
    use(R"({"social": {"initDelaySeconds": 2, "initCompletes": true}})");
    struct Case {
        const char* assignment;
        const char* pointer;
        nlohmann::json expected;
    };
    // Text after the first '=' counts as JSON where it parses (5, false, an object) and as a plain
    // string otherwise. The address has a second '=', which must stay in the value. The last row
    // sets an object and reads inside it, where "35" remains a string.
    const Case cases[] = {
        {"/social/initDelaySeconds=5", "/social/initDelaySeconds", 5},
        {"/social/initCompletes=false", "/social/initCompletes", false},
        {"/store/listingPrefix=https://a/store/apps/details?id=", "/store/listingPrefix",
         "https://a/store/apps/details?id="},
        {"/gameAnalytics/remoteConfig={\"SpawnTime\":\"35\"}", "/gameAnalytics/remoteConfig/SpawnTime", "35"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GameSettings::setFromText(c.assignment)) << c.assignment;
        EXPECT_EQ(GameSettings::value(c.pointer), c.expected) << c.assignment;
    }
    EXPECT_TRUE(GameSettings::boolean("/social/initCompletes", true) == false);
    // The 5 from the first row still stands in for the file's 2 after three more assignments, so
    // overrides add up.
    EXPECT_DOUBLE_EQ(GameSettings::number("/social/initDelaySeconds", 0), 5.0);
}

TEST_F(GameSettingsTest, MalformedAssignmentsAreRefused) {
    use("{}");
    engine::LogCapture log;
    // In turn: no '=' at all, an empty pointer, and a pointer without its leading slash.
    for (const char* bad : {"no-equals-sign", "=5", "store=1"}) {
        EXPECT_FALSE(GameSettings::setFromText(bad)) << bad;
    }
    // One line for each refusal; none passes silently.
    EXPECT_EQ(log.lines().size(), 3u);
}
