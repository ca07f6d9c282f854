/*
 * Tests the WAV reader and writer and the clip cache, using files assembled in memory. A builder
 * produces a valid file by default; cases alter its fields, drop chunks or add bytes through
 * hooks, then check the decoded samples or the reported error. The byte offsets in the error table
 * follow from the builder's layout, so changing its defaults moves them. The cache tests write
 * such files to a temporary content root, and their fixture clears the static state and the
 * directory afterwards so that no test sees another's clips.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>

#include "engine/audio/AudioClipCache.hpp"
#include "engine/audio/WavFile.hpp"
#include "engine/core/Statics.hpp"
#include "engine/scene/Content.hpp"

using namespace engine;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

using Bytes = std::vector<uint8_t>;

// WAV numbers are stored low byte first: 0x1234 becomes 0x34, 0x12. Bits above the lowest 16 are
// dropped by the casts.
void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Copies exactly four characters without a terminator, so the tag must have at least four; 'fmt '
// needs its trailing space.
void putTag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
// Makes the RIFF header agree with the file's length again after a change.
void fixRiffSize(Bytes& b) {
    // The RIFF size leaves out the 8 bytes of the tag and of the size field itself, which sits at
    // bytes 4 to 7. The file must already have those 8 bytes, or the subtraction wraps around.
    const auto size = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
}

// A WAV file assembled chunk by chunk, so each case can break exactly one thing.
struct WavBuilder {
    // The sample format: 1 is integer PCM and 3 is floating point. In an extensible header this
    // value moves into the sub-format and 0xFFFE takes its place.
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    int blockAlign = -1; // -1: the consistent value
    Bytes data = {0x00, 0x40, 0x00, 0xC0}; // 16-bit 0.5, -0.5
    bool extensible = false;
    uint16_t validBits = 0; // extensible only; 0: same as bits
    const char* riffTag = "RIFF";
    const char* waveTag = "WAVE";
    bool withFmt = true, withData = true, dataFirst = false;
    std::optional<Bytes> rawFmt; // replaces the 'fmt ' body worked out from the fields above
    // Both hooks receive the unfinished body, which starts at the WAVE tag, and append to it.
    // build works out the RIFF size afterwards, so whatever they add is counted. An empty hook is
    // skipped.
    std::function<void(Bytes&)> beforeData, afterData;

    // Gives 16 bytes for a plain header and 40 for an extensible one. Within the body the tag is
    // at 0, channels at 2, rate at 4, bytes per second at 8, block align at 12 and bits at 14; add
    // 20 for the offset in the default file.
    Bytes fmtBody() const {
        Bytes f;
        put16(f, extensible ? 0xFFFE : tag);
        put16(f, channels);
        put32(f, rate);
        // Bytes in one frame: 2 channels of 16 bits give 2 * 16 / 8 = 4. The byte rate below uses
        // the same value, so overriding blockAlign changes both.
        const uint32_t align = blockAlign >= 0 ? static_cast<uint32_t>(blockAlign) : channels * bits / 8u;
        put32(f, rate * align);
        put16(f, align);
        put16(f, bits);
        if (extensible) {
            // The length of the extension that follows: valid bits 2, channel mask 4, sub-format
            // tag 2 and GUID tail 14 make 22.
            put16(f, 22);
            put16(f, validBits ? validBits : bits);
            // The channel mask has one bit per speaker, so mono sets one bit and stereo two.
            put32(f, channels == 1 ? 0x4 : 0x3);
            put16(f, tag);
            // The real format tag forms the first two bytes of the 16-byte sub-format GUID, and
            // these 14 bytes complete it.
            const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
            f.insert(f.end(), tail, tail + 14);
        }
        return f;
    }
    // Puts the chunks together first and the RIFF header last, because the header needs the body's
    // length. By default the body is 4 + (8 + 16) + (8 + 4) = 40 bytes, which makes a 48-byte
    // file. The dataFirst tests on the two data lines exclude each other, so the data chunk is
    // written at most once here.
    Bytes build() const {
        Bytes body;
        putTag(body, waveTag);
        if (withData && dataFirst) chunk(body, "data", data);
        if (withFmt) chunk(body, "fmt ", rawFmt ? *rawFmt : fmtBody());
        if (beforeData) beforeData(body);
        if (withData && !dataFirst) chunk(body, "data", data);
        if (afterData) afterData(body);
        Bytes out;
        putTag(out, riffTag);
        put32(out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
    static void chunk(Bytes& b, const char* id, const Bytes& body) {
        putTag(b, id);
        put32(b, static_cast<uint32_t>(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        // Chunks start at even offsets, so an odd body gets a pad byte that its size does not
        // count: a 5-byte body declares 5 but takes up 6.
        if (body.size() & 1) b.push_back(0);
    }
};

// Copies the bits of each float and writes them low byte first, so the fixture does not depend on
// the host's byte order.
Bytes floatBytes(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) {
        uint32_t raw;
        std::memcpy(&raw, &v, 4);
        put32(b, raw);
    }
    return b;
}

TEST(AudioWavTest, DecodesEverySupportedSampleFormat) {
    struct Case {
        const char* name;
        WavBuilder wav;
        int channels;
        std::vector<float> samples;
    };
    auto make = [](uint16_t tag, uint16_t channels, uint16_t bits, Bytes data, bool extensible = false) {
        WavBuilder w;
        w.tag = tag;
        w.channels = channels;
        w.bits = bits;
        w.data = std::move(data);
        w.extensible = extensible;
        return w;
    };
    Bytes f64;
    // put32 takes 32 bits at a time, so each double goes in as two halves, the low one first.
    for (double v : {0.25, -1.0}) {
        uint64_t raw;
        std::memcpy(&raw, &v, 8);
        put32(f64, static_cast<uint32_t>(raw));
        put32(f64, static_cast<uint32_t>(raw >> 32));
    }
    // Integer samples are divided by half their range, so the lowest value is exactly -1 and the
    // highest falls one step short of 1. For 8 bits that is (0 - 128) / 128 = -1 and (255 - 128) /
    // 128 = 127/128. In the 24-bit row, FF FF FF must read as -1 / 8388608, which fails if the top
    // bit is not extended as a sign.
    const Case cases[] = {
        {"8-bit is unsigned", make(1, 1, 8, {0x00, 0x80, 0xFF}), 1, {-1.0f, 0.0f, 127.0f / 128}},
        {"16-bit stereo", make(1, 2, 16, {0x00, 0x80, 0xFF, 0x7F}), 2, {-1.0f, 32767.0f / 32768}},
        {"24-bit sign-extends",
         make(1, 1, 24, {0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}),
         1,
         {-1.0f, 8388607.0f / 8388608, -1.0f / 8388608}},
        {"32-bit integer", make(1, 1, 32, {0x00, 0x00, 0x00, 0x40}), 1, {0.5f}},
        {"32-bit float", make(3, 2, 32, floatBytes({0.5f, -0.25f})), 2, {0.5f, -0.25f}},
        {"64-bit float", make(3, 1, 64, f64), 1, {0.25f, -1.0f}},
        {"extensible 24-bit", make(1, 1, 24, {0x00, 0x00, 0x40}, true), 1, {0.5f}},
        {"extensible float", make(3, 1, 32, floatBytes({0.75f}), true), 1, {0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.wav.build();
        AudioClipPtr clip = readWav(bytes, "fixture.wav");
        EXPECT_EQ(clip->name(), "fixture.wav");
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), 8000);
        // An assertion that stops the test, because the loop below indexes the decoded samples by
        // the expected count.
        ASSERT_EQ(clip->samples().size(), c.samples.size());
        for (size_t i = 0; i < c.samples.size(); ++i) EXPECT_FLOAT_EQ(clip->samples()[i], c.samples[i]) << i;
        EXPECT_EQ(clip->frameCount(), c.samples.size() / static_cast<size_t>(c.channels));
    }
}

TEST(AudioWavTest, SkipsWhatItDoesNotNeed) {
    struct Case {
        const char* name;
        std::function<void(WavBuilder&)> change;
        std::function<void(Bytes&)> after = nullptr;
    };
    // All rows must decode to the default 0.5 and -0.5. A reader that forgot the pad byte after
    // the 5-byte LIST chunk would look for the next chunk one byte early and miss 'data'. The
    // bytes added after the RIFF chunk are not in its declared size, as build has already written
    // it.
    const Case cases[] = {
        {"a LIST chunk of odd size with its pad byte",
         [](WavBuilder& w) { w.beforeData = [](Bytes& b) { WavBuilder::chunk(b, "LIST", Bytes(5, 'x')); }; }},
        {"data before fmt", [](WavBuilder& w) { w.dataFirst = true; }},
        {"bytes after the RIFF chunk", [](WavBuilder&) {}, [](Bytes& b) { b.insert(b.end(), {1, 2, 3}); }},
        {"the last odd chunk without its pad byte",
         [](WavBuilder& w) { w.afterData = [](Bytes& b) { WavBuilder::chunk(b, "junk", Bytes(3, 0)); }; },
         [](Bytes& b) {
             // Drops the pad byte of the 3-byte chunk. The RIFF size has to be corrected too, or
             // the file would count as truncated by one byte.
             b.pop_back();
             fixRiffSize(b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavBuilder w;
        c.change(w);
        Bytes bytes = w.build();
        if (c.after) c.after(bytes);
        AudioClipPtr clip = readWav(bytes, "fixture.wav");
        ASSERT_EQ(clip->samples().size(), 2u);
        EXPECT_FLOAT_EQ(clip->samples()[0], 0.5f);
        EXPECT_FLOAT_EQ(clip->samples()[1], -0.5f);
    }
}

TEST(AudioWavTest, RejectsBadFilesNamingTheFileAndTheByte) {
    struct Case {
        const char* name;
        std::function<Bytes()> bytes;
        size_t offset;
        const char* fragment;
    };
    // Returns a function that builds the file when the case runs. The change is captured by copy
    // because it is called after this lambda has returned.
    auto with = [](std::function<void(WavBuilder&)> change) {
        return [change] {
            WavBuilder w;
            change(w);
            return w.build();
        };
    };
    // Keeps the first bytes of a valid file and leaves its RIFF size at the full length, so the
    // header declares more than is there.
    auto cut = [](size_t keep) {
        return [keep] {
            Bytes b = WavBuilder{}.build();
            b.resize(keep);
            return b;
        };
    };
    // The valid fixture's layout: RIFF header 0-11, 'fmt ' chunk at 12 (body at 20), 'data' chunk at 36
    // (samples at 44), 48 bytes in all.
    const Case cases[] = {
        {"empty file", [] { return Bytes{}; }, 0, "too short"},
        {"big-endian", with([](WavBuilder& w) { w.riffTag = "RIFX"; }), 0, "big-endian"},
        {"another format", with([](WavBuilder& w) { w.riffTag = "OggS"; }), 0, "not a WAV file: starts with 'OggS'"},
        {"unprintable magic", [] { return Bytes(16, 0x01); }, 0, "'\\x01\\x01\\x01\\x01'"},
        {"another RIFF type", with([](WavBuilder& w) { w.waveTag = "AVI "; }), 8, "'AVI ', not 'WAVE'"},
        {"cut inside the samples", cut(42), 4, "truncated: the RIFF header declares 48 bytes, the file has 42"},
        {"data longer than the file",
         [] {
             Bytes b = WavBuilder{}.build();
             // The size field follows the 4-byte tag at 36. Its other bytes are 0, so the chunk
             // now declares 200 bytes.
             b[40] = 200; // the data chunk's size
             return b;
         },
         36, "truncated: chunk 'data' declares 200 bytes, only 4 follow"},
        {"a stray partial chunk header",
         with([](WavBuilder& w) { w.afterData = [](Bytes& b) { b.insert(b.end(), {'L', 'I', 'S'}); }; }), 48,
         "3 stray bytes"},
        {"no fmt", with([](WavBuilder& w) { w.withFmt = false; }), 12, "no 'fmt ' chunk"},
        {"no data", with([](WavBuilder& w) { w.withData = false; }), 12, "no 'data' chunk"},
        {"fmt too small", with([](WavBuilder& w) { w.rawFmt = Bytes(14, 0); }), 12,
         "'fmt ' chunk of 14 bytes, needs at least 16"},
        {"ADPCM", with([](WavBuilder& w) { w.tag = 2; }), 20, "compressed Microsoft ADPCM data is not supported"},
        {"mu-law", with([](WavBuilder& w) { w.tag = 7; }), 20, "compressed mu-law"},
        {"unknown format", with([](WavBuilder& w) { w.tag = 0x1234; }), 20, "unknown sample format 4660"},
        {"no channels", with([](WavBuilder& w) { w.channels = 0; }), 22, "0 channels"},
        {"surround", with([](WavBuilder& w) { w.channels = 6; }), 22, "6 channels: only mono and stereo"},
        {"no sample rate", with([](WavBuilder& w) { w.rate = 0; }), 24, "sample rate 0 Hz"},
        {"absurd sample rate", with([](WavBuilder& w) { w.rate = 10'000'000; }), 24, "sample rate 10000000 Hz"},
        {"12-bit PCM", with([](WavBuilder& w) { w.bits = 12; }), 34, "12-bit PCM samples are not supported"},
        {"16-bit float",
         with([](WavBuilder& w) {
             w.tag = 3;
             w.bits = 16;
         }),
         34, "16-bit float"},
        {"block align", with([](WavBuilder& w) { w.blockAlign = 3; }), 32, "block align 3 does not match"},
        {"half a frame",
         with([](WavBuilder& w) {
             // Two 16-bit channels make a 4-byte frame, so 6 bytes are one and a half frames.
             w.channels = 2;
             w.data = {0, 0, 0, 0, 0, 0};
         }),
         36, "not a whole number of 4-byte frames"},
        {"two fmt chunks",
         with([](WavBuilder& w) {
             // The first 'fmt ' chunk ends at 12 + 8 + 16 = 36, which is where the second one
             // starts.
             w.beforeData = [](Bytes& b) { WavBuilder::chunk(b, "fmt ", WavBuilder{}.fmtBody()); };
         }),
         36, "a second 'fmt ' chunk"},
        {"two data chunks",
         with([](WavBuilder& w) { w.afterData = [](Bytes& b) { WavBuilder::chunk(b, "data", {0, 0}); }; }), 48,
         "a second 'data' chunk"},
        {"short extensible fmt",
         with([](WavBuilder& w) {
             w.extensible = true;
             Bytes shortened = w.fmtBody();
             // Longer than the 16 bytes of a plain header but too short for the extension. The tag
             // still says extensible, so the 40-byte minimum applies.
             shortened.resize(18);
             w.rawFmt = shortened;
         }),
         12, "extensible 'fmt ' chunk of 18 bytes, needs 40"},
        {"unknown extensible sub-format",
         [] {
             WavBuilder w;
             w.extensible = true;
             Bytes b = w.build();
             // The GUID starts at 24 in the body and its tail at 26. The format tag before the
             // tail stays valid, so only the tail can cause the refusal, and the error gives the
             // start of the GUID, not the changed byte.
             b[20 + 26] ^= 0xFF; // inside the GUID tail
             return b;
         },
         20 + 24, "unknown sub-format"},
        {"padded extensible samples",
         with([](WavBuilder& w) {
             w.extensible = true;
             w.bits = 24;
             w.validBits = 20;
             // Three bytes are one whole 24-bit mono frame, so the frame check passes and the
             // valid bits are what is refused.
             w.data = {0, 0, 0};
         }),
         20 + 18, "20 valid bits in 24-bit containers"},
        {"NaN sample",
         with([](WavBuilder& w) {
             w.tag = 3;
             w.bits = 32;
             // The first sample is finite, so the offset must point at the second: chunk at 36,
             // header of 8, one 4-byte sample.
             w.data = floatBytes({0.0f, std::numeric_limits<float>::quiet_NaN()});
         }),
         36 + 8 + 4, "not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.bytes();
        try {
            readWav(bytes, "fixture.wav");
            // Reached when readWav accepts the file. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const WavError& e) {
            EXPECT_EQ(e.file(), "fixture.wav");
            EXPECT_EQ(e.offset(), c.offset);
            EXPECT_THAT(e.what(), StartsWith("fixture.wav: byte " + std::to_string(c.offset) + ": "));
            EXPECT_THAT(e.reason(), HasSubstr(c.fragment));
        }
    }
}

// Every shorter copy of a good file, and every single-byte corruption of its header, is either read or
// refused with a WavError: nothing else escapes and nothing reads out of bounds (the sanitizer build
// checks the latter).
TEST(AudioWavTest, DamagedFilesNeverEscapeAsAnythingButWavError) {
    WavBuilder w;
    w.channels = 2;
    w.bits = 24;
    w.extensible = true;
    // Five frames of two 24-bit samples. With the 40-byte 'fmt ' body the samples start at 12 + 8
    // + 40 + 8 = 68, which is the limit of the corruption loop below.
    w.data = Bytes(6 * 5, 0x11);
    w.afterData = [](Bytes& b) { WavBuilder::chunk(b, "LIST", Bytes(7, 'y')); };
    const Bytes good = w.build();
    ASSERT_NO_THROW(readWav(good, "good.wav"));
    for (size_t keep = 0; keep < good.size(); ++keep) {
        Bytes b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
        // The RIFF size still declares the full length, so each cut must be refused, even one that
        // loses just the final pad byte.
        EXPECT_THROW(readWav(b, "cut.wav"), WavError) << keep << " bytes";
    }
    for (size_t at = 0; at < 68; ++at) {
        // Flips the lowest bit, the highest bit and all the bits of each header byte, starting
        // from a fresh copy each time.
        for (uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes b = good;
            b[at] ^= flip;
            try {
                readWav(b, "flipped.wav");
            } catch (const WavError&) {
            }
        }
    }
}

TEST(AudioWavTest, WrittenFilesReadBack) {
    std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    AudioClip clip("generated", samples, 2, 22050);
    for (WavEncoding encoding : {WavEncoding::Pcm16, WavEncoding::Float32}) {
        SCOPED_TRACE(encoding == WavEncoding::Pcm16 ? "pcm16" : "float32");
        AudioClipPtr back = readWav(writeWav(clip, encoding), "back.wav");
        EXPECT_EQ(back->channels(), 2);
        EXPECT_EQ(back->frequency(), 22050);
        ASSERT_EQ(back->samples().size(), samples.size());
        // 16-bit samples are written on a scale of 32767 and read on one of 32768, so 1.0 comes
        // back as 32767/32768, just inside the tolerance. Floats must come back exactly.
        const float tolerance = encoding == WavEncoding::Pcm16 ? 1.0f / 32767 : 0.0f;
        for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(back->samples()[i], samples[i], tolerance) << i;
    }
    // Out-of-range samples clip rather than wrap.
    AudioClip loud("loud", {2.0f, -3.0f, 0.1f}, 1, 8000);
    AudioClipPtr back = readWav(writeWav(loud), "loud.wav");
    EXPECT_FLOAT_EQ(back->samples()[0], 32767.0f / 32768);
    EXPECT_FLOAT_EQ(back->samples()[1], -32767.0f / 32768);
    EXPECT_EQ(back->samples().size(), 3u) << "the odd data chunk keeps its pad byte out of the samples";
}

class AudioClipCacheTest : public ::testing::Test {
protected:
    AudioClipCacheTest() {
        // The test's name is part of the path, so tests in this fixture do not share a directory.
        root = std::filesystem::temp_directory_path() /
               ("vitrak-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "audio");
        Content::setRoot(root.string());
    }
    ~AudioClipCacheTest() override {
        // Empties the cache, which otherwise outlives the test because it is static state.
        Statics::resetAll();
        std::filesystem::remove_all(root);
    }
    // The folder must exist already; the constructor creates only 'audio'. Binary mode keeps
    // newline bytes unchanged, and the stream closes on return, so the file is complete before it
    // is loaded.
    void writeFile(const std::string& relative, const Bytes& bytes) {
        std::ofstream out(root / relative, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path root;
};

TEST_F(AudioClipCacheTest, LoadsAFileOnceAndKeepsIt) {
    writeFile("audio/door.wav", WavBuilder{}.build());
    AudioClipPtr first = AudioClipCache::load("audio/door.wav");
    EXPECT_EQ(first->name(), "audio/door.wav");
    std::filesystem::remove(root / "audio/door.wav");
    // The file is gone by now, so this can succeed only from the cache, and comparing pointers
    // shows it is the same clip.
    EXPECT_EQ(AudioClipCache::load("audio/door.wav"), first) << "served from the cache";
    EXPECT_EQ(AudioClipCache::find("audio/door.wav"), first);
    Statics::resetAll();
    EXPECT_EQ(AudioClipCache::find("audio/door.wav"), nullptr);
}

TEST_F(AudioClipCacheTest, AnotherContentRootForgetsFilesButNotGeneratedClips) {
    writeFile("audio/door.wav", WavBuilder{}.build());
    AudioClipPtr fromFile = AudioClipCache::load("audio/door.wav");
    auto generated = std::make_shared<const AudioClip>("synth/tick", std::vector<float>(10), 1, 1000);
    AudioClipCache::add(generated);
    // This folder is never created, so the load below has no file to fall back on once the old
    // entry is dropped.
    Content::setRoot((root / "elsewhere").string());
    EXPECT_EQ(AudioClipCache::find("audio/door.wav"), nullptr);
    EXPECT_THROW(AudioClipCache::load("audio/door.wav"), AudioClipError);
    EXPECT_EQ(AudioClipCache::find("synth/tick"), generated);
}

TEST_F(AudioClipCacheTest, RegisteredNamesComeBeforeFiles) {
    writeFile("audio/step.wav", WavBuilder{}.build());
    auto generated = std::make_shared<const AudioClip>("audio/step.wav", std::vector<float>(10), 1, 1000);
    AudioClipCache::add(generated);
    EXPECT_EQ(AudioClipCache::load("audio/step.wav"), generated);
    AudioClipCache::remove("audio/step.wav");
    // With the registered clip removed, the same name now falls through to the file on disk.
    EXPECT_NE(AudioClipCache::load("audio/step.wav"), generated);
}

TEST_F(AudioClipCacheTest, ErrorsNameTheClipPathAndTheFault) {
    Bytes broken = WavBuilder{}.build();
    // The 'fmt ' body starts at byte 20 with the low byte of the format tag, so the tag changes
    // from 1 to 2.
    broken[20] = 2; // ADPCM
    writeFile("audio/broken.wav", broken);
    struct Case {
        const char* path;
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"audio/missing.wav", {"\"audio/missing.wav\"", "cannot be opened", (root / "audio/missing.wav").string()}},
        {"audio/broken.wav", {"\"audio/broken.wav\"", "byte 20", "ADPCM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            AudioClipCache::load(c.path);
            ADD_FAILURE() << "no error";
        } catch (const AudioClipError& e) {
            EXPECT_EQ(e.path(), c.path);
            for (const std::string& fragment : c.fragments) EXPECT_THAT(e.what(), HasSubstr(fragment));
        }
        EXPECT_EQ(AudioClipCache::find(c.path), nullptr) << "failures are not cached";
    }
}

} // namespace
