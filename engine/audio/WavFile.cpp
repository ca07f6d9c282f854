/*
 * Turns the bytes of a WAV file into a clip of float samples, and a clip back into such bytes.
 * Loading reads the whole file into memory and hands it to a parser that lives for one call: it
 * checks the outer header, walks the chunks noting the format and where the samples lie, and
 * converts samples only after the walk, so the two chunks may come in either order. Each check
 * relies on the ones before it, and the first that fails throws with a byte offset. Writing builds
 * a fixed 44-byte header and then appends the samples.
 */
#include "engine/audio/WavFile.hpp"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace engine {

// The base class is initialised before the members, so `file` is still whole when the full text is
// built and is moved from only afterwards.
WavError::WavError(std::string file, std::size_t offset, const std::string& message)
    : std::runtime_error(file + ": byte " + std::to_string(offset) + ": " + message), file_(std::move(file)),
      offset_(offset), reason_(message) {}

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Inclusive upper limit in Hz; it also ensures that the rate fits the int it is stored in.
constexpr std::uint32_t kMaxFrequency = 768000;
// The tail every WAVE_FORMAT_EXTENSIBLE sub-format GUID shares; its first two bytes are the format tag.
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters.
// The caller must have checked that the bytes are there.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift: a top byte of 0x80 or more shifted by 24 as a plain int
// would run into the sign bit.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A four-character code as text, with anything unprintable escaped, for messages.
std::string fourCC(const std::uint8_t* p) {
    // The bytes 61 62 00 1F come out as 'ab\x00\x1F', quotes included.
    std::string out = "'";
    for (int i = 0; i < 4; ++i) {
        if (p[i] >= 0x20 && p[i] < 0x7F) {
            out += static_cast<char>(p[i]);
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[p[i] >> 4];
            out += hex[p[i] & 15];
        }
    }
    return out + "'";
}

// Used for the error text only; null sends checkTag on to its general message with the tag's
// number.
const char* compressedFormatName(std::uint16_t tag) {
    switch (tag) {
    case 0x0002: return "Microsoft ADPCM";
    case 0x0006: return "A-law";
    case 0x0007: return "mu-law";
    case 0x0011: return "IMA ADPCM";
    case 0x0055: return "MP3";
    default: return nullptr;
    }
}

struct Format {
    std::uint16_t tag = 0; // kFormatPcm or kFormatFloat once resolved
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    int blockAlign = 0;
};

// A view into the parser's bytes that owns nothing. The size is the declared one, without the
// 8-byte header or the pad byte, and walkChunks has checked that the body lies inside the RIFF
// chunk.
struct Chunk {
    std::size_t offset; // of its header
    std::size_t size;
    const std::uint8_t* body;
};

class WavParser {
public:
    // Both the bytes and the name are borrowed, so they must outlive the parser.
    WavParser(std::span<const std::uint8_t> bytes, const std::string& name) : bytes_(bytes), name_(name) {}

    AudioClipPtr parse() {
        std::size_t end = readRiffHeader();
        walkChunks(end);
        // Offset 12 is where the first chunk would start. decode dereferences both optionals, so
        // these two checks have to come before it.
        if (!format_) fail(12, "no 'fmt ' chunk: the file does not say how its samples are stored");
        if (!data_) fail(12, "no 'data' chunk: the file holds no samples");
        return decode();
    }

private:
    [[noreturn]] void fail(std::size_t offset, const std::string& message) const {
        throw WavError(name_, offset, message);
    }

