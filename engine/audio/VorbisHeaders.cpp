#include "engine/audio/VorbisHeaders.hpp"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace engine {

namespace {

using Packet = std::vector<std::uint8_t>;

bool pageStartsAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return at + 27 <= bytes.size() && bytes[at] == 'O' && bytes[at + 1] == 'g' && bytes[at + 2] == 'g' &&
           bytes[at + 3] == 'S';
}

// The stream's first three packets (identification, comment and setup headers) put together from their
// pages' segments; fewer when the pages end first.
struct HeaderPackets {
    std::vector<Packet> packets;
    // The file ends inside a page of them. The decoder reads on past the end as zeros.
    bool cutShort = false;
    // The decoder reads a page without segments as holding a segment as long as the previous page's first.
    bool emptyPage = false;
};

// Either flag set means the bytes the decoder would take for a header are not the ones put together here.
HeaderPackets headerPackets(std::span<const std::uint8_t> bytes) {
    HeaderPackets headers;
    Packet packet;
    std::size_t at = 0;
    while (headers.packets.size() < 3 && pageStartsAt(bytes, at)) {
        const std::size_t segments = bytes[at + 26];
        if (segments == 0) {
            headers.emptyPage = true;
            break;
        }
        std::size_t data = at + 27 + segments;
        if (data > bytes.size()) {
            headers.cutShort = true;
            break;
        }
        for (std::size_t k = 0; k < segments && headers.packets.size() < 3; ++k) {
            const std::size_t length = bytes[at + 27 + k];
            if (data + length > bytes.size()) {
                headers.cutShort = true;
                return headers;
            }
            packet.insert(packet.end(), bytes.begin() + static_cast<std::ptrdiff_t>(data),
                          bytes.begin() + static_cast<std::ptrdiff_t>(data + length));
            data += length;
            if (length < 255) headers.packets.push_back(std::exchange(packet, {}));
        }
        at = data;
    }
    return headers;
}

bool isHeader(const Packet& p, std::uint8_t type) {
    static constexpr char magic[] = "vorbis";
    if (p.size() < 7 || p[0] != type) return false;
    for (std::size_t i = 0; i < 6; ++i)
        if (p[1 + i] != static_cast<std::uint8_t>(magic[i])) return false;
    return true;
}

std::uint32_t read32(const Packet& p, std::size_t at) {
    return static_cast<std::uint32_t>(p[at]) | static_cast<std::uint32_t>(p[at + 1]) << 8 |
           static_cast<std::uint32_t>(p[at + 2]) << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}

// The decoder trusts the comment header's counts and lengths, and its clean-up after a failed allocation
// there reads pointers it never set, so every count and length must fit in the packet before it sees them.
// Our own files carry a vendor string and a comment or two.
std::string commentHeaderProblem(const Packet& p) {
    constexpr std::size_t MaxPacket = 64 * 1024;
    if (p.size() < 7 + 8 || !isHeader(p, 3)) return "no comment header";
    if (p.size() > MaxPacket) return "a comment header of " + std::to_string(p.size()) + " bytes";
    std::size_t at = 7;
    const std::uint32_t vendor = read32(p, at);
    if (vendor > p.size() - at - 8) return "a vendor string longer than its header";
    at += 4 + vendor;
    const std::uint32_t count = read32(p, at);
    at += 4;
    if (count > (p.size() - at) / 4) return "more comments than its header holds";
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t length = read32(p, at);
        at += 4;
        if (length > p.size() - at || (i + 1 < count && p.size() - at - length < 4))
            return "a comment longer than its header";
        at += length;
    }
    return {};
}

// A packet's bits, least significant first as Vorbis packs them. Past the end it reads zeros, as the
// decoder does, and remembers that it ran out.
class BitReader {
public:
    BitReader(const Packet& packet, std::size_t fromByte) : packet_(packet), bit_(fromByte * 8) {}

    std::uint32_t read(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++bit_) {
            if (bit_ >= packet_.size() * 8) {
                ranOut_ = true;
                return 0;
            }
            value |= static_cast<std::uint32_t>(packet_[bit_ / 8] >> (bit_ % 8) & 1) << i;
        }
        return value;
    }
    void skip(std::uint64_t count) {
        bit_ += count;
        if (bit_ > packet_.size() * 8) ranOut_ = true;
    }
    bool ranOut() const { return ranOut_; }

private:
    const Packet& packet_;
    std::uint64_t bit_;
    bool ranOut_ = false;
};

// The number of bits `value` needs (Vorbis's ilog): 0 for 0, 1 for 1, 3 for 4.
int bitsFor(std::uint32_t value) {
    int bits = 0;
    for (; value != 0; value >>= 1)
        ++bits;
    return bits;
}

// base to the power of exponent, or cap + 1 once it passes cap.
std::uint64_t powerUpTo(std::uint64_t base, std::uint32_t exponent, std::uint64_t cap) {
    if (base <= 1) return exponent == 0 ? 1 : base;
    std::uint64_t result = 1;
    for (std::uint32_t i = 0; i < exponent; ++i) {
        result *= base;
        if (result > cap) return cap + 1;
    }
    return result;
}

