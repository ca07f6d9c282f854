#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Content.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/GameTypes.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/audio/GameAudioTypes.hpp"
#include "game/audio/PlaceholderSounds.hpp"
#include "game/audio/VoiceLines.hpp"
#include "game/audio/VoiceOver.hpp"
#include "game/audio/VoiceRecordings.hpp"
#include "game/flow/PreferenceHandler.hpp"
#include "game/ui/Subtitles.hpp"
#include "GameTestSupport.hpp"
#include "TempDir.hpp"

namespace {

// Reads the file whole and in binary, so audio bytes arrive unaltered. A file that can't be opened
// gives an empty string rather than an error.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string testSound(const char* name) { return readText(std::string(VITRAK_TEST_DATA_DIR) + "/audio/" + name); }

// A voice pack of (file, bytes) entries, as the web build makes them.
std::string voicePack(const std::vector<std::pair<std::string, std::string>>& entries) {
    // The first line is 16 bytes with its newline, a length that the wrong-header case below
    // relies on.
    std::string pack = "vitrak-voices 1\n";
    // An entry is a name, a space, a byte count and a newline, then the raw bytes with nothing
    // after them: "a.ogg" holding "abcd" becomes "a.ogg 4", a newline, "abcd". Only the count
    // tells where the next entry begins.
    for (const auto& [file, bytes] : entries) pack += file + " " + std::to_string(bytes.size()) + "\n" + bytes;
    return pack;
}

// Without a slash rfind gives npos, and adding one wraps to 0, so the whole name is returned.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class VoiceTest : public GameTest {
protected:
    VoiceTest() {
        registerGameTypes();
        world.createGameObject("Listener")->addComponent<engine::AudioListener>();
        engine::GameObject* go = world.createGameObject("AudioManager");
        // Kept inactive while the sound table and music are filled in, so the manager wakes with
        // everything in place. The subtitle strip below is built the same way.
        go->setActive(false);
        audio = go->addComponent<AudioManager>();
        for (const std::string& name : namedSounds())
            audio->sounds.push_back(Sound{name, engine::AudioClipCache::find(placeholderClipName(name)), 1.0f, 1.0f,
                                          false, 0.0f, 128, false, nullptr});
        music = world.createGameObject("Music")->addComponent<engine::AudioSource>();
        // The undimmed volume that the music test expects to come back to.
        music->volume = 0.5f;
        audio->BGM = music;
        go->setActive(true);

        engine::GameObject* strip = world.createGameObject("Subtitle");
        strip->setActive(false);
        engine::GameObject* text = world.createGameObject("Subtitle Text", &strip->transform());
        // The width decides where subtitles wrap, and so which font size the long-line test ends
        // up with.
        text->addComponent<engine::RectTransform>()->setSizeDelta({1100, 140});
        label = text->addComponent<engine::Text>();
        subtitles = strip->addComponent<Subtitles>();
        subtitles->panel = strip;
        subtitles->label = label;
        strip->setActive(true);
        frames(1);
    }

    float lengthOf(const std::string& sound) {
        return static_cast<float>(engine::AudioClipCache::find(placeholderClipName(sound))->length());
    }

