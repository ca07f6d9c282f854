/*
 * Checks that Ogg Vorbis bytes become audio clips, both straight through readOgg and by way of
 * AudioClipCache. Intact fixtures are compared by channels, rate, length and loudness, while
 * damaged copies built in memory must throw an OggError that names the stream. The cache test
 * writes its own content root in the temp directory, points Content at it, and puts the former
 * root back before deleting the directory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/OggFile.hpp"
#include "engine/core/Statics.hpp"
#include "engine/scene/Content.hpp"

using namespace engine;
using ::testing::HasSubstr;

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty vector and no error, which is why the decoding tests
// assert on the size first.
Bytes fixture(const std::string& name) {
    std::ifstream in(std::string(VITRAK_TEST_DATA_DIR) + "/audio/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Samples of all channels are scanned together by absolute value; a clip without samples gives 0.
float peak(const AudioClip& clip) {
    float p = 0;
    for (float s : clip.samples()) p = std::max(p, std::fabs(s));
    return p;
}

} // namespace

TEST(AudioOgg, DecodesMonoAndStereoClipsWhole) {
    struct Case {
        const char* file;
        int channels, rate;
        double seconds;
    };
    // Both fixtures are sine tones at half scale made by sox and oggenc.
    for (const Case& c : {Case{"tone-mono.ogg", 1, 22050, 0.25}, Case{"tone-stereo.ogg", 2, 44100, 0.1}}) {
        SCOPED_TRACE(c.file);
        Bytes bytes = fixture(c.file);
        ASSERT_FALSE(bytes.empty());
        EXPECT_TRUE(looksLikeOgg(bytes));
        AudioClipPtr clip = readOgg(bytes, c.file);
        EXPECT_EQ(clip->name(), c.file);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.rate);
        EXPECT_NEAR(clip->length(), c.seconds, 0.01);
        // Lossy coding does not restore the exact peak, so anything from 0.4 to 0.6 passes.
        EXPECT_NEAR(peak(*clip), 0.5f, 0.1f) << "the tone, not silence nor noise";
    }
}

TEST(AudioOgg, BrokenStreamsAreErrorsNotCrashes) {
    const Bytes good = fixture("tone-mono.ogg");
    // The cases below cut the data at byte 30 and change it from byte 40 on, so a missing or tiny
    // fixture must stop the test here.
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    Bytes scrambled = good;
    // Bytes 0 to 39 stay intact, so the stream still opens with its capture pattern. XOR with a
    // nonzero value changes each byte it touches.
    for (std::size_t i = 40; i < scrambled.size(); i += 3) scrambled[i] = static_cast<uint8_t>(scrambled[i] ^ 0x5A);
    // The comment header's counts and lengths, set beyond what the header holds.
    auto withComments = [&good](uint32_t vendorLength, uint32_t count) {
        Bytes b = good;
        const uint8_t magic[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
        // The comment header starts with packet type 3 and "vorbis"; adding 7 steps over both to
        // the vendor length.
        auto at = std::search(b.begin(), b.end(), std::begin(magic), std::end(magic)) - b.begin() + 7;
        // Writes little-endian, as Vorbis stores its lengths: 0x7FFFFFFF becomes FF FF FF 7F.
        auto put = [&b](std::ptrdiff_t where, uint32_t v) {
            for (int k = 0; k < 4; ++k) b[static_cast<std::size_t>(where + k)] = static_cast<uint8_t>(v >> (8 * k));
        };
        const uint32_t vendor = b[static_cast<std::size_t>(at)] | b[static_cast<std::size_t>(at + 1)] << 8;
        // The count follows the 4-byte length and the vendor text, so its place depends on the
        // true length read above. A zero argument leaves that field as it was.
        if (count != 0) put(at + 4 + vendor, count);
        if (vendorLength != 0) put(at, vendorLength);
        return b;
    };
    const Case cases[] = {
        {"a comment count beyond its header", withComments(0, 0x7FFFFFFFu), "more comments than its header holds"},
        {"a vendor string beyond its header", withComments(0xFFFFFF00u, 0), "a vendor string longer than its header"},
        {"empty", {}, "not an Ogg stream"},
        {"a WAV file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not an Ogg stream"},
        {"the capture pattern alone", {'O', 'g', 'g', 'S'}, "not a Vorbis stream"},
        {"the first page cut short", Bytes(good.begin(), good.begin() + 30), "not a Vorbis stream"},
        {"headers scrambled", scrambled, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            AudioClipPtr clip = readOgg(c.bytes, "bad.ogg");
            ADD_FAILURE() << "decoded " << (clip ? clip->frameCount() : 0) << " frames";
        } catch (const OggError& e) {
            EXPECT_THAT(e.what(), HasSubstr("bad.ogg"));
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST(AudioOgg, TheClipCacheReadsOggFilesUnderTheContentRoot) {
    Statics::resetAll();
    const std::string root = (std::filesystem::temp_directory_path() / "vitrak-ogg-cache").string();
    std::filesystem::create_directories(root + "/audio");
    const Bytes bytes = fixture("tone-stereo.ogg");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // cache reads them.
    std::ofstream(root + "/audio/tone.ogg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
    std::ofstream(root + "/audio/broken.ogg", std::ios::binary) << "OggS and nothing a decoder wants";
    const std::string before = Content::root();
    Content::setRoot(root);
    AudioClipPtr clip = AudioClipCache::load("audio/tone.ogg");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(AudioClipCache::load("audio/tone.ogg"), clip) << "read once and kept";
    try {
        AudioClipCache::load("audio/broken.ogg");
        ADD_FAILURE() << "a broken file loaded";
    } catch (const AudioClipError& e) {
        EXPECT_EQ(e.path(), "audio/broken.ogg");
        EXPECT_THAT(e.what(), HasSubstr("audio/broken.ogg"));
    }
    Content::setRoot(before);
    std::filesystem::remove_all(root);
}
