/*
 * Probe grids go from JSON text to diffuse light here. load turns a content path into a shared
 * grid, parsing it only when its cache holds none; parse checks the whole document first, so
 * sample can index a parsed grid's probes by counts alone. sample blends raw radiance
 * coefficients, and the cosine weighting comes afterwards in irradianceTerms, which
 * probeIrradiance calls before summing over a normal. The cache and its content generation are
 * guarded by one mutex.
 */
#include "engine/render/LightProbes.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "engine/data/Codec.hpp"
#include "engine/data/SceneFormat.hpp"
#include "engine/scene/Content.hpp"

namespace engine {

using nlohmann::json;

namespace {

// Basis constant times the cosine lobe's band factor (pi, 2 pi / 3, pi / 4) over pi, per coefficient.
constexpr float TermScale[9] = {0.282095f,
                                0.488603f * 2.0f / 3.0f,
                                0.488603f * 2.0f / 3.0f,
                                0.488603f * 2.0f / 3.0f,
                                1.092548f / 4.0f,
                                1.092548f / 4.0f,
                                0.315392f / 4.0f,
                                1.092548f / 4.0f,
                                0.546274f / 4.0f};

Vector3 vec3(const json& v, const std::string& key, const std::string& file, bool positive) {
    if (!v.is_array() || v.size() != 3) throw LoadError(file, "/" + key, "expected [x, y, z]");
    float out[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) || std::fabs(v[i].get<double>()) > 1e6)
            throw LoadError(file, "/" + key + "/" + std::to_string(i), "expected a finite number");
        out[i] = static_cast<float>(v[i].get<double>());
        // Tested after narrowing: 1e-60 is positive as a double but becomes 0 as a float, and
        // sample divides by the spacing.
        if (positive && !(out[i] > 0)) throw LoadError(file, "/" + key + "/" + std::to_string(i), "expected more than 0");
    }
    return {out[0], out[1], out[2]};
}

} // namespace

LightProbeGrid LightProbeGrid::parse(const std::string& text, const std::string& file) {
    json doc = parseContentJson(text, file);
    if (!doc.is_object()) throw LoadError(file, "", "expected an object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "origin" && it.key() != "spacing" && it.key() != "counts" && it.key() != "probes")
            throw LoadError(file, "/" + it.key(), "unknown key");
    // Must come before the lookups: operator[] on a non-const object inserts a null for a missing
    // key, and the error would then speak of a wrong shape.
    for (const char* key : {"origin", "spacing", "counts", "probes"})
        if (!doc.contains(key)) throw LoadError(file, std::string("/") + key, "missing");
    LightProbeGrid grid;
    grid.origin = vec3(doc["origin"], "origin", file, false);
    grid.spacing = vec3(doc["spacing"], "spacing", file, true);
    const json& counts = doc["counts"];
    if (!counts.is_array() || counts.size() != 3) throw LoadError(file, "/counts", "expected [nx, ny, nz]");
    std::size_t total = 1;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!counts[i].is_number_unsigned() || counts[i].get<uint64_t>() < 1 || counts[i].get<uint64_t>() > 4096)
            throw LoadError(file, "/counts/" + std::to_string(i), "expected a whole number from 1 to 4096");
        grid.counts[i] = static_cast<int>(counts[i].get<uint64_t>());
        // At most 4096^3 = 2^36, which a 64-bit size_t holds. Counts [2, 3, 4] call for 24 probes,
        // and that exact match is checked before the resize, so a short file cannot ask for a huge
        // grid.
        total *= static_cast<std::size_t>(grid.counts[i]);
    }
    const json& probes = doc["probes"];
    if (!probes.is_array() || probes.size() != total)
        throw LoadError(file, "/probes", "expected " + std::to_string(total) + " probes (nx * ny * nz)");
    grid.probes.resize(total);
    for (std::size_t p = 0; p < total; ++p) {
        const json& c = probes[p];
        std::string at = "/probes/" + std::to_string(p);
        if (!c.is_array() || c.size() != 27) throw LoadError(file, at, "expected 27 coefficients");
        for (std::size_t k = 0; k < 27; ++k) {
            if (!c[k].is_number() || !std::isfinite(c[k].get<double>()) || std::fabs(c[k].get<double>()) > 1e6)
                throw LoadError(file, at + "/" + std::to_string(k), "expected a finite number");
            grid.probes[p][k] = static_cast<float>(c[k].get<double>());
        }
    }
    return grid;
}