    AudioManager* audio = nullptr;
    engine::AudioSource* music = nullptr;
    Subtitles* subtitles = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(VoiceTest, ASpokenLineShowsItsWordsWhileItIsHeard) {
    struct Case {
        const char* what;
        const char* sound;
        bool soundOn, subtitlesOn;
        const char* shown; // empty: the strip stays hidden
    };
    const Case cases[] = {
        {"a voice line", "Everything is flipped here", true, true, "Everything is flipped here."},
        {"sound off: read, not heard", "It's locked from outside.", false, true, "It's locked from outside."},
        {"subtitles switched off", "Everything is flipped here", true, false, ""},
        {"a sound that says nothing", "DoorSound", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the last case's line and sound, since two cases play the same sound and a
        // leftover could pass for a result.
        subtitles->Hide();
        audio->Stop(c.sound);
        PreferenceHandler::subtitlesOn(c.subtitlesOn);
        // These calls act as the sound setting. With sound off, Play must still bring up the words
        // while the source stays silent.
        if (c.soundOn) audio->PlayAllSounds();
        else audio->StopAllSounds();
        audio->Play(c.sound, false);
        EXPECT_EQ(subtitles->current(), c.shown);
        EXPECT_EQ(subtitles->gameObject().activeSelf(), *c.shown != '\0');
        if (*c.shown) {
            EXPECT_EQ(label->text, c.shown);
        }
        EXPECT_EQ(audio->isSoundPlaying(c.sound), c.soundOn);
    }
}

TEST_F(VoiceTest, TheStripHidesOnceTheLineHasBeenHeardAndANewLineReplacesIt) {
    const float heard = lengthOf("Detective mirror world");
    audio->Play("Detective mirror world", false);
    // Stops a tenth of a second before the strip is due to go, so the next line arrives while this
    // one is still shown.
    seconds(heard + subtitles->linger - 0.1f);
    EXPECT_TRUE(subtitles->isShowing()) << "up for the whole line and a moment after";
    audio->Play("Intro 1", false);
    EXPECT_EQ(subtitles->current(), VoiceLines::find("Intro 1")->text);
    seconds(std::max(lengthOf("Intro 1") + subtitles->linger, subtitles->minSeconds) + 0.1f);
    EXPECT_FALSE(subtitles->isShowing());
    EXPECT_FALSE(subtitles->gameObject().activeSelf());
}

TEST_F(VoiceTest, TheMusicStepsBackWhileALineIsSpoken) {
    audio->Play("DoorSound", false);
    EXPECT_FLOAT_EQ(music->volume, 0.5f) << "a cue that says nothing leaves the music alone";
    audio->Play("Intro 1", false);
    EXPECT_FLOAT_EQ(music->volume, 0.5f * audio->musicDuck);
    // Two waits of 0.6 of the first line make 1.2 of its length, so its own end falls inside the
    // second wait. That end must not bring the music back while the second line is speaking.
    seconds(lengthOf("Intro 1") * 0.6f);
    audio->Play("Intro 2", false); // the next line before the first has ended
    seconds(lengthOf("Intro 1") * 0.6f);
    // The expected value also shows that the dimming isn't applied twice: it is 0.5 times the
    // factor, not times its square.
    EXPECT_FLOAT_EQ(music->volume, 0.5f * audio->musicDuck) << "still under the second line";
    seconds(lengthOf("Intro 2") + 0.1f);
    EXPECT_FLOAT_EQ(music->volume, 0.5f) << "back once the words are over";
}

TEST_F(VoiceTest, LongLinesAreSetSmallerToStayWithinTwoLines) {
    const std::string shortLine = "It's locked from outside.";
    const std::string longLine = "Your brother is here, behind the rings of the cage in the living room. Hurry, "
                                 "detective, before the thing in the mirror finds you.";
    std::string endless;
    // Twelve copies can't fit in two lines even at the smallest size, which forces the text to be
    // cut.
    for (int i = 0; i < 12; ++i) endless += longLine + " ";
    subtitles->Show(shortLine, 1);
    EXPECT_EQ(label->fontSize, subtitles->fontSize);
    EXPECT_EQ(label->layout().lines.size(), 1u);
    subtitles->Show(longLine, 1);
    // A long line is shrunk only as far as needed: below the normal size, not below the minimum,
    // and with no words lost.
    EXPECT_LT(label->fontSize, subtitles->fontSize);
    EXPECT_GE(label->fontSize, subtitles->minFontSize);
    EXPECT_LE(label->layout().lines.size(), 2u);
    EXPECT_FALSE(label->layout().truncated);
    subtitles->Show(endless, 1);
    EXPECT_EQ(label->fontSize, subtitles->minFontSize) << "no smaller than legible";
    EXPECT_LE(label->layout().lines.size(), 2u);
    // The shortened text keeps its beginning and marks the cut with dots, so the loss is visible
    // to the player.
    EXPECT_THAT(label->text, ::testing::StartsWith("Your brother is here"));
    EXPECT_THAT(label->text, ::testing::EndsWith("..."));
}

TEST_F(VoiceTest, LargeSubtitlesTakeATallerStripLargerLettersAndAThirdLineAtOnce) {
    // A strip as the first scene has it: the panel on a canvas, the text filling it less a margin.
    engine::GameObject* canvas = world.createGameObject("Large Strip Canvas");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* panel = world.createGameObject("Large Strip", &canvas->transform());
    panel->addComponent<engine::RectTransform>()->setAll({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 36}, {1180, 150});
    engine::GameObject* text = world.createGameObject("Large Strip Text", &panel->transform());
    // Stretched over the panel with a negative size, the text gets 1180 - 48 = 1132 by 150 - 16 =
    // 134 units.
    text->addComponent<engine::RectTransform>()->setAll({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-48, -16});
    auto* words = text->addComponent<engine::Text>();
    words->verticalOverflow = engine::VerticalWrapMode::Truncate;
    // The component sits on the canvas and shows a child panel, while in the fixture the strip is
    // its own panel.
    auto* strip = canvas->addComponent<Subtitles>();
    strip->panel = panel;
    strip->label = words;
    frames(1);
    const std::string line = "Your brother is here, behind the rings of the cage in the living room. Hurry, "
                             "detective, before the thing in the mirror finds you.";
    strip->Show(line, 5);
    frames(1);
    // Remembered to prove that switching large subtitles off returns to exactly this size.
    const int normalSize = words->fontSize;
    EXPECT_LT(normalSize, strip->fontSize) << "set smaller to fit two lines";

    PreferenceHandler::largeSubtitles(true);
    strip->ApplySize(); // as the setting does, with the line on screen
    frames(1);
    EXPECT_TRUE(strip->isLarge());
    EXPECT_FLOAT_EQ(engine::RectTransform::of(*panel)->sizeDelta().y, strip->largeHeight);
    EXPECT_GT(words->fontSize, normalSize);
    EXPECT_GE(words->fontSize, strip->largeMinFontSize);
    // The large strip allows one more line than the normal one, so bigger letters must not cost
    // any of the words.
    EXPECT_EQ(words->text, line) << "three large lines hold it whole";
    EXPECT_LE(words->layout().lines.size(), static_cast<std::size_t>(strip->largeMaxLines));
    EXPECT_FALSE(words->layout().truncated);

    PreferenceHandler::largeSubtitles(false);
    strip->ApplySize();
    frames(1);
    // 150 is the height the panel was built with above, so the strip has to restore the height it
    // had before it grew.
    EXPECT_FLOAT_EQ(engine::RectTransform::of(*panel)->sizeDelta().y, 150.0f);
    EXPECT_EQ(words->fontSize, normalSize);
}

TEST_F(VoiceTest, TheIntroSpeaksThroughItsVoiceOver) {
    auto* voice = world.createGameObject("IntroScene")->addComponent<VoiceOver>();
    voice->Say("Intro 3");
    EXPECT_TRUE(audio->isSoundPlaying("Intro 3"));
    EXPECT_EQ(subtitles->current(), "Her mirrors show a flipped house, where the Vitrak lives.");
    // An unknown name is ignored: the line already showing stays up.
    voice->Say("No Such Line");
    EXPECT_EQ(subtitles->current(), "Her mirrors show a flipped house, where the Vitrak lives.");
}

TEST(VoiceLinesTest, FileNamesAreTheSoundNamesInLowerCaseWithDashes) {
    // Letters are lowered and each run of other characters becomes one dash, with none at either
    // end. The apostrophe in "It's" gives "it-s", the final full stop disappears, and " -- "
    // shrinks to a single dash.
    const std::pair<const char*, const char*> cases[] = {
        {"Intro 1", "voice/intro-1.ogg"},
        {"It's locked from outside.", "voice/it-s-locked-from-outside.ogg"},
        {"MirrorDialogue", "voice/mirrordialogue.ogg"},
        {"  Detective -- mirror   world!", "voice/detective-mirror-world.ogg"},
    };
    for (const auto& [sound, file] : cases) EXPECT_EQ(VoiceLines::fileFor(sound), file) << sound;
}

TEST(VoiceLinesTest, EverySpokenLineIsANamedSoundOfTheFirstScene) {
    const nlohmann::json boot = nlohmann::json::parse(readText(engine::Content::path("Scenes/Boot.json")));
    // The sound names listed by the first scene's AudioManager. A line is played by its sound's
    // name, so one missing here could not be found in that table.
    std::set<std::string> table;
    for (const auto& object : boot.at("objects"))
        for (const auto& c : object.value("components", nlohmann::json::array()))
            if (c.at("type") == "AudioManager")
                for (const auto& s : c.at("fields").at("sounds")) table.insert(s.at("name").get<std::string>());
    const std::string spoken[] = {"Everything is flipped here", "Detective mirror world", "Detective mirror direction",
                                  "MirrorDialogue", "It's locked from outside.", "Intro 1", "Intro 5"};
    for (const std::string& s : spoken) EXPECT_NE(VoiceLines::find(s), nullptr) << s;
    // Stops on an empty list, which would otherwise let the loop below pass without checking a
    // thing.
    ASSERT_FALSE(VoiceLines::all().empty());
    for (const VoiceLine& line : VoiceLines::all()) {
        EXPECT_TRUE(table.count(line.sound)) << line.sound << " is not in the AudioManager's table";
        EXPECT_FALSE(line.text.empty()) << line.sound;
    }
}

TEST(VoiceLinesTest, ABrokenLinesFileLeavesNoLinesAndSaysSo) {
    TempDir dir;
    // The content root is shared by the whole process, so it is put back at the end. The checks in
    // the loop are EXPECTs, which let the test carry on to that step after a failure.
    const std::string before = engine::Content::root();
    struct Case {
        const char* what;
        const char* text;
    };
    // One case for each stage of reading: the text doesn't parse, the list is absent, or a field
    // has the wrong type.
    const Case cases[] = {{"not JSON", "{lines: ["}, {"no lines", "{}"}, {"a number for words", R"({"lines": [{"sound": "A", "text": 3}]})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(dir.path() + "/audio");
        dir.write("audio/voices.json", c.text);
        // A new capture for each case, so an error logged for an earlier file can't satisfy this
        // one.
        engine::LogCapture log;
        engine::Content::setRoot(dir.path());
        EXPECT_TRUE(VoiceLines::all().empty());
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "voices.json"));
    }
    engine::Content::setRoot(before);
    EXPECT_FALSE(VoiceLines::all().empty());
}

TEST(RecordedSoundsTest, RecordingsReplaceTheirStandInsAndBrokenOnesAreLeftOut) {
    registerGameTypes();
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/voice");
    std::filesystem::create_directories(dir.path() + "/ambience");
    const std::string tone = readText(std::string(VITRAK_TEST_DATA_DIR) + "/audio/tone-mono.ogg");
    ASSERT_FALSE(tone.empty());
    dir.write(VoiceLines::fileFor("Intro 2"), tone);
    dir.write("ambience/wind.ogg", tone);
    // Begins with the Ogg page marker, so a check of the first four bytes alone would accept it.
    dir.write(VoiceLines::fileFor("Intro 4"), "OggS but nothing more");
    // Fetched before the recordings are taken in, so that the later check can compare the very
    // same clip.
    const engine::AudioClipPtr standIn = engine::AudioClipCache::find("generated/Intro 4");
    ASSERT_TRUE(standIn);

    engine::LogCapture log;
    // Intro 2 and the wind count; the broken Intro 4 does not.
    EXPECT_EQ(useRecordedSounds(dir.path()), 2);
    engine::AudioClipPtr wind = engine::AudioClipCache::find("generated/ambience/wind");
    ASSERT_TRUE(wind);
    EXPECT_NEAR(wind->length(), 0.25, 0.01) << "the ambience is the recording";
    EXPECT_EQ(wind->name(), "generated/ambience/wind");
    engine::AudioClipPtr intro2 = VoiceRecordings::clipFor("Intro 2", engine::AudioClipCache::find("generated/Intro 2"));
    ASSERT_TRUE(intro2);
    EXPECT_NEAR(intro2->length(), 0.25, 0.01) << "the line is heard in its recording";
    EXPECT_EQ(VoiceRecordings::clipFor("Intro 4", standIn), standIn);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "intro-4.ogg"));
    EXPECT_EQ(VoiceRecordings::recording("en", "Intro 1"), nullptr) << "no file: the stand-in stays";

    engine::AudioClipCache::clear();
    registerPlaceholderSounds();
    EXPECT_NEAR(engine::AudioClipCache::find("generated/ambience/wind")->length(), 0.25, 0.01)
        << "the recording outlives an emptied cache";
}