// How many values a lookup-1 codebook's table holds: the largest v with v^dimensions <= entries.
std::uint32_t lookup1Values(std::uint32_t entries, std::uint32_t dimensions) {
    std::uint32_t low = 0, high = entries; // low^dimensions <= entries always
    while (low < high) {
        const std::uint32_t middle = low + (high - low + 1) / 2;
        if (powerUpTo(middle, dimensions, entries) <= entries)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// Codebooks of up to this many entries are searched codeword by codeword, masking with (1 << length) - 1 in
// a signed int: lengths beyond 30 bits overflow it.
constexpr std::uint32_t LinearSearchEntries = 8;
constexpr int LinearSearchMaxLength = 30;

// The longest codeword in the codebook's length list, which the reader is at; 0 when none. Leaves a
// problem in `problem` where the list itself is one the decoder refuses (and cannot be read past).
int longestCodeword(BitReader& in, std::uint32_t entries, std::string& problem) {
    int longest = 0;
    if (in.read(1) != 0) { // ordered: runs of entries of one length, each length one more than the last
        std::uint32_t entry = 0;
        for (int length = static_cast<int>(in.read(5)) + 1; entry < entries && !in.ranOut(); ++length) {
            const std::uint32_t run = in.read(bitsFor(entries - entry));
            if (length > 31) {
                problem = "codewords longer than 31 bits";
                return longest;
            }
            if (run > entries - entry) {
                problem = "more codeword lengths than entries";
                return longest;
            }
            if (run > 0) longest = length;
            entry += run;
        }
        return longest;
    }
    const bool sparse = in.read(1) != 0;
    for (std::uint32_t entry = 0; entry < entries && !in.ranOut(); ++entry)
        if (!sparse || in.read(1) != 0) longest = std::max(longest, static_cast<int>(in.read(5)) + 1);
    return longest;
}

// What the decoder would trip on in the codebook the reader is at; empty when nothing, and then the reader
// is left after the codebook.
std::string codebookProblem(BitReader& in) {
    if (in.read(24) != 0x564342) return "out of step (no codebook sync pattern)";
    const std::uint32_t dimensions = in.read(16);
    const std::uint32_t entries = in.read(24);
    const std::string shape =
        std::to_string(entries) + " entries in " + std::to_string(dimensions) + " dimensions";
    // Values are decoded `dimensions` at a time; the decoder divides by it.
    if (dimensions == 0) return "no dimensions";
    // The reference decoder's own limit, which keeps entries * dimensions, the size of a lookup-2 table,
    // within 24 bits.
    if (bitsFor(dimensions) + bitsFor(entries) > 24) return shape + ", more than a Vorbis decoder takes";

    std::string problem;
    const int longest = longestCodeword(in, entries, problem);
    if (!problem.empty()) return problem;
    if (entries <= LinearSearchEntries && longest > LinearSearchMaxLength)
        return "a " + std::to_string(longest) + "-bit codeword among " + std::to_string(entries) + " entries";

    const std::uint32_t lookup = in.read(4);
    if (lookup > 2) return "lookup type " + std::to_string(lookup);
    if (lookup == 0) return {};
    in.read(32); // minimum value
    in.read(32); // delta value
    const std::uint32_t valueBits = in.read(4) + 1;
    in.read(1); // sequence flag
    std::uint32_t values = entries * dimensions;
    if (lookup == 1) {
        values = lookup1Values(entries, dimensions);
        // The decoder finds this count in single precision, which can come out one high before it checks
        // it, and converts (count + 1)^dimensions to an int: that must hold even for the count one high.
        if (powerUpTo(values + 2, dimensions, INT_MAX) > INT_MAX)
            return shape + ", whose lookup table the decoder cannot size";
    }
    in.skip(static_cast<std::uint64_t>(values) * valueBits);
    return {};
}

std::string setupHeaderProblem(const Packet& p) {
    if (!isHeader(p, 5)) return "no setup header";
    BitReader in(p, 7);
    const std::uint32_t codebooks = in.read(8) + 1;
    for (std::uint32_t i = 0; i < codebooks; ++i) {
        const std::string problem = codebookProblem(in);
        if (in.ranOut()) return "the setup header ends inside codebook " + std::to_string(i);
        if (!problem.empty()) return "codebook " + std::to_string(i) + ": " + problem;
    }
    return {};
}

} // namespace

std::string vorbisHeaderProblem(std::span<const std::uint8_t> bytes) {
    const HeaderPackets headers = headerPackets(bytes);
    if (headers.emptyPage) return "a page without segments among its headers";
    if (headers.cutShort) return "the file ends inside its headers";
    if (headers.packets.size() < 2) return "no comment header";
    if (std::string problem = commentHeaderProblem(headers.packets[1]); !problem.empty()) return problem;
    if (headers.packets.size() < 3) return "no setup header";
    return setupHeaderProblem(headers.packets[2]);
}

} // namespace engine