    std::size_t readRiffHeader() {
        const std::size_t size = bytes_.size();
        if (size < 12)
            fail(0, "truncated: " + std::to_string(size) + " bytes is too short for a RIFF/WAVE header (12 bytes)");
        const std::uint8_t* p = bytes_.data();
        // RIFX and RF64 are tested ahead of the general mismatch so that they get a message of
        // their own.
        if (std::memcmp(p, "RIFX", 4) == 0) fail(0, "big-endian (RIFX) WAV files are not supported");
        if (std::memcmp(p, "RF64", 4) == 0) fail(0, "RF64 WAV files are not supported");
        if (std::memcmp(p, "RIFF", 4) != 0) fail(0, "not a WAV file: starts with " + fourCC(p) + ", not 'RIFF'");
        if (std::memcmp(p + 8, "WAVE", 4) != 0) fail(8, "a RIFF file of type " + fourCC(p + 8) + ", not 'WAVE'");
        // Held in 64 bits so that adding the 8 header bytes cannot wrap, even for a declared size
        // of 0xFFFFFFFF.
        const std::uint64_t declared = u32(p + 4);
        // The declared size counts the 'WAVE' tag, so 4 is the least possible; with it the
        // returned end is 12, exactly where walkChunks begins.
        if (declared < 4) fail(4, "the RIFF header declares " + std::to_string(declared) + " bytes, fewer than 'WAVE'");
        if (declared + 8 > size)
            fail(4, "truncated: the RIFF header declares " + std::to_string(declared + 8) + " bytes, the file has " +
                        std::to_string(size));
        // Bytes after the RIFF chunk are not part of the file's sound; some tools leave them.
        return static_cast<std::size_t>(declared + 8);
    }

    void walkChunks(std::size_t end) {
        std::size_t pos = 12;
        while (pos < end) {
            // Must precede the size check below, whose `end - pos - 8` would wrap around with
            // fewer than 8 bytes left.
            if (end - pos < 8)
                fail(pos, "truncated: " + std::to_string(end - pos) + " stray bytes where a chunk header (8) belongs");
            const std::uint8_t* header = bytes_.data() + pos;
            const std::size_t size = u32(header + 4);
            if (size > end - pos - 8)
                fail(pos, "truncated: chunk " + fourCC(header) + " declares " + std::to_string(size) +
                              " bytes, only " + std::to_string(end - pos - 8) + " follow");
            Chunk chunk{pos, size, header + 8};
            if (std::memcmp(header, "fmt ", 4) == 0) {
                if (format_) fail(pos, "a second 'fmt ' chunk");
                format_ = readFormat(chunk);
            } else if (std::memcmp(header, "data", 4) == 0) {
                if (data_) fail(pos, "a second 'data' chunk");
                data_ = chunk;
            }
            // Chunks are word aligned; a writer that left off the last pad byte is forgiven.
            pos += 8 + size + (size & 1u);
        }
    }