TEST(RecordedSoundsTest, RecordingsAreDecodedWhenFirstAskedForAndOneBrokenPastItsHeadersFallsBack) {
    registerGameTypes();
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/voice");
    const std::string tone = readText(std::string(VITRAK_TEST_DATA_DIR) + "/audio/tone-mono.ogg");
    // The identification and setup headers fill the first two pages; the third page starts the audio.
    std::size_t audio = 0;
    // Each search starts four bytes after the last "OggS", just past that marker, so three rounds
    // land on the third page.
    for (int page = 0; page < 3; ++page) audio = tone.find("OggS", page == 0 ? 0 : audio + 4);
    ASSERT_NE(audio, std::string::npos);
    dir.write(VoiceLines::fileFor("Intro 2"), tone);
    // Cut just before the audio pages: the headers are intact, but there is nothing to decode.
    dir.write(VoiceLines::fileFor("Intro 3"), tone.substr(0, audio));
    const engine::AudioClipPtr standIn = engine::AudioClipCache::find("generated/Intro 3");
    ASSERT_TRUE(standIn);

    engine::LogCapture log;
    EXPECT_EQ(useRecordedSounds(dir.path()), 2) << "both have sound headers";
    engine::AudioClipPtr intro2 = VoiceRecordings::recording("en", "Intro 2");
    ASSERT_TRUE(intro2);
    // Must be checked before length(), because asking for the length is what makes the clip
    // decode.
    EXPECT_FALSE(intro2->isMade()) << "not decoded at start";
    EXPECT_NEAR(intro2->length(), 0.25, 0.01);
    EXPECT_TRUE(intro2->isMade());

    engine::AudioClipPtr intro3 = VoiceRecordings::recording("en", "Intro 3");
    ASSERT_TRUE(intro3);
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "intro-3.ogg"));
    EXPECT_NEAR(intro3->length(), standIn->length(), 1e-6) << "the stand-in's sound plays";
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "intro-3.ogg"));
}

