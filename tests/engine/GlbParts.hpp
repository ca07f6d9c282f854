#pragma once
// Test helpers for binary glTF fixtures: a file read whole, and a .glb taken apart into its JSON and binary
// chunks and put together again, so a test can break one field of a good file.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace glbtest {

// The file's bytes, or nothing when it cannot be opened.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline uint32_t u32(const std::string& s, std::size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
inline void putU32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

struct GlbParts {
    nlohmann::json doc;
    std::string bin;

    static GlbParts of(const std::string& glb) {
        std::size_t jsonSize = u32(glb, 12);
        std::size_t binAt = 20 + jsonSize;
        return {nlohmann::json::parse(glb.substr(20, jsonSize)), glb.substr(binAt + 8, u32(glb, binAt))};
    }
    std::string glb() const {
        std::string text = doc.dump();
        text.append((4 - text.size() % 4) % 4, ' ');
        std::string out;
        putU32(out, 0x46546C67);
        putU32(out, 2);
        putU32(out, static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
        putU32(out, static_cast<uint32_t>(text.size()));
        putU32(out, 0x4E4F534A);
        out += text;
        putU32(out, static_cast<uint32_t>(bin.size()));
        putU32(out, 0x004E4942);
        out += bin;
        return out;
    }
};

} // namespace glbtest
