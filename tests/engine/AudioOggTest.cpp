/*
 * Tests the Ogg Vorbis reader through `readOgg` and the clip cache on three kinds of input:
 * recorded fixtures, fixtures damaged in memory, and streams built bit by bit. The builders stack
 * up: `codebook` and `lookupTable` write into a `BitWriter`, `streamWithCodebooks` wraps those
 * bits in Vorbis headers, and `page` wraps the headers in Ogg pages. A stream meant to be refused
 * must end in an `OggError` whose text names the file and the reason, so a decoded clip counts as
 * a failure. The last test goes through `AudioClipCache`, and moves the content root to a
 * temporary folder while it runs.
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

// A file that cannot be opened gives an empty vector rather than an error, so callers check for
// emptiness or size before they trust a result.
Bytes fixture(const std::string& name) {
    std::ifstream in(std::string(VITRAK_TEST_DATA_DIR) + "/audio/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The largest absolute sample over the whole clip, and 0 for a clip without samples.
float peak(const AudioClip& clip) {
    float p = 0;
    for (float s : clip.samples()) p = std::max(p, std::fabs(s));
    return p;
}

// Writes bits least significant first, as Vorbis packs them.
struct BitWriter {
    Bytes bytes;
    // Bits written so far. `bytes` holds this count rounded up to whole bytes, and the unused high
    // bits of the last byte stay zero.
    std::size_t bits = 0;
    BitWriter& put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++bits) {
            // A new byte starts only on a multiple of 8, so successive values share bytes. After
            // put(1, 1) and put(3, 2) there is one byte, 7: bit 0 from the first call, bits 1 and
            // 2 from the second.
            if (bits % 8 == 0) bytes.push_back(0);
            bytes.back() = static_cast<uint8_t>(bytes.back() | ((value >> i) & 1u) << (bits % 8));
        }
        return *this;
    }
};

// A Vorbis header packet is its type byte, the six letters and the body, hence the 7 bytes
// reserved on top of the body.
Bytes header(uint8_t type, const Bytes& body) {
    // Sized up front: GCC 12 misreads an insert behind a braced list as writing past it (-Warray-bounds).
    Bytes p;
    p.reserve(7 + body.size());
    for (uint8_t byte : {type, uint8_t('v'), uint8_t('o'), uint8_t('r'), uint8_t('b'), uint8_t('i'), uint8_t('s')})
        p.push_back(byte);
    p.insert(p.end(), body.begin(), body.end());
    return p;
}

// One Ogg page holding whole packets. The reader does not check page checksums, so they are left zero.
Bytes page(uint8_t flags, uint8_t sequence, const std::vector<Bytes>& packets) {
    Bytes lacing, data;
    for (const Bytes& p : packets) {
        // Ogg stores a packet's size as a run of 255s closed by a smaller value: 300 bytes become
        // 255, 45. The closing value is written even when it is 0, as in 255, 255, 0 for 510
        // bytes; without it the packet would run on into the next one.
        lacing.insert(lacing.end(), p.size() / 255, 255);
        lacing.push_back(static_cast<uint8_t>(p.size() % 255));
        data.insert(data.end(), p.begin(), p.end());
    }
    Bytes b = {'O', 'g', 'g', 'S', 0, flags, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, sequence, 0, 0, 0, 0, 0, 0, 0};
    // The segment count is a single byte, so the packets given to one page may need at most 255
    // lacing values between them.
    b.push_back(static_cast<uint8_t>(lacing.size()));
    b.insert(b.end(), lacing.begin(), lacing.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A mono 22050 Hz stream whose setup header holds `codebooks` (written after the codebook count) and
// nothing after them, so no decoder gets past the setup header.
Bytes streamWithCodebooks(int count, const BitWriter& codebooks) {
    // The rate is little-endian: 0x22, 0x56 is 0x5622, or 22050. The body is 23 bytes, which makes
    // a packet of 30, a length the empty-page case below depends on.
    const Bytes id = header(1, {0, 0, 0, 0, 1, 0x22, 0x56, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB8, 1});
    const Bytes comment = header(3, {0, 0, 0, 0, 0, 0, 0, 0, 1});
    BitWriter setup;
    // The count is stored less one in 8 bits, so `count` must lie between 1 and 256. It need not
    // match what `codebooks` holds; one case counts two and supplies one.
    setup.put(static_cast<uint32_t>(count - 1), 8);
    // These 8 bits follow an 8-bit count, so the codebooks keep their byte alignment. Copying
    // whole bytes also carries over the zero padding after the last codebook.
    for (uint8_t byte : codebooks.bytes) setup.put(byte, 8);
    Bytes stream = page(2, 0, {id});
    const Bytes rest = page(0, 1, {comment, header(5, setup.bytes)});
    stream.insert(stream.end(), rest.begin(), rest.end());
    return stream;
}

// A codebook's sync pattern and shape, its codeword lengths listed one by one, then its lookup type.
BitWriter& codebook(BitWriter& w, uint32_t dimensions, uint32_t entries, const std::vector<int>& lengths, uint32_t lookup) {
    // The two single zero bits say that the lengths are neither ordered nor sparse, so a length
    // follows for each entry. Nothing checks that `lengths` has `entries` items, which lets a case
    // declare more than it lists.
    w.put(0x564342, 24).put(dimensions, 16).put(entries, 24).put(0, 1).put(0, 1);
    // Five bits hold the length less one: a 31-bit codeword is stored as 30.
    for (int length : lengths) w.put(static_cast<uint32_t>(length - 1), 5);
    return w.put(lookup, 4);
}

// A lookup table's header (minimum, delta, value bits, sequence flag) and `values` one-bit values.
BitWriter& lookupTable(BitWriter& w, uint32_t values) {
    // The value-bits field is also stored less one, so its 0 means one bit per value, matching the
    // one-bit puts below.
    w.put(0, 32).put(0, 32).put(0, 4).put(0, 1);
    for (uint32_t i = 0; i < values; ++i) w.put(1, 1);
    return w;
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
        // At 22050 Hz the quarter second is about 5512 frames and the tolerance about 220, so a
        // clip that lost a sizeable part of its end fails here.
        EXPECT_NEAR(clip->length(), c.seconds, 0.01);
        EXPECT_NEAR(peak(*clip), 0.5f, 0.1f) << "the tone, not silence nor noise";
    }
}

TEST(AudioOgg, BrokenStreamsAreErrorsNotCrashes) {
    const Bytes good = fixture("tone-mono.ogg");
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    Bytes scrambled = good;
    // The first 40 bytes stay intact, so the stream still opens with the capture pattern and the
    // damage is met further in.
    for (std::size_t i = 40; i < scrambled.size(); i += 3) scrambled[i] = static_cast<uint8_t>(scrambled[i] ^ 0x5A);
    // The comment header's counts and lengths, set beyond what the header holds.
    auto withComments = [&good](uint32_t vendorLength, uint32_t count) {
        Bytes b = good;
        const uint8_t magic[] = {3, 'v', 'o', 'r', 'b', 'i', 's'};
        // The packet's type byte and signature take 7 bytes, so `at` is the offset of the vendor
        // string's length, with the comment count right after that string.
        auto at = std::search(b.begin(), b.end(), std::begin(magic), std::end(magic)) - b.begin() + 7;
        auto put = [&b](std::ptrdiff_t where, uint32_t v) {
            for (int k = 0; k < 4; ++k) b[static_cast<std::size_t>(where + k)] = static_cast<uint8_t>(v >> (8 * k));
        };
        // Only the low two bytes of the length are read, enough for a vendor string under 65536
        // bytes. It is read before either `put`, since the count's position depends on the
        // original length.
        const uint32_t vendor = b[static_cast<std::size_t>(at)] | b[static_cast<std::size_t>(at + 1)] << 8;
        // Zero leaves a field as it was, so each case damages just one of the two.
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
            // Reached only when `readOgg` returns. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "decoded " << (clip ? clip->frameCount() : 0) << " frames";
        } catch (const OggError& e) {
            EXPECT_THAT(e.what(), HasSubstr("bad.ogg"));
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST(AudioOgg, CodebooksTheDecoderCannotComputeAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    const std::vector<int> twoCodes = {1, 1};
    BitWriter noDimensions, tooLarge, lookupOverflow, lookupAtLimit, longCode, codeAtLimit, unknownLookup, cutShort,
        sound, secondBad;
    codebook(noDimensions, 0, 0, {}, 0);
    // The product, about 4.28 billion, is far beyond 24 bits. No lengths are listed, so the
    // refusal has to come from the shape alone, before any length is read.
    codebook(tooLarge, 65281, 65619, {}, 2);
    // A type 1 table holds the largest r for which r to the power of the dimensions does not
    // exceed the entries. For 2 entries that is 1 here, hence the single value.
    lookupTable(codebook(lookupOverflow, 49153, 2, twoCodes, 1), 1);
    lookupTable(codebook(lookupAtLimit, 19, 2, twoCodes, 1), 1); // 3^19 fits in an int, 3^20 does not
    codebook(longCode, 1, 2, {1, 31}, 0);
    codebook(codeAtLimit, 1, 2, {1, 30}, 0);
    codebook(unknownLookup, 1, 2, twoCodes, 3);
    // Type 2 stores entries times dimensions values, 4 x 4 = 16. The codebook would take 175 bits,
    // but the 163 written are padded to 168, so the header runs out inside the table.
    lookupTable(codebook(cutShort, 4, 4, {2, 2, 2, 2}, 2), 4); // a table of 16 values cut to 4
    lookupTable(codebook(sound, 2, 4, {2, 2, 2, 2}, 2), 8);
    lookupTable(codebook(secondBad, 2, 4, {2, 2, 2, 2}, 2), 8);
    // Appended to the same writer, this codebook starts at bit 167, in the middle of a byte, right
    // after the sound one. The reader must consume the first exactly to find it.
    codebook(secondBad, 1, 8, {1, 2, 3, 4, 5, 6, 7, 31}, 0);
    Bytes emptyPage = streamWithCodebooks(1, sound);
    const Bytes noSegments = page(0, 1, {});
    // The first page is 27 header bytes, one lacing value and the 30-byte identification packet,
    // so offset 58 is where the second page begins.
    emptyPage.insert(emptyPage.begin() + 28 + 30, noSegments.begin(), noSegments.end()); // after the first
    const Case cases[] = {
        // Both files came from fuzzing. The first ends inside its setup header, whose codebook 6 has the
        // shape of "a lookup table whose size overflows" below; the decoder read on and sized its lookup
        // table through an infinite power. The second overflowed an int masking a 31-bit codeword.
        {"a file cut short in its setup header", fixture("bad/lookup-table-overflow.ogg"),
         "the file ends inside its headers"},
        {"a 31-bit codeword among 8", fixture("bad/codeword-length-overflow.ogg"),
         "codebook 6: a 31-bit codeword among 8 entries"},
        {"no dimensions", streamWithCodebooks(1, noDimensions), "codebook 0: no dimensions"},
        {"entries times dimensions beyond 24 bits", streamWithCodebooks(1, tooLarge),
         "codebook 0: 65619 entries in 65281 dimensions, more than a Vorbis decoder takes"},
        {"a lookup table whose size overflows", streamWithCodebooks(1, lookupOverflow),
         "codebook 0: 2 entries in 49153 dimensions, whose lookup table the decoder cannot size"},
        {"a 31-bit codeword", streamWithCodebooks(1, longCode), "codebook 0: a 31-bit codeword among 2 entries"},
        // At the limits the codebook passes, and the decoder refuses the empty rest of the setup header.
        {"a lookup table at the limit", streamWithCodebooks(1, lookupAtLimit), "(error "},
        {"a 30-bit codeword", streamWithCodebooks(1, codeAtLimit), "(error "},
        {"an unknown lookup type", streamWithCodebooks(1, unknownLookup), "codebook 0: lookup type 3"},
        {"a lookup table cut short", streamWithCodebooks(1, cutShort), "the setup header ends inside codebook 0"},
        {"a sound codebook, then a bad one", streamWithCodebooks(2, secondBad), "codebook 1: a 31-bit codeword"},
        {"one codebook fewer than counted", streamWithCodebooks(2, sound), "the setup header ends inside codebook 1"},
        {"a page without segments", emptyPage, "a page without segments among its headers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A missing fuzzing fixture stops the test here instead of showing up as a wrong error
        // message.
        ASSERT_FALSE(c.bytes.empty());
        try {
            AudioClipPtr clip = readOgg(c.bytes, "bad.ogg");
            ADD_FAILURE() << "decoded " << (clip ? clip->frameCount() : 0) << " frames";
        } catch (const OggError& e) {
            EXPECT_THAT(e.what(), HasSubstr("bad.ogg: not a Vorbis stream we can decode ("));
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST(AudioOgg, TheClipCacheReadsOggFilesUnderTheContentRoot) {
    Statics::resetAll();
    const std::string root = (std::filesystem::temp_directory_path() / "vitrak-ogg-cache").string();
    std::filesystem::create_directories(root + "/audio");
    const Bytes bytes = fixture("tone-stereo.ogg");
    // Both streams are temporaries, closed at the end of their statements, so the files are
    // complete on disk before the cache reads them.
    std::ofstream(root + "/audio/tone.ogg", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                   static_cast<std::streamsize>(bytes.size()));
    // The text begins with the capture pattern, so it gets past that check and fails as a Vorbis
    // stream.
    std::ofstream(root + "/audio/broken.ogg", std::ios::binary) << "OggS and nothing a decoder wants";
    const std::string before = Content::root();
    Content::setRoot(root);
    AudioClipPtr clip = AudioClipCache::load("audio/tone.ogg");
    EXPECT_EQ(clip->channels(), 2);
    // This compares the pointers, so a second decode into an equal clip would fail.
    EXPECT_EQ(AudioClipCache::load("audio/tone.ogg"), clip) << "read once and kept";
    try {
        AudioClipCache::load("audio/broken.ogg");
        ADD_FAILURE() << "a broken file loaded";
    } catch (const AudioClipError& e) {
        // The error carries the path as the caller gave it, relative to the content root, not the
        // full path in the temporary folder.
        EXPECT_EQ(e.path(), "audio/broken.ogg");
        EXPECT_THAT(e.what(), HasSubstr("audio/broken.ogg"));
    }
    // The content root outlives this test, so the earlier one is put back before the folder it
    // points to is removed.
    Content::setRoot(before);
    std::filesystem::remove_all(root);
}