TEST_F(VoiceTest, EachLanguageIsHeardInItsOwnRecordingAndItsSubtitleLastsAsLongAsThatRecording) {
    // English recordings of 0.25 s; the Spanish intro is 1.5 s long; Intro 3 was never recorded.
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/voice/es");
    const std::string shortTone = testSound("tone-mono.ogg"), longTone = testSound("tone-mono-long.ogg");
    // English recordings lie directly in the voice folder; another language has a subfolder named
    // after its code, with the same file names.
    for (const char* sound : {"Intro 1", "Intro 2"}) dir.write(VoiceLines::fileFor(sound), shortTone);
    dir.write("voice/es/" + baseName(VoiceLines::fileFor("Intro 1")), longTone);
    VoiceRecordings::useFolder(dir.path());
    // With no linger and no minimum, the strip's time is the clip's own length, so the checks can
    // sit close around its end.
    subtitles->linger = 0.0f;
    subtitles->minSeconds = 0.0f;

    struct Case {
        const char* language;
        const char* sound;
        float heardFor; // the clip that plays; 0: the stand-in
    };
    const Case cases[] = {
        {"en", "Intro 1", 0.25f},
        {"es", "Intro 1", 1.5f},
        {"es", "Intro 2", 0.25f},  // no Spanish recording: the English one
        {"fr", "Intro 1", 0.25f},  // a language with none at all: English
        {"es", "Intro 3", 0.0f},   // no recording in any language: the stand-in, never silence
        {"en", "Intro 1", 0.25f},  // back again, from the next line on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.sound);
        setVoiceLanguage(c.language);
        const float heard = c.heardFor > 0.0f ? c.heardFor : lengthOf(c.sound);
        audio->Play(c.sound, false);
        EXPECT_TRUE(audio->isSoundPlaying(c.sound));
        // Looks a tenth of a second before the end and again a tenth after: 0.15 s and 0.35 s for
        // the short recordings, 1.4 s and 1.6 s for the Spanish one. A subtitle timed by the wrong
        // clip would fail one of the two.
        seconds(heard - 0.1f);
        EXPECT_TRUE(subtitles->isShowing()) << "up while its recording plays";
        EXPECT_TRUE(audio->isSoundPlaying(c.sound));
        seconds(0.2f);
        EXPECT_FALSE(subtitles->isShowing()) << "and down when it ends";
        EXPECT_FALSE(audio->isSoundPlaying(c.sound));
    }
}