    Format readFormat(const Chunk& chunk) const {
        if (chunk.size < 16)
            fail(chunk.offset, "'fmt ' chunk of " + std::to_string(chunk.size) + " bytes, needs at least 16");
        const std::uint8_t* p = chunk.body;
        const std::size_t at = chunk.offset + 8;
        Format f;
        f.tag = u16(p);
        f.channels = u16(p + 2);
        const std::uint32_t frequency = u32(p + 4);
        f.blockAlign = u16(p + 12);
        f.bits = u16(p + 14);
        // Resolved before checkTag, so a sub-format passes the same test as a plain tag and the
        // rest of the code sees only PCM or float.
        if (f.tag == kFormatExtensible) f.tag = readExtensibleTag(chunk);
        checkTag(f.tag, at);
        if (f.channels == 0) fail(at + 2, "0 channels");
        if (f.channels > 2)
            fail(at + 2, std::to_string(f.channels) + " channels: only mono and stereo are supported");
        if (frequency == 0 || frequency > kMaxFrequency)
            fail(at + 4, "sample rate " + std::to_string(frequency) + " Hz is outside 1.." +
                             std::to_string(kMaxFrequency));
        f.frequency = static_cast<int>(frequency);
        checkBits(f, at + 14);
        // Comes after checkBits, which leaves only whole-byte widths, so the division is exact:
        // 16-bit stereo needs 2 * 16 / 8 = 4. Since channels and bits are nonzero here, decode can
        // divide by the block align.
        if (f.blockAlign != f.channels * f.bits / 8)
            fail(at + 12, "block align " + std::to_string(f.blockAlign) + " does not match " +
                              std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits");
        return f;
    }

    std::uint16_t readExtensibleTag(const Chunk& chunk) const {
        const std::size_t at = chunk.offset + 8;
        // 40 is the 16 basic bytes, the 2-byte extension length and the 22 bytes of extension; the
        // sub-format GUID fills the last 16, from 24 to 39.
        if (chunk.size < 40)
            fail(chunk.offset, "extensible 'fmt ' chunk of " + std::to_string(chunk.size) + " bytes, needs 40");
        const std::uint8_t* p = chunk.body;
        if (u16(p + 16) < 22) fail(at + 16, "extensible format with an extension of " +
                                                std::to_string(u16(p + 16)) + " bytes, needs 22");
        const std::uint16_t validBits = u16(p + 18);
        // Zero is accepted as unstated. Otherwise it must equal the container width, so 24 valid
        // bits in 32 are refused.
        if (validBits != 0 && validBits != u16(p + 14))
            fail(at + 18, std::to_string(validBits) + " valid bits in " + std::to_string(u16(p + 14)) +
                              "-bit containers are not supported");
        if (std::memcmp(p + 26, kGuidTail, sizeof kGuidTail) != 0)
            fail(at + 24, "extensible format with an unknown sub-format");
        return u16(p + 24);
    }

    void checkTag(std::uint16_t tag, std::size_t at) const {
        if (tag == kFormatPcm || tag == kFormatFloat) return;
        if (const char* name = compressedFormatName(tag))
            fail(at, std::string("compressed ") + name + " data is not supported: save as PCM or float");
        fail(at, "unknown sample format " + std::to_string(tag) + ": only PCM (1) and float (3) are supported");
    }

    void checkBits(const Format& f, std::size_t at) const {
        const bool ok = f.tag == kFormatPcm ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                                            : (f.bits == 32 || f.bits == 64);
        if (!ok)
            fail(at, std::to_string(f.bits) + "-bit " + (f.tag == kFormatPcm ? "PCM" : "float") +
                         " samples are not supported (PCM: 8, 16, 24, 32; float: 32, 64)");
    }

    AudioClipPtr decode() const {
        const Format& f = *format_;
        const Chunk& d = *data_;
        if (d.size % static_cast<std::size_t>(f.blockAlign) != 0)
            fail(d.offset, "truncated: 'data' holds " + std::to_string(d.size) + " bytes, not a whole number of " +
                               std::to_string(f.blockAlign) + "-byte frames");
        // Counts samples over both channels, not frames: 8 bytes of 16-bit stereo are 4 samples in
        // 2 frames. An empty 'data' chunk gets through with a count of 0.
        const std::size_t count = d.size / static_cast<std::size_t>(f.bits / 8);
        std::vector<float> samples(count);
        for (std::size_t i = 0; i < count; ++i) {
            samples[i] = sample(d.body + i * static_cast<std::size_t>(f.bits / 8), f);
            // Only float input can fail here, as integer PCM always scales to a finite value. The
            // reported offset is that of the sample itself: sample 3 of 32-bit data in a chunk at
            // 36 is at 36 + 8 + 12 = 56.
            if (!std::isfinite(samples[i]))
                fail(d.offset + 8 + i * static_cast<std::size_t>(f.bits / 8), "a sample that is not a finite number");
        }
        return std::make_shared<const AudioClip>(name_, std::move(samples), f.channels, f.frequency);
    }

    static float sample(const std::uint8_t* p, const Format& f) {
        if (f.tag == kFormatFloat) {
            if (f.bits == 32) {
                std::uint32_t raw = u32(p);
                float v;
                std::memcpy(&v, &raw, sizeof v);
                return v;
            }
            std::uint64_t raw = static_cast<std::uint64_t>(u32(p)) | (static_cast<std::uint64_t>(u32(p + 4)) << 32);
            double v;
            std::memcpy(&v, &raw, sizeof v);
            return static_cast<float>(v);
        }
        switch (f.bits) {
        // 8-bit PCM is unsigned with silence at 128, so 0 gives -1, 128 gives 0 and 255 gives
        // about 0.992. The wider formats are signed.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<std::int16_t>(u16(p)) / 32768.0f;
        case 24: {
            // Sign-extend by placing the 24 bits at the top of a 32-bit word.
            std::uint32_t raw = (static_cast<std::uint32_t>(p[0]) << 8) | (static_cast<std::uint32_t>(p[1]) << 16) |
                                (static_cast<std::uint32_t>(p[2]) << 24);
            // The bytes 00 00 40 become 0x40000000, which gives 0.5; 00 00 80 gives -1.
            return static_cast<float>(static_cast<std::int32_t>(raw) / 2147483648.0);
        }
        // Only 32-bit PCM gets here, because checkBits has refused other widths. A double holds
        // the integer exactly, so rounding happens once, in the cast to float.
        default: return static_cast<float>(static_cast<std::int32_t>(u32(p)) / 2147483648.0);
        }
    }

    std::span<const std::uint8_t> bytes_;
    const std::string& name_;
    std::optional<Format> format_;
    std::optional<Chunk> data_;
};

// Writes the low 16 bits, low byte first, and drops anything above them.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// The array type takes a four-letter literal with its terminator, which is not written.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

AudioClipPtr readWav(std::span<const std::uint8_t> bytes, const std::string& name) {
    return WavParser(bytes, name).parse();
}

AudioClipPtr loadWavFile(const std::string& filePath, const std::string& name) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) throw WavError(name, 0, "cannot open " + filePath);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw WavError(name, 0, "cannot read " + filePath);
    return readWav(bytes, name);
}

