/*
 * Lists Material's fields for reflection and folds the same fields into a 64-bit sort key, so a
 * field added to the struct belongs in both functions.
 */
#include "engine/render/Material.hpp"

#include <cstring>

#include "engine/data/Reflection.hpp"

namespace engine {

void Material::reflect(TypeBuilder<Material>& t) {
    t.field("color", &Material::color);
    t.field("emission", &Material::emission);
    t.field("pattern", &Material::pattern);
    t.field("patternColor", &Material::patternColor);
    t.field("patternScale", &Material::patternScale);
    t.field("smoothness", &Material::smoothness);
    t.field("unlit", &Material::unlit);
    t.field("doubleSided", &Material::doubleSided);
    t.field("texture", &Material::texture);
    t.field("baseMap", &Material::baseMap);
    t.field("lightMap", &Material::lightMap);
    t.field("lightMapScale", &Material::lightMapScale);
    t.field("alphaCutoff", &Material::alphaCutoff);
}

namespace {
// Order matters: the running hash is shifted into the result, so swapping two colours generally
// changes it.
uint64_t mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2)); }
uint64_t mixFloat(uint64_t h, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return mix(h, bits);
}
uint64_t mixColor(uint64_t h, Color c) { return mixFloat(mixFloat(mixFloat(mixFloat(h, c.r), c.g), c.b), c.a); }
} // namespace

uint64_t materialHash(const Material& m) {
    // The pattern leads so that draws sharing a shader path sort next to each other.
    uint64_t h = static_cast<uint64_t>(m.pattern) << 56;
    uint64_t rest = mixColor(mixColor(mixColor(0, m.color), m.emission), m.patternColor);
    rest = mixFloat(mixFloat(rest, m.patternScale), m.smoothness);
    rest = mix(rest, (m.unlit ? 1u : 0u) | (m.doubleSided ? 2u : 0u));
    rest = mixFloat(mixFloat(rest, m.lightMapScale), m.alphaCutoff);
    for (const std::string* name : {&m.texture, &m.baseMap, &m.lightMap}) {
        // The length goes in first, so "ab" then "" feeds a different sequence from "a" then "b".
        rest = mix(rest, name->size());
        for (char c : *name) rest = mix(rest, static_cast<unsigned char>(c));
    }
    // The shift drops the low 8 bits of rest and frees the top byte for the pattern: a Wood (1)
    // hash is 0x01 followed by 56 bits of the other fields. Different materials can share a hash,
    // so only operator== settles equality.
    return h | (rest >> 8);
}

} // namespace engine