TEST_F(VoiceTest, ALineAskedForBeforeItsPackArrivesIsShownUnheardAndTheNextOneIsHeard) {
    std::vector<std::string> asked;
    setVoiceLanguage("es"); // chosen before the front end fetches anything
    // Handing over the fetcher after the language was chosen must still trigger the request for
    // that language.
    VoiceRecordings::fetchPacksWith([&](const std::string& code) { asked.push_back(code); });
    EXPECT_EQ(asked, std::vector<std::string>{"es"}) << "the language in use, at once";
    setVoiceLanguage("es");
    EXPECT_EQ(asked, std::vector<std::string>{"es"}) << "asked for once";
    EXPECT_TRUE(VoiceRecordings::awaitingPack());

    audio->Play("Intro 1", false);
    EXPECT_EQ(subtitles->current(), VoiceLines::find("Intro 1")->text) << "read while its sound is on its way";
    EXPECT_FALSE(audio->isSoundPlaying("Intro 1"));
    seconds(std::max(lengthOf("Intro 1") + subtitles->linger, subtitles->minSeconds) + 0.1f);
    EXPECT_FALSE(subtitles->isShowing()) << "and gone in the time its stand-in would have taken";

    const std::string longTone = testSound("tone-mono-long.ogg");
    // The result is the number of recordings taken from the pack. Once it has arrived nothing is
    // awaited, and the next Play uses it.
    EXPECT_EQ(VoiceRecordings::addPack("es", voicePack({{baseName(VoiceLines::fileFor("Intro 1")), longTone}})), 1);
    EXPECT_FALSE(VoiceRecordings::awaitingPack());
    audio->Play("Intro 1", false);
    EXPECT_TRUE(audio->isSoundPlaying("Intro 1"));
    // At 1.4 s the 1.5 s Spanish recording is still going.
    seconds(1.4f);
    EXPECT_TRUE(audio->isSoundPlaying("Intro 1")) << "the Spanish recording, 1.5 s";
    audio->Play("Intro 2", false);
    EXPECT_TRUE(audio->isSoundPlaying("Intro 2")) << "a line the pack lacks plays its stand-in";

    setVoiceLanguage("de");
    EXPECT_EQ(asked, (std::vector<std::string>{"es", "de"}));
    VoiceRecordings::packUnavailable("de"); // offline, say
    EXPECT_FALSE(VoiceRecordings::awaitingPack());
    audio->Play("Intro 3", false);
    EXPECT_TRUE(audio->isSoundPlaying("Intro 3")) << "no pack to wait for: the stand-in";
    setVoiceLanguage("es");
    setVoiceLanguage("de");
    // Going back to Spanish asks for nothing, as its pack is already here. German failed before,
    // so choosing it anew makes another request.
    EXPECT_EQ(asked, (std::vector<std::string>{"es", "de", "de"})) << "one that could not be had is asked for again";
    // A code that could lead out of the folder is refused: the language stays as it was and no
    // request goes out.
    setVoiceLanguage("../de");
    EXPECT_EQ(VoiceRecordings::language(), "de") << "no path for a language";
    EXPECT_EQ(asked.size(), 3u);
}