std::vector<std::uint8_t> writeWav(const AudioClip& clip, WavEncoding encoding) {
    const bool pcm = encoding == WavEncoding::Pcm16;
    const std::uint32_t bytesPerSample = pcm ? 2 : 4;
    const auto channels = static_cast<std::uint32_t>(clip.channels());
    const auto dataSize = static_cast<std::uint32_t>(clip.samples().size() * bytesPerSample);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize + 1);
    putTag(out, "RIFF");
    // 36 is what follows this field ahead of the samples: 4 for 'WAVE', 24 for the 'fmt ' chunk
    // and 8 for the 'data' header.
    put32(out, 36 + dataSize + (dataSize & 1u));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, pcm ? kFormatPcm : kFormatFloat);
    put16(out, channels);
    put32(out, static_cast<std::uint32_t>(clip.frequency()));
    // Bytes per second: 44100 Hz stereo at 2 bytes gives 176400. readFormat does not look at this
    // field, but other players may.
    put32(out, static_cast<std::uint32_t>(clip.frequency()) * channels * bytesPerSample);
    put16(out, channels * bytesPerSample);
    put16(out, bytesPerSample * 8);
    putTag(out, "data");
    put32(out, dataSize);
    for (float s : clip.samples()) {
        if (pcm) {
            // fmin and fmax prefer a number to a NaN, so a NaN sample becomes 1 and lround gets a
            // value it can convert.
            const float clamped = std::fmax(-1.0f, std::fmin(1.0f, s));
            // Scaling by 32767 keeps +1 within 16 bits, and -1 becomes -32767, stored as 01 80.
            // sample divides by 32768, so a full-scale 1 reads back as about 0.99997.
            put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clamped * 32767.0f))));
        } else {
            std::uint32_t raw;
            std::memcpy(&raw, &s, sizeof raw);
            put32(out, raw);
        }
    }
    if (dataSize & 1u) out.push_back(0);
    return out;
}

} // namespace engine