std::shared_ptr<const LightProbeGrid> LightProbeGrid::load(const std::string& path) {
    static std::mutex mutex;
    static uint64_t generation = 0;
    static std::unordered_map<std::string, std::shared_ptr<const LightProbeGrid>> cache;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A new content generation drops every cached grid; callers still holding one keep it
        // alive through their shared_ptr.
        if (generation != Content::generation()) {
            cache.clear();
            generation = Content::generation();
        }
        auto it = cache.find(path);
        if (it != cache.end()) return it->second;
    }
    std::string text;
    if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos ||
        !Content::readFile(Content::path(path), text))
        throw LoadError(path, "", "no such probe grid");
    // Parsed outside the lock, so two threads that both miss may both read the file, the later
    // store replacing the earlier. A failure throws before the store, so the next call tries
    // again.
    auto grid = std::make_shared<const LightProbeGrid>(parse(text, path));
    std::lock_guard<std::mutex> lock(mutex);
    cache[path] = grid;
    return grid;
}

ProbeCoefficients LightProbeGrid::sample(Vector3 p) const {
    ProbeCoefficients out{};
    if (probes.empty()) return out;
    const float at[3] = {(p.x - origin.x) / spacing.x, (p.y - origin.y) / spacing.y, (p.z - origin.z) / spacing.z};
    int lo[3];
    float t[3];
    for (int a = 0; a < 3; ++a) {
        float c = std::clamp(at[a], 0.0f, static_cast<float>(counts[a] - 1));
        // lo stops at counts - 2 so that lo + 1 is still a probe. With 4 probes, at = 5.2 clamps
        // to c = 3, giving lo = 2 and t = 1: all of probe 3. at = 1.25 gives lo = 1 and t = 0.25.
        lo[a] = std::min(static_cast<int>(std::floor(c)), std::max(counts[a] - 2, 0));
        t[a] = counts[a] > 1 ? c - static_cast<float>(lo[a]) : 0.0f;
    }
    // Bits 0, 1 and 2 of corner pick the upper probe in x, y and z: corner 5 is upper x, lower y,
    // upper z. With counts {2, 3, 4}, probe (1, 2, 3) has index 1 + 2 * 2 + 3 * 6 = 23, the last.
    for (int corner = 0; corner < 8; ++corner) {
        float w = 1;
        std::size_t index = 0, stride = 1;
        for (int a = 0; a < 3; ++a) {
            int step = (corner >> a) & 1;
            int i = std::min(lo[a] + step, counts[a] - 1);
            w *= step ? t[a] : 1 - t[a];
            index += static_cast<std::size_t>(i) * stride;
            stride *= static_cast<std::size_t>(counts[a]);
        }
        if (w == 0) continue;
        for (std::size_t k = 0; k < 27; ++k) out[k] += probes[index][k] * w;
    }
    return out;
}

std::array<Vector3, 9> irradianceTerms(const ProbeCoefficients& radiance) {
    std::array<Vector3, 9> terms;
    for (std::size_t k = 0; k < 9; ++k)
        terms[k] = Vector3{radiance[k], radiance[9 + k], radiance[18 + k]} * TermScale[k];
    return terms;
}

Color probeIrradiance(const ProbeCoefficients& radiance, Vector3 n) {
    std::array<Vector3, 9> c = irradianceTerms(radiance);
    // These polynomials carry no constants, as TermScale holds them, so both must keep the same
    // order. Radiance 1 from all directions has a first coefficient of about 3.545, which times
    // 0.282095 gives 1 for any n.
    const float basis[9] = {1, n.y, n.z, n.x, n.x * n.y, n.y * n.z, 3 * n.z * n.z - 1, n.x * n.z, n.x * n.x - n.y * n.y};
    Vector3 sum;
    for (std::size_t k = 0; k < 9; ++k) sum += c[k] * basis[k];
    return {std::max(sum.x, 0.0f), std::max(sum.y, 0.0f), std::max(sum.z, 0.0f), 1.0f};
}

} // namespace engine