// Kept apart from VoiceTest because packs can be checked without an AudioManager or a subtitle
// strip.
class VoicePackTest : public GameTest {};

TEST_F(VoicePackTest, APackIsTakenWholeOrNotAtAll) {
    registerGameTypes();
    const std::string tone = testSound("tone-mono.ogg");
    const std::string intro1 = baseName(VoiceLines::fileFor("Intro 1"));
    const std::string good = voicePack({{intro1, tone}});
    struct Case {
        const char* what;
        // A std::string rather than a C string, since the audio bytes may contain zeros.
        std::string pack;
    };
    // Each pack breaks one rule of the format. Cutting the last byte leaves the count one larger
    // than what remains, and substr(16) removes the good header so that only the version differs.
    const Case broken[] = {
        {"another header", "vitrak-voices 2\n" + good.substr(16)},
        {"empty", ""},
        {"a count past the end", good.substr(0, good.size() - 1)},
        {"no count", "vitrak-voices 1\n" + intro1 + "\n" + tone},
        {"a count that is no number", "vitrak-voices 1\n" + intro1 + " 12x\n" + tone},
        {"a name with a folder", voicePack({{"../" + intro1, tone}})},
        {"an entry line without its end", "vitrak-voices 1\n" + intro1 + " 4"},
        {"the same file twice", voicePack({{intro1, tone}, {intro1, tone}})},
        {"a count too large to read", "vitrak-voices 1\n" + intro1 + " 99999999999999999999\n"},
    };
    for (const Case& c : broken) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(VoiceRecordings::addPack("pl", c.pack), VoicePackError);
        // Nothing may remain after a refusal, even where an entry before the fault was good: in
        // "the same file twice" the first copy is valid and must still not be kept.
        EXPECT_EQ(VoiceRecordings::recording("pl", "Intro 1"), nullptr);
    }

    engine::LogCapture log;
    // This pack is well formed, so it is accepted, and entries that can't be used are passed over
    // one by one instead of throwing: a sound that doesn't open, a name that is no line's file,
    // and an entry of zero bytes.
    const std::string pack = voicePack({{intro1, tone},
                                        {baseName(VoiceLines::fileFor("Intro 2")), "OggS but nothing more"},
                                        {"not-a-line.ogg", tone},
                                        {"empty.ogg", ""}});
    EXPECT_EQ(VoiceRecordings::addPack("pl", pack), 1) << "only the line the game speaks whose sound opens";
    ASSERT_TRUE(VoiceRecordings::recording("pl", "Intro 1"));
    EXPECT_NEAR(VoiceRecordings::recording("pl", "Intro 1")->length(), 0.25, 0.01);
    EXPECT_EQ(VoiceRecordings::recording("pl", "Intro 2"), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "intro-2.ogg"));
}

} // namespace
